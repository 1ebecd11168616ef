/*
 * Tests the text files a document is loaded from and saved to: line ends, choice of encoding,
 * conversion to bytes, and the reasons given for failures. readTextFile() turns any mix of line
 * ends into CR LF and reports the encoding found, encodeText() makes bytes from text, and
 * writeWholeFile() puts bytes on disk; the round trip joins the three. Tests with a _data partner
 * run once per row, each in a new temporary folder made by init().
 */
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "fileio/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace quorvel::fileio;

// Needed for the Encoding columns of the test tables.
Q_DECLARE_METATYPE(quorvel::fileio::Encoding)

namespace {

using quorvel::test::readBytes;
using quorvel::test::writeBytes;

// The text of a document read from a file: every line followed by CR LF.
QString documentForm(const QStringList& lines) {
    // No lines give an empty text, but one empty line gives a single CR LF; the rows for an empty
    // file and for one CR LF depend on that difference.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readsLines_data();
    void readsLines();

    void detectsEncoding_data();
    void detectsEncoding();

    void fitsCp932_data();
    void fitsCp932();
    void encodesCp932Bytes();

    void roundTripsJapaneseText_data();
    void roundTripsJapaneseText();

    void readFailures_data();
    void readFailures();

    void writeFailures_data();
    void writeFailures();
    void deniedWriteLeavesOldFile();
    void writeReplacesWholeFile();

private:
    // Replaced before each row; the old folder is deleted with its files.
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }
};

void TestTextFile::init() {
    quorvel::test::failOnConnectionWarnings();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestTextFile::readsLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("lfOnly");

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"} << false;
    QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList{"a", "b"} << false;
    // lfOnly is true when the file has at least one line end and all of them are LF.
    QTest::newRow("LF alone") << QByteArray("a\nb\n") << QStringList{"a", "b"} << true;
    // One CR LF or lone CR among the ends is enough to make lfOnly false.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\r\n") << QStringList{"a", "b", "c", "d"} << false;
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"} << false;
    QTest::newRow("LF, no final line end") << QByteArray("a\nb") << QStringList{"a", "b"} << true;
    // Without a line end there is nothing to go by, so lfOnly stays false.
    QTest::newRow("no line end at all") << QByteArray("a") << QStringList{"a"} << false;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << false;
    QTest::newRow("one CR LF") << QByteArray("\r\n") << QStringList{""} << false;
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n\n") << QStringList{"", "", ""} << false;
    // The first CR ends "a", then CR LF together end an empty line.
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"} << false;
    // Only CR followed by LF is a pair. In the other order each ends a line, which leaves an empty
    // one between.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"} << false;
}

void TestTextFile::readsLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(bool, lfOnly);

    writeBytes(path("in.css"), bytes);
    const ReadResult result = readTextFile(path("in.css"));
    QVERIFY(result.ok);
    // The last line gets a CR LF even where the file has none: "a\r\nb" is loaded as "a\r\nb\r\n".
    QCOMPARE(result.text, documentForm(lines));
    QCOMPARE(result.lfOnly, lfOnly);
}

void TestTextFile::detectsEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("firstLine");

    const QString japanese = QStringLiteral("見出し～①");
    // Plain ASCII is the same bytes in both encodings and is reported as Cp932.
    QTest::newRow("ASCII") << QByteArray("p { }\r\n") << true << Encoding::Cp932 << QStringLiteral("p { }");
    QTest::newRow("Shift_JIS") << QByteArray("\x8C\xA9\x8F\x6F\x82\xB5\x81\x60\x87\x40\r\n") << true << Encoding::Cp932
                               << japanese;
    QTest::newRow("UTF-8") << japanese.toUtf8() + "\n" << true << Encoding::Utf8 << japanese;
    // The mark is reported through the encoding and does not appear in the text.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + japanese.toUtf8() << true << Encoding::Utf8Bom
                                    << japanese;
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << true << Encoding::Utf8Bom << QString();
    // C3 A9 is also two half-width katakana in code page 932, yet UTF-8 wins here.
    // readSettingsLines() decides such cases the other way round.
    QTest::newRow("UTF-8 not Shift_JIS: e acute")
        << QByteArray("\xC3\xA9") << true << Encoding::Utf8 << QStringLiteral("é");
    QTest::newRow("neither") << QByteArray("\x85\x40\xFF") << false << Encoding::Cp932 << QString();
    // 82 opens a two-byte character in code page 932 and cannot start one in UTF-8, so the file
    // fails as both.
    QTest::newRow("lead byte cut off") << QByteArray("a\x82") << false << Encoding::Cp932 << QString();
    // After a mark a broken byte is final; code page 932 is not tried.
    QTest::newRow("BOM before broken UTF-8") << QByteArray("\xEF\xBB\xBF\xFF") << false << Encoding::Cp932 << QString();
}

void TestTextFile::detectsEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(Encoding, encoding);
    QFETCH(QString, firstLine);

    writeBytes(path("in.css"), bytes);
    const ReadResult result = readTextFile(path("in.css"));
    QCOMPARE(result.ok, ok);
    // Each row's file exists and can be opened, so the one way to fail here is bytes that do not
    // decode.
    QCOMPARE(result.undecodable, !ok);
    // The encoding and first line given in the failing rows are fillers and are not compared.
    if (!ok) {
        QVERIFY(result.text.isEmpty());
        return;
    }
    QCOMPARE(result.encoding, encoding);
    // Takes what stands before the first CR LF, which is empty for the file with nothing but a
    // mark.
    QCOMPARE(result.text.section(QStringLiteral("\r\n"), 0, 0), firstLine);
}

void TestTextFile::fitsCp932_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");

    QTest::newRow("ASCII") << QStringLiteral("body { color : red; }\r\n") << true;
    QTest::newRow("kana and kanji") << QStringLiteral("あア漢字ｱ") << true;
    // This row and the next three hold the characters that code page 932 itself uses for these
    // signs. Their look-alikes further down, such as the wave dash U+301C, must be refused: a
    // converter that swapped in the near match would save a different character.
    QTest::newRow("U+FF5E fullwidth tilde") << QStringLiteral("\uFF5E") << true;
    QTest::newRow("U+2225 parallel to") << QStringLiteral("\u2225") << true;
    QTest::newRow("U+FF0D fullwidth minus") << QStringLiteral("\uFF0D") << true;
    QTest::newRow("U+FFE2 fullwidth not") << QStringLiteral("\uFFE2") << true;
    QTest::newRow("circled one") << QStringLiteral("\u2460") << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("U+301C wave dash") << QStringLiteral("a\u301Cb") << false;
    QTest::newRow("U+2016 double bar") << QStringLiteral("\u2016") << false;
    QTest::newRow("U+2212 minus") << QStringLiteral("\u2212") << false;
    QTest::newRow("U+00AC not") << QStringLiteral("\u00AC") << false;
    QTest::newRow("U+00A5 yen") << QStringLiteral("\u00A5") << false;
    QTest::newRow("U+00A0 no-break space") << QStringLiteral("\u00A0") << false;
    QTest::newRow("e acute") << QStringLiteral("caf\u00E9") << false;
    QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600") << false;
    // A large text goes through the converter in pieces of 64 K characters.
    const QString piece = QString(65535, u'a');
    // 65535 letters and 漢 fill the first piece of 65536, so 字 starts the second.
    QTest::newRow("kanji across a piece's end") << piece + QStringLiteral("漢字") << true;
    // The first half of the pair is the last unit of one piece and the second half opens the next.
    QTest::newRow("surrogate pair across a piece's end") << piece + QStringLiteral("\U0001F600") << false;
    // The wave dash has index 3 * 65535 = 196605, and the third piece covers 131072 to 196607.
    // Finding it shows that the check does not stop after the first pieces.
    QTest::newRow("wave dash in the third piece") << piece + piece + piece + QStringLiteral("\u301C") << false;
}

// The check alone, and the check with the bytes in the same pass.
void TestTextFile::fitsCp932() {
    QFETCH(QString, text);
    QFETCH(bool, fits);
    // The full name is needed because, inside this class, plain fitsCp932 means the test slot.
    QCOMPARE(quorvel::fileio::fitsCp932(text), fits);
    // A marker value: when the text does not fit, the output must not be touched, not even with
    // the part already converted.
    QByteArray bytes("untouched");
    QCOMPARE(quorvel::fileio::encodeCp932IfFits(text, &bytes), fits);
    QCOMPARE(bytes, fits ? encodeText(text, Encoding::Cp932) : QByteArray("untouched"));
}

void TestTextFile::encodesCp932Bytes() {
    // Two bytes per character, in order: 81 60, 81 61, 81 7C, 81 CA and 87 40. Each pair must come
    // out exactly, since a neighbouring sign looks almost the same on screen.
    QCOMPARE(encodeText(QStringLiteral("\uFF5E\u2225\uFF0D\uFFE2\u2460"), Encoding::Cp932),
             QByteArray("\x81\x60\x81\x61\x81\x7C\x81\xCA\x87\x40"));
    QCOMPARE(encodeText(QStringLiteral("é"), Encoding::Utf8), QByteArray("\xC3\xA9"));
    QCOMPARE(encodeText(QStringLiteral("é"), Encoding::Utf8Bom), QByteArray("\xEF\xBB\xBF\xC3\xA9"));
}

void TestTextFile::roundTripsJapaneseText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");

    QTest::newRow("Shift_JIS") << QStringLiteral("/* 見出し～∥－￢① */") << Encoding::Cp932;
    // Holds characters that code page 932 lacks, among them the look-alikes refused in
    // fitsCp932_data().
    QTest::newRow("UTF-8") << QStringLiteral("/* 〜‖−¬¥\u00A0é 見出し */") << Encoding::Utf8;
    QTest::newRow("UTF-8 with BOM") << QStringLiteral("/* 見出し */") << Encoding::Utf8Bom;
}

void TestTextFile::roundTripsJapaneseText() {
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);

    // The CR LF is added because loading ends the last line with one; text without it would not
    // come back equal.
    QVERIFY(writeWholeFile(path("out.css"), encodeText(text + QStringLiteral("\r\n"), encoding)));
    const ReadResult result = readTextFile(path("out.css"));
    QVERIFY(result.ok);
    QCOMPARE(result.encoding, encoding);
    QCOMPARE(result.text, text + QStringLiteral("\r\n"));
}

void TestTextFile::readFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << QStringLiteral("missing.css") << QStringLiteral("ファイルが見つかりません。");
    QTest::newRow("missing folder") << QStringLiteral("nowhere/a.css") << QStringLiteral("ファイルが見つかりません。");
    // Here a path component is a file and not a folder, which the system reports as a different
    // error, but the user gets the same reason.
    QTest::newRow("parent is a file") << QStringLiteral("plain.txt/a.css")
                                      << QStringLiteral("ファイルが見つかりません。");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("フォルダーです。");
}

void TestTextFile::readFailures() {
    QFETCH(QString, name);
    QFETCH(QString, reason);

    // Both objects are made for every row, though a row uses at most one of them.
    writeBytes(path("plain.txt"), "x");
    QVERIFY(QDir(dir_->path()).mkdir("folder"));
    const ReadResult result = readTextFile(path(name));
    QVERIFY(!result.ok);
    // undecodable is kept for files that were read but not understood, so callers can tell the two
    // failures apart.
    QVERIFY(!result.undecodable);
    QCOMPARE(result.reason, reason);
}

void TestTextFile::writeFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // There is no row for a missing file as in readFailures_data(), because writing creates it.
    QTest::newRow("missing folder") << QStringLiteral("nowhere/a.css") << QStringLiteral("ファイルが見つかりません。");
    QTest::newRow("parent is a file") << QStringLiteral("plain.txt/a.css")
                                      << QStringLiteral("ファイルが見つかりません。");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("フォルダーです。");
}

void TestTextFile::writeFailures() {
    QFETCH(QString, name);
    QFETCH(QString, reason);

    writeBytes(path("plain.txt"), "x");
    QVERIFY(QDir(dir_->path()).mkdir("folder"));
    QString got;
    QVERIFY(!writeWholeFile(path(name), "body\r\n", &got));
    QCOMPARE(got, reason);
    // A failed write must not harm what stood in the way: the file used as a parent keeps its
    // content and the folder stays a folder.
    QCOMPARE(readBytes(path("plain.txt")), QByteArray("x"));
    QVERIFY(QFileInfo(path("folder")).isDir());
    QVERIFY(!writeWholeFile(path(name), "body\r\n")); // no reason wanted
}

void TestTextFile::deniedWriteLeavesOldFile() {
    // Root ignores the permission bits this test depends on, so the write would succeed.
    if (::geteuid() == 0)
        QSKIP("permission bits do not stop root");
    QVERIFY(QDir(dir_->path()).mkdir("locked"));
    const QString file = path("locked/a.css");
    writeBytes(file, "old\r\n");
    // Both locks are needed. The folder without write permission rules out a temporary file, and
    // the read-only file below rules out writing into it directly.
    QVERIFY(QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    QString reason;
    const bool written = writeWholeFile(file, "new\r\n", &reason);
    // Given back before the checks, because a failing check returns at once and the folder could
    // then not be cleaned up.
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    QCOMPARE(reason, QStringLiteral("アクセスが拒否されました。"));
    QCOMPARE(readBytes(file), QByteArray("old\r\n"));
}

void TestTextFile::writeReplacesWholeFile() {
    // Longer than the new content, so a write that did not shorten the file would leave a visible
    // tail.
    writeBytes(path("a.css"), "a much longer old content\r\n");
    QVERIFY(writeWholeFile(path("a.css"), "new\r\n"));
    QCOMPARE(readBytes(path("a.css")), QByteArray("new\r\n"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"a.css"}); // no temporary file left
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
