/*
 * Table-driven Qt tests that pin down three text rules of the panel code: when a value starts with
 * a non-zero number and takes a unit, how runs of CR LF are collapsed, and how colour text and
 * packed colour numbers convert into each other. Rows of input and expected result are filled in
 * first, then the matching test body fetches one row at a time and compares. The collapsing rows
 * are also run through a slow reference version, and the colour text rows are read back through
 * the parser.
 */
#include "ConnectionWarnings.h"
#include "panel/BlankLines.h"
#include "panel/ColorValue.h"
#include "panel/NumberRule.h"

#include <QTest>

#include <string>

using quorvel::panel::collapseBlankLines;
using quorvel::panel::colorValueText;
using quorvel::panel::parseColorValue;
using quorvel::panel::startsWithNonZeroNumber;
using quorvel::panel::takesUnit;

// Qt Test finds the private slots by name through the meta-object. A slot ending in _data runs
// first and fills the table for the slot of the same name without the suffix, so the two must be
// renamed together.
class ValueRulesTest : public QObject {
    Q_OBJECT

private slots:
    // A name reserved by Qt Test: it is called before each test function, and again for each data
    // row.
    void init();
    void leadingNumber_data();
    void leadingNumber();
    void unitTaken_data();
    void unitTaken();
    void collapse_data();
    void collapse();
    void collapseLongRun();
    void colorValue_data();
    void colorValue();
    void colorText_data();
    void colorText();
};

void ValueRulesTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void ValueRulesTest::leadingNumber_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("nonZero");
    // A number may have a sign, a bare leading or trailing point, an exponent and leading ASCII
    // blanks. The exponent can't rescue a zero ("0e5"), and "0x10" counts as 0 followed by other
    // text. The no-break space and the full-width digit must not pass as a blank or a digit.
    const std::pair<const char*, bool> rows[] = {
        {"16", true},   {"0.5", true},      {".5", true},        {"-2", true},    {"+3", true},    {"12px", true},
        {"1.", true},   {"1e3", true},      {"2E-4em", true},    {" \t7", true},  {"00.01", true}, {"0", false},
        {"0.0", false}, {"-0", false},      {"0e5", false},      {"auto", false}, {"", false},     {".", false},
        {"..5", false}, {"+", false},       {"infinite", false}, {"nan", false},  {"0x10", false}, {"e5", false},
        {"- 5", false}, {"\u00a05", false}, {"\uff15", false},   {"0,5", false},
    };
    // The input doubles as the row name, so a failure shows which value broke. The names are raw
    // bytes, while the value is decoded as UTF-8, which the non-ASCII rows depend on.
    for (const auto& [value, nonZero] : rows)
        QTest::newRow(value) << QString::fromUtf8(value) << nonZero;
}

void ValueRulesTest::leadingNumber() {
    QFETCH(QString, value);
    QFETCH(bool, nonZero);
    QCOMPARE(startsWithNonZeroNumber(value), nonZero);
}

void ValueRulesTest::unitTaken_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("takes");
    // What directly follows the first number decides: the end or a space takes a unit, so "10 20"
    // does and "10px auto" does not. The exponent belongs to the number, so the e in "1e3" is no
    // unit, but the em in "2E-4em" is. Zero takes none.
    const std::pair<const char*, bool> rows[] = {
        {"16", true},         {"0.5", true},   {"1.", true},    {"1e3", true},    {"10 20", true},
        {"16 ", true},        {"12px", false}, {"30%", false},  {"1.5in", false}, {"2E-4em", false},
        {"10px auto", false}, {"0", false},    {"auto", false}, {"", false},      {"0 10", false},
    };
    for (const auto& [value, takes] : rows)
        QTest::newRow(value) << QString::fromUtf8(value) << takes;
}

void ValueRulesTest::unitTaken() {
    QFETCH(QString, value);
    QFETCH(bool, takes);
    QCOMPARE(takesUnit(value), takes);
}

void ValueRulesTest::collapse_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no blank line") << "A {\r\n}\r\n"
                                   << "A {\r\n}\r\n";
    QTest::newRow("one blank line") << "A {\r\n}\r\n\r\nB {\r\n}\r\n"
                                    << "A {\r\n}\r\nB {\r\n}\r\n";
    QTest::newRow("three blank lines") << "A {\r\n}\r\n\r\n\r\n\r\nB"
                                       << "A {\r\n}\r\nB";
    QTest::newRow("leading line break, once") << "\r\nA"
                                              << "A";
    QTest::newRow("leading blank lines") << "\r\n\r\n\r\nA"
                                         << "A";
    QTest::newRow("only line breaks") << "\r\n\r\n"
                                      << "";
    QTest::newRow("spaces make a line") << "A\r\n  \r\nB"
                                        << "A\r\n  \r\nB";
    QTest::newRow("blank line at the end") << "A\r\n\r\n"
                                           << "A\r\n";
    QTest::newRow("CR alone") << "A\r\r\nB\r\rC"
                              << "A\r\r\nB\r\rC";
    QTest::newRow("LF alone") << "A\n\nB\r\n\nC"
                              << "A\n\nB\r\n\nC";
    QTest::newRow("CR before a run") << "A\r\r\n\r\nB"
                                     << "A\r\r\nB";
    QTest::newRow("leading CR LF before a line of spaces") << "\r\n \r\n"
                                                           << " \r\n";
}

// The definition: remove the second CR LF of the first CR LF CR LF until there is none, then one leading CR LF.
static QString collapsedStepByStep(QString text) {
    // Each removal keeps the first CR LF of the pair and searches again from the start, so a run
    // of any length shrinks to one: "A\r\n\r\n\r\nB" matches at 1 twice and ends as "A\r\nB".
    for (qsizetype at = text.indexOf(u"\r\n\r\n"); at >= 0; at = text.indexOf(u"\r\n\r\n"))
        text.remove(at + 2, 2);
    // This must come after the loop. By then at most one CR LF can lead the text, so removing one
    // is enough; done first, "\r\n\r\n\r\nA" would still keep a line break.
    if (text.startsWith(u"\r\n"))
        text.remove(0, 2);
    return text;
}

void ValueRulesTest::collapse() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    // QCOMPARE returns from the slot on failure, so a wrong table row stops here and is not blamed
    // on collapseBlankLines.
    QCOMPARE(collapsedStepByStep(before), after); // the table agrees with the definition
    std::u16string text = before.toStdU16String();
    collapseBlankLines(text);
    QCOMPARE(QString::fromStdU16String(text), after);
}

// How the time grows with the run is measured in bench/panel (bench_collapse); here, that a long run comes out right.
void ValueRulesTest::collapseLongRun() {
    std::u16string text = u"A {\r\n}\r\n";
    // With the CR LF already after the brace, the run is 100,001 pairs long, and exactly one must
    // remain.
    for (int i = 0; i < 100'000; ++i)
        text += u"\r\n";
    text += u"B {\r\n}\r\n";
    collapseBlankLines(text);
    QCOMPARE(QString::fromStdU16String(text), QStringLiteral("A {\r\n}\r\nB {\r\n}\r\n"));
}

// Colour numbers: red in the lowest byte, the transparency (0 opaque) in the highest.
void ValueRulesTest::colorValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("isColor");
    QTest::addColumn<uint>("color");
    // The highest byte is 255 minus the rounded alpha. For "/ 0.5", 127.5 rounds to 128, which
    // leaves 127, or 0x7F; for 25%, 63.75 rounds to 64, which leaves 191, or 0xBF. Short hex
    // doubles each digit, so the last 8 of "#f808" is alpha 0x88 and gives 0x77.
    const std::tuple<const char*, bool, uint> rows[] = {
        {"#ff8000", true, 0x0080FFu},
        {"#F80", true, 0x0088FFu},
        {"#ff800080", true, 0x7F0080FFu},
        {"#f808", true, 0x770088FFu},
        {"  #000000 ", true, 0x000000u},
        {"#ff80", true, 0xFF88FFFFu}, // #RGBA with A = 0: fully transparent
        {"#ff80zz", false, 0},
        {"#12345", false, 0},
        {"rgb(255, 128, 0)", true, 0x0080FFu},
        {"RGB(255,128,0)", true, 0x0080FFu},
        {"rgb(255 128 0)", true, 0x0080FFu},
        {"rgb(255 128 0 / 0.5)", true, 0x7F0080FFu},
        {"rgb(100% 50% 0% / 25%)", true, 0xBF0080FFu},
        {"rgba(0, 0, 255, 0)", true, 0xFFFF0000u},
        {"rgba(0, 0, 255, 1)", true, 0x00FF0000u},
        {"rgb(300, -5, 0)", true, 0x0000FFu}, // clamped, as browsers do
        {"rgb(1, 2)", false, 0},
        {"rgb(1 2 3 4)", false, 0},
        {"rgb(1, 2, 3", false, 0},
        {"rgb(a, b, c)", false, 0},
        {"rgb(10px, 0, 0)", false, 0},
        {"hsl(0, 100%, 50%)", true, 0x0000FFu},
        {"hsl(120 100% 50%)", true, 0x00FF00u},
        {"hsl(240deg, 100%, 50%)", true, 0xFF0000u},
        {"hsl(0.5turn 100% 50% / 0.5)", true, 0x7FFFFF00u},
        {"hsla(60, 100%, 50%, 1)", true, 0x00FFFFu},
        {"hsl(0, 0%, 100%)", true, 0xFFFFFFu},
        {"hsl(-120, 100%, 50%)", true, 0xFF0000u},
        {"red", false, 0},
        {"", false, 0},
        {"color(srgb 1 0 0)", false, 0},
    };
    for (const auto& [value, isColor, color] : rows)
        QTest::newRow(value) << QString::fromUtf8(value) << isColor << color;
}

void ValueRulesTest::colorValue() {
    QFETCH(QString, value);
    QFETCH(bool, isColor);
    QFETCH(uint, color);
    const std::optional<std::uint32_t> parsed = parseColorValue(value);
    // This has to come before the dereference below: on a mismatch QCOMPARE leaves the slot, so an
    // empty optional is not read.
    QCOMPARE(parsed.has_value(), isColor);
    if (isColor)
        QCOMPARE(*parsed, color);
}

void ValueRulesTest::colorText_data() {
    QTest::addColumn<uint>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("opaque") << 0x0080FFu << "#FF8000";
    QTest::newRow("half") << 0x7F0080FFu << "rgb(255 128 0 / 0.5)";
    QTest::newRow("transparent") << 0xFF000000u << "rgb(0 0 0 / 0)";
    // Alpha is 254 of 255, about 0.99608. Two decimals would give 1.00 and read back as opaque,
    // while 0.996 times 255 is 253.98, which rounds to 254 again. For 0x7F two decimals are
    // enough, since 0.5 already reads back as 128.
    QTest::newRow("nearly opaque needs three decimals") << 0x01FFFFFFu << "rgb(255 255 255 / 0.996)";
    QTest::newRow("a quarter") << 0xBF0000FFu << "rgb(255 0 0 / 0.25)";
}

void ValueRulesTest::colorText() {
    QFETCH(uint, color);
    QFETCH(QString, text);
    QCOMPARE(colorValueText(color), text);
    // What is written reads back as the same colour.
    QCOMPARE(parseColorValue(colorValueText(color)), std::optional<std::uint32_t>(color));
}

// Supplies main(). As the Q_OBJECT class is defined in a .cpp, the moc output has to be included
// after it for the meta-object to be linked.
QTEST_MAIN(ValueRulesTest)
#include "tst_valuerules.moc"
