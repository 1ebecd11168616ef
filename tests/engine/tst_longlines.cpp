/*
 * Checks how the engine measures the longest line of a style sheet and how it splits lines above a
 * given length. The table tests compare the output of formatLongLines with the exact expected
 * text, then compare input and output once more with blanks removed, so the formatter may add or
 * drop nothing but blanks. The last test does the same on a large generated sheet, where the
 * expected text is not spelled out and the scanner's list of declarations stands in for it.
 */
#include "ConnectionWarnings.h"
#include "engine/CssScanner.h"
#include "engine/LongLines.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

std::u16string u16(const QString& text) {
    return text.toStdU16String();
}

QString q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Strips the four characters that formatting may add or drop. Blanks inside strings go too, so a
// blank lost there shows only in a comparison of the exact text.
QString withoutBlanks(QString text) {
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// Every declaration's name and value, as the scanner reads them.
QStringList declarations(const std::u16string& text) {
    QStringList found;
    css::forEachDeclaration(text, [&](const css::Declaration& d) {
        // The begin and end offsets are half-open positions in the text, so their difference is
        // the length. The depth is appended so that the same declaration at another nesting level
        // gives a different entry.
        found << q(text.substr(d.nameBegin, d.nameEnd - d.nameBegin)) + QLatin1Char('=') +
                     q(text.substr(d.valueBegin, d.valueEnd - d.valueBegin)) + QString::number(d.depth);
    });
    return found;
}

} // namespace

class TestLongLines : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
    // the two names must change together.
    void longestLine_data();
    void longestLine();
    void formats_data();
    void formats();
    void changesOnlyBlanksOfARealisticSheet();
};

void TestLongLines::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestLongLines::longestLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("longest");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("CR LF not counted") << QStringLiteral("abc\r\nde\r\n") << 3;
    // A lone CR and a lone LF each end a line: the pieces are "a", "bcdef" and "xy", so the
    // longest is 5.
    QTest::newRow("CR and LF alone") << QStringLiteral("a\rbcdef\nxy") << 5;
    QTest::newRow("last line without end") << QStringLiteral("a\r\nbcdefg") << 6;
}

void TestLongLines::longestLine() {
    QFETCH(QString, text);
    QFETCH(int, longest);
    QCOMPARE(css::longestLine(u16(text)), std::size_t(longest));
}

void TestLongLines::formats_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("longerThan");
    QTest::addColumn<QString>("formatted");

    QTest::newRow("one rule") << QStringLiteral("a{color:red;margin:0 auto}") << 10
                              << QStringLiteral("a{\r\n  color:red;\r\n  margin:0 auto\r\n}");
    // Blanks right after "{", ";" and "}" give way to the line break. The blank before a semicolon
    // and the two inside "1px  serif" stay.
    QTest::newRow("blanks at breaks dropped, others kept")
        << QStringLiteral("h1, h2 {  color : red ;   font : 1px  serif; }  p{x:y}") << 10
        << QStringLiteral("h1, h2 {\r\n  color : red ;\r\n  font : 1px  serif;\r\n}\r\np{\r\n  x:y\r\n}");
    QTest::newRow("nested blocks") << QStringLiteral("@media screen{a{b:c}d{e:f}}") << 10
                                   << QStringLiteral("@media screen{\r\n  a{\r\n    b:c\r\n  }\r\n  d{\r\n    e:f\r\n  "
                                                     "}\r\n}");
    QTest::newRow("strings and comments untouched")
        << QStringLiteral("a{content:\"; { }\";/* ;{} */b:url(x;y)}") << 10
        << QStringLiteral("a{\r\n  content:\"; { }\";\r\n  /* ;{} */b:url(x;y)\r\n}");
    QTest::newRow("at-rules with a semicolon") << QStringLiteral("@import url(a.css);a{b:c}") << 10
                                               << QStringLiteral("@import url(a.css);\r\na{\r\n  b:c\r\n}");
    // The limit is exclusive: the first line has exactly 14 characters and stays, the second has
    // 18 and is split, the third has 10.
    QTest::newRow("short lines left as they are")
        << QStringLiteral("a { b:c; d:e }\r\nx{y:z;w:v;u:t;s:r}\r\np { q:r; }") << 14
        << QStringLiteral("a { b:c; d:e }\r\nx{\r\n  y:z;\r\n  w:v;\r\n  u:t;\r\n  s:r\r\n}\r\np { q:r; }");
    QTest::newRow("a long line inside a block")
        << QStringLiteral("a {\r\n  b:c;d:e;f:g\r\n}") << 10 << QStringLiteral("a {\r\n  b:c;\r\n  d:e;\r\n  f:g\r\n}");
    QTest::newRow("nothing long") << QStringLiteral("a{b:c}") << 10 << QStringLiteral("a{b:c}");
    QTest::newRow("empty block, trailing blanks kept")
        << QStringLiteral("abcdefghijk{}  ") << 10 << QStringLiteral("abcdefghijk{\r\n}  ");
}

void TestLongLines::formats() {
    QFETCH(QString, text);
    QFETCH(int, longerThan);
    QFETCH(QString, formatted);

    const std::u16string result = css::formatLongLines(u16(text), std::size_t(longerThan));
    QCOMPARE(q(result), formatted);
    QCOMPARE(withoutBlanks(q(result)), withoutBlanks(text));
}

// A minified sheet of the usual kinds, one line of over 20,000 characters: after formatting no line is long,
// only blanks differ, and the scanner reads the same declarations at the same depths.
void TestLongLines::changesOnlyBlanksOfARealisticSheet() {
    QString sheet = QStringLiteral("@charset \"UTF-8\";@import url(\"base.css\") screen;");
    // The first %1 marker is filled throughout by i, then %2 by i padded to three digits, so 7
    // gives "#007". No line break is added, and the semicolons in the attribute value, data URI
    // and comment must not become breaks.
    for (int i = 0; i < 300; ++i) {
        sheet += QStringLiteral(".c%1,.c%1:hover>a[href^='x;y']{color:#%2;background:url(data:image/png;base64,"
                                "iVBOR==) no-repeat;font:12px/1.5 \"Noto Sans\",serif}")
                     .arg(i)
                     .arg(i % 1000, 3, 10, QLatin1Char('0'));
        sheet += QStringLiteral("@media (max-width:%1px){.m%1{margin:0 auto;/* c;} */padding:0}}").arg(i);
    }
    const std::u16string text = u16(sheet);
    QVERIFY(css::longestLine(text) > 20000);

    const std::u16string result = css::formatLongLines(text, 20000);
    // The bound is far below the limit of 20000 passed above: a line that is too long is broken at
    // each possible place, not just until it fits.
    QVERIFY(css::longestLine(result) < 200);
    QCOMPARE(withoutBlanks(q(result)), withoutBlanks(sheet));
    QCOMPARE(declarations(result), declarations(text));
}

QTEST_GUILESS_MAIN(TestLongLines)
#include "tst_longlines.moc"
