/*
 * Table-driven checks of how raw bytes become text: which encoding gets picked, whether decoding
 * succeeds and what text comes out. One group goes through decodeText with no forced encoding, a
 * second forces one, and the last two exercise the helpers that read a leading @charset rule from
 * bytes and from decoded text. Together the rows fix a precedence: a forced encoding, then a
 * byte-order mark or a declaration, then a remembered choice, then UTF-8 if the bytes are valid,
 * and code page 932 otherwise. Qt Test runs each function ending in _data first, then its namesake
 * once per row.
 */
#include "ConnectionWarnings.h"
#include "fileio/EncodingDetection.h"

#include <QTest>

#include <optional>

using namespace quorvel::fileio;

// Both types travel through test tables as QVariant values, so addColumn and QFETCH need them
// registered as metatypes. The macro has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(quorvel::fileio::Encoding)
Q_DECLARE_METATYPE(std::optional<quorvel::fileio::Encoding>)

namespace {

// "/* ﾃｽ */" in code page 932: the two half-width katakana are the bytes C3 BD, which UTF-8 reads as "ý".
const QByteArray kKatakanaCp932("/* \xC3\xBD */");
const QString kKatakana = QStringLiteral("/* ﾃｽ */");
// The last two characters go beyond plain Shift_JIS: in code page 932 the bytes 81 60 are the
// full-width tilde, and 87 40 is the vendor extension ①.
const QString kJapanese = QStringLiteral("見出し～①");
const QByteArray kJapaneseCp932("\x8C\xA9\x8F\x6F\x82\xB5\x81\x60\x87\x40");
const QByteArray kBom("\xEF\xBB\xBF");

using Remembered = std::optional<Encoding>;

} // namespace

class TestEncodingDetection : public QObject {
    Q_OBJECT

private slots:
    void init();
    void detects_data();
    void detects();
    void forcedEncoding_data();
    void forcedEncoding();
    void declaredEncoding_data();
    void declaredEncoding();
    void declaresUtf8_data();
    void declaresUtf8();
};

// Qt Test calls this before every data row, not once per test function, so the helper is applied
// afresh each time.
void TestEncodingDetection::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestEncodingDetection::detects_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Remembered>("remembered");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");

    // A streamed value must have exactly its column's type, so "nothing remembered" needs a typed
    // empty optional; std::nullopt or a bare Encoding would not match.
    const Remembered none;
    // Pure ASCII reads the same either way, so this row pins the default: with no other hint the
    // answer is Cp932, not Utf8.
    QTest::newRow("ASCII") << QByteArray("p { }") << none << true << Encoding::Cp932 << QStringLiteral("p { }");
    QTest::newRow("Shift_JIS") << kJapaneseCp932 << none << true << Encoding::Cp932 << kJapanese;
    QTest::newRow("UTF-8 Japanese") << kJapanese.toUtf8() << none << true << Encoding::Utf8 << kJapanese;
    QTest::newRow("byte-order mark") << kBom + kJapanese.toUtf8() << none << true << Encoding::Utf8Bom << kJapanese;
    QTest::newRow("byte-order mark over a remembered choice")
        << kBom + QByteArray("a") << Remembered(Encoding::Cp932) << true << Encoding::Utf8Bom << QStringLiteral("a");
    // C3 BD is well-formed UTF-8, so the bytes alone give "ý". The next two rows add a hint to the
    // same bytes and get the katakana instead.
    QTest::newRow("Shift_JIS that is valid UTF-8, nothing else known")
        << kKatakanaCp932 << none << true << Encoding::Utf8 << QStringLiteral("/* ý */");
    QTest::newRow("Shift_JIS that is valid UTF-8, remembered")
        << kKatakanaCp932 << Remembered(Encoding::Cp932) << true << Encoding::Cp932 << kKatakana;
    QTest::newRow("Shift_JIS that is valid UTF-8, declared")
        << QByteArray("@charset \"Shift_JIS\";\r\n") + kKatakanaCp932 << none << true << Encoding::Cp932
        << QStringLiteral("@charset \"Shift_JIS\";\r\n") + kKatakana;
    QTest::newRow("declaration over a remembered choice")
        << QByteArray("@charset \"shift_jis\";") + kKatakanaCp932 << Remembered(Encoding::Utf8) << true
        << Encoding::Cp932 << QStringLiteral("@charset \"shift_jis\";") + kKatakana;
    QTest::newRow("declared UTF-8, ASCII")
        << QByteArray("@charset \"UTF-8\";") << none << true << Encoding::Utf8 << QStringLiteral("@charset \"UTF-8\";");
    // A declaration is tried, not obeyed blindly: 8C cannot start a UTF-8 sequence, so the result
    // falls back to Cp932, and the text still contains the contradicting rule.
    QTest::newRow("declared UTF-8, but Shift_JIS bytes")
        << QByteArray("@charset \"UTF-8\";") + kJapaneseCp932 << none << true << Encoding::Cp932
        << QStringLiteral("@charset \"UTF-8\";") + kJapanese;
    QTest::newRow("remembered UTF-8 that does not decode")
        << kJapaneseCp932 << Remembered(Encoding::Utf8) << true << Encoding::Cp932 << kJapanese;
    QTest::newRow("remembered UTF-8, ASCII")
        << QByteArray("a") << Remembered(Encoding::Utf8) << true << Encoding::Utf8 << QStringLiteral("a");
    // One leading space is enough for the rule not to count, which leaves the ASCII default.
    QTest::newRow("not at the very start") << QByteArray(" @charset \"UTF-8\";") << none << true << Encoding::Cp932
                                           << QStringLiteral(" @charset \"UTF-8\";");
    QTest::newRow("neither") << QByteArray("\x85\x40\xFF") << none << false << Encoding::Cp932 << QString();
    // The mark settles the encoding even when decoding fails: FF is never valid in UTF-8, yet the
    // result reports Utf8Bom and does not fall back to Cp932.
    QTest::newRow("byte-order mark before broken UTF-8")
        << QByteArray("\xEF\xBB\xBF\xFF") << none << false << Encoding::Utf8Bom << QString();
}

void TestEncodingDetection::detects() {
    QFETCH(QByteArray, bytes);
    QFETCH(Remembered, remembered);
    QFETCH(bool, ok);
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);

    const DecodedText decoded = decodeText(bytes, EncodingChoice{remembered, std::nullopt});
    QCOMPARE(decoded.ok, ok);
    QCOMPARE(decoded.encoding, encoding);
    // Failing rows carry an empty QString merely to fill the column; the text is compared for
    // successful decodes only.
    if (ok)
        QCOMPARE(decoded.text, text);
}

void TestEncodingDetection::forcedEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("forced");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");

    QTest::newRow("Shift_JIS over valid UTF-8")
        << kKatakanaCp932 << Encoding::Cp932 << true << Encoding::Cp932 << kKatakana;
    QTest::newRow("Shift_JIS over a declaration")
        << QByteArray("@charset \"UTF-8\";") + kKatakanaCp932 << Encoding::Cp932 << true << Encoding::Cp932
        << QStringLiteral("@charset \"UTF-8\";") + kKatakana;
    // Forcing UTF-8 still reports Utf8Bom when the mark is present, and the mark itself is not
    // part of the text.
    QTest::newRow("UTF-8 keeps the byte-order mark")
        << kBom + QByteArray("a") << Encoding::Utf8 << true << Encoding::Utf8Bom << QStringLiteral("a");
    // Unlike a remembered UTF-8, a forced one has no fallback: the same bytes that detects()
    // accepts as Cp932 fail here.
    QTest::newRow("UTF-8 that is not") << kJapaneseCp932 << Encoding::Utf8 << false << Encoding::Utf8 << QString();
}

void TestEncodingDetection::forcedEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, forced);
    QFETCH(bool, ok);
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);

    // Utf8 is remembered in every row, so the rows forcing Cp932 also show that the forced value
    // beats the remembered one.
    const DecodedText decoded = decodeText(bytes, EncodingChoice{Encoding::Utf8, forced});
    QCOMPARE(decoded.ok, ok);
    QCOMPARE(decoded.encoding, encoding);
    if (ok)
        QCOMPARE(decoded.text, text);
}

void TestEncodingDetection::declaredEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Remembered>("encoding");

    QTest::newRow("UTF-8") << QByteArray("@charset \"UTF-8\";") << Remembered(Encoding::Utf8);
    // The encoding name matches in either case, and whatever follows the semicolon is ignored. The
    // rule's own spelling is strict, as the rows from "single quotes" to "cut off" show.
    QTest::newRow("utf-8, then a rule") << QByteArray("@charset \"utf-8\";\r\np{}") << Remembered(Encoding::Utf8);
    QTest::newRow("Shift_JIS") << QByteArray("@charset \"Shift_JIS\";") << Remembered(Encoding::Cp932);
    QTest::newRow("Windows-31J") << QByteArray("@charset \"Windows-31J\";") << Remembered(Encoding::Cp932);
    // A well-formed rule naming an encoding outside the supported ones gives an empty optional,
    // the same result as having no rule.
    QTest::newRow("another encoding") << QByteArray("@charset \"EUC-JP\";") << Remembered();
    QTest::newRow("single quotes") << QByteArray("@charset 'UTF-8';") << Remembered();
    QTest::newRow("two spaces") << QByteArray("@charset  \"UTF-8\";") << Remembered();
    QTest::newRow("no semicolon") << QByteArray("@charset \"UTF-8\"") << Remembered();
    QTest::newRow("upper-case rule") << QByteArray("@CHARSET \"UTF-8\";") << Remembered();
    QTest::newRow("cut off") << QByteArray("@charset \"UTF") << Remembered();
    QTest::newRow("empty") << QByteArray() << Remembered();
}

void TestEncodingDetection::declaredEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(Remembered, encoding);
    // The qualification is needed: inside the class the unqualified name finds this slot, which
    // takes no arguments, and hides the function under test.
    QCOMPARE(quorvel::fileio::declaredEncoding(bytes), encoding);
}

void TestEncodingDetection::declaresUtf8_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");

    // Here the input is already decoded text, so the Japanese after the rule is characters rather
    // than bytes and must not disturb the match.
    QTest::newRow("UTF-8") << QStringLiteral("@charset \"UTF-8\";\r\n見出し") << true;
    QTest::newRow("Shift_JIS") << QStringLiteral("@charset \"Shift_JIS\";") << false;
    QTest::newRow("no rule") << QStringLiteral("見出し") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestEncodingDetection::declaresUtf8() {
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    QCOMPARE(quorvel::fileio::declaresUtf8(text), utf8);
}

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include after it
// is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestEncodingDetection)
#include "tst_encodingdetection.moc"
