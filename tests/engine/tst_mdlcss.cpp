/*
 * Exercises the engine that finds, reads and edits declarations in CSS text, along with its
 * helpers for selector forms, !important marks and colors. Most tests are tables: a row holds
 * fixtures in visible notation, the test decodes them with fx(), calls the engine and compares
 * through shown(). The engine works on its arguments in place: selectors come back trimmed, and
 * SetStyle and GetStyleValue leave their result in the text argument. Tests that make several
 * calls therefore copy the text or assign the selector again. Positions from FindSelector and
 * FindProperty count from 1, with 0 for not found.
 */
#include "ConnectionWarnings.h"
#include "engine/Locator.h"
#include "engine/SelectorForm.h"
#include "engine/mdlCSS.h"

#include <QString>
#include <QTest>

#include <cstdint>
#include <string>

// Fixtures are written with "¶" for CR LF and "·" for a space, so that every character of a case stays visible.
static std::u16string fx(const char* text) {
    // Decoding comes first because both marks take several bytes in UTF-8. Expected positions
    // count the decoded characters, so a line break mark counts as two: in a text starting
    // "H1¶{¶}¶" the next rule begins at 2 + 2 + 1 + 2 + 1 + 2 + 1 = 11.
    return QString::fromUtf8(text)
        .replace(QStringLiteral("¶"), QStringLiteral("\r\n"))
        .replace(QChar(0xB7), QChar(' '))
        .toStdU16String();
}

// Turns the text back into fixture notation, so that a failed comparison prints its blanks and
// line breaks. Only the pair CR LF is replaced; a lone CR or LF stays as it is and so differs
// visibly from a proper line break.
static QString shown(const std::u16string& text) {
    return QString::fromStdU16String(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("¶"))
        .replace(QChar(' '), QChar(0xB7));
}

// One row of a data table, in the columns that the table's test declares.
static void row(const char* name, const QString& text, const QString& selector, int position) {
    // The values must be streamed in the order and with the types of the addColumn calls, since Qt
    // Test checks each one against its column. The strings stay in fixture notation here; the test
    // function decodes them.
    QTest::newRow(name) << text << selector << position;
}
// Differs from the next overload only in the last argument: a number is a position, a string is a
// value.
static void row(const char* name, const QString& text, const QString& selector, const QString& property, int position) {
    QTest::newRow(name) << text << selector << property << position;
}
static void row(const char* name, const QString& text, const QString& selector, const QString& property,
                const QString& value) {
    QTest::newRow(name) << text << selector << property << value;
}
static void row(const char* name, const QString& text, const QString& selector, const QString& property,
                const QString& value, const QString& expected) {
    QTest::newRow(name) << text << selector << property << value << expected;
}
// Has as many arguments as the overload for SetStyle rows; the int at the end selects this one,
// for rows that expect a selector list and a line number.
static void row(const char* name, const QString& text, const QString& selector, const QString& property,
                const QString& list, int line) {
    QTest::newRow(name) << text << selector << property << list << line;
}
// Both numbers are quint32 because the columns are declared so. A plain int literal streamed into
// such a column would be a type mismatch for Qt Test.
static void row(const char* name, quint32 color, const QString& hex, quint32 left) {
    QTest::newRow(name) << color << hex << left;
}

// The text that setting BODY margin 0, " P" color red and " P" background-color white builds from nothing.
static const char* const workedExample = "BODY·{¶··margin·:·0;¶}¶P·{¶··background-color·:·white;¶··color·:·red;¶}¶";

// A sheet as people write them: comments between rules, grouped selectors on one line and across lines, tab
// indentation, a one-line rule, at-rule blocks and strings that hold braces.
static const char* const realSheet = "/*·Site·styles·*/¶"
                                     "@import·url(\"print.css\")·print;¶"
                                     "body·{¶"
                                     "\tmargin:·0;¶"
                                     "\tfont-family:·\"Helvetica·Neue\",·Arial,·sans-serif;¶"
                                     "}¶"
                                     "¶"
                                     "/*·headings·*/¶"
                                     "h1,·h2,¶"
                                     "h3·{¶"
                                     "\tcolor:·#333;¶"
                                     "}¶"
                                     "a:hover,·a:focus·{·color:·red;·}¶"
                                     ".nav·>·li·{¶"
                                     "\tdisplay:·inline-block;¶"
                                     "}¶"
                                     "@media·screen·and·(max-width:·600px)·{¶"
                                     "\tbody·{¶"
                                     "\t\tmargin:·8px;¶"
                                     "\t}¶"
                                     "}¶"
                                     "@keyframes·spin·{¶"
                                     "\tfrom·{·transform:·rotate(0deg);·}¶"
                                     "\tto·{·transform:·rotate(360deg);·}¶"
                                     "}¶"
                                     "li::before·{¶"
                                     "\tcontent:·\"}·{\";¶"
                                     "}¶";

// A framework sheet: headings grouped for their margins, then each heading's size in a group of its own, again
// inside @media.
static const char* const frameworkSheet = "h6,·.h6,·h5,·.h5,·h4,·.h4,·h3,·.h3,·h2,·.h2,·h1,·.h1·{¶"
                                          "··margin-top:·0;¶"
                                          "··font-weight:·500;¶"
                                          "}¶"
                                          "h1,·.h1·{¶"
                                          "··font-size:·calc(1.375rem·+·1.5vw);¶"
                                          "}¶"
                                          "@media·(min-width:·1200px)·{¶"
                                          "··h1,·.h1·{¶"
                                          "····font-size:·2.5rem;¶"
                                          "··}¶"
                                          "}¶"
                                          "p·{¶"
                                          "··margin-top:·0;¶"
                                          "}¶";

class TestMdlCss : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Each slot with a "_data" partner runs once per row of that partner's table. Qt Test finds
    // the partner by name alone, so renaming one without the other leaves the test without its
    // rows.
    void findSelector_data();
    void findSelector();
    void findProperty_data();
    void findProperty();
    void setStyle_data();
    void setStyle();
    void getStyleValue_data();
    void getStyleValue();
    void describesTheEditAsOneSpan();
    void closesWhatTheTextLeavesOpen_data();
    void closesWhatTheTextLeavesOpen();
    void selectorForm_data();
    void selectorForm();
    void importantMarkAt_data();
    void importantMarkAt();
    void findValueSource_data();
    void findValueSource();
    void survivesPathologicalTexts_data();
    void survivesPathologicalTexts();
    void buildsTheWorkedExample();
    void leavesResultsInTheArguments();
    void worksBeyondSixteenBitPositions();
    void colorToHex_data();
    void colorToHex();
};

// Qt Test calls this before each test function and again before each data row, so the setup holds
// for every row on its own.
void TestMdlCss::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestMdlCss::findSelector_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<int>("position");

    // The first rule with its line break takes 26 characters, so P stands at 27. The blank before
    // P in the argument is trimmed before the search.
    row("worked example", workedExample, " P", 27);
    row("element names ignore case", workedExample, "p", 27);
    row("empty text", "", "A", 0);
    row("empty selector", "A·{¶}¶", "···", 0);
    row("spaces around the argument", "H1·{¶}¶", "··H1··", 1);
    // A block whose list names other selectors too is not a hit, for its first member or its last.
    // FindSelector looks for a block that belongs to the given selector alone.
    row("first of a group", "H1,·H2·{¶}¶", "H1", 0);
    row("second of a group", "H1,·H2·{¶}¶", "H2", 0);
    row("brace on the next line", "H1¶{¶}¶", "H1", 1);
    row("later occurrence wins", "H1¶{¶}¶H1·{¶}¶", "H1", 11);
    // A line break does not end a selector. "X" and "A" on two lines read as the descendant
    // selector "X A", so there is no rule for A here.
    row("one-line rule without final line break", "X¶A{color:red}", "A", 0);
    row("no block after the list", "H1,·H2¶", "H1", 0);
    row("group across lines, first line", "H1,¶H2·{¶}¶", "H1", 0);
    row("group across lines, last line", "H1,¶H2·{¶}¶", "H2", 0);
    row("pseudo-class", "A:LINK·{¶}¶", "A", 0);
    // The next rows guard against plain substring search: a name must be the complete selector,
    // not the end, start or middle of a longer name, nor the last part of a descendant selector.
    row("end of a longer name", "TABLE·{¶}¶", "A", 0);
    row("start of a longer name", "BODY·{¶}¶", "B", 0);
    row("inside a longer name", "STRONG·{¶}¶", "TR", 0);
    row("descendant", ".nav·>·li·{¶}¶", "li", 0);
    row("compound selector", "A·B·{¶}¶", "A·B", 1);
    row("in a value", "P·{¶··font-family·:·A;¶}¶", "A", 0);
    // Braces and names inside comments and strings do not count. The comment with its line break
    // takes 11 characters, so the real rule starts at 12; in the next row the string hides a false
    // "A {" and the rule is at 24.
    row("in a comment", "/*·A·{·*/¶A·{¶}¶", "A", 12);
    row("in a string", "P·{·content:·\"A·{\";·}¶A·{¶}¶", "A", 24);
    // The comma inside the parentheses does not split the list, so ":is(h1, h2)" is one member and
    // not a group with h2. The match is the plain rule after it, at 19.
    row("in parentheses", ":is(h1,·h2)·{¶}¶h2·{¶}¶", "h2", 19);
    row("in brackets", "[lang=A]·{¶}¶", "A", 0);
    row("in an at-rule prelude", "@media·screen,·print·{¶}¶", "print", 0);
    // Rules nested in an at-rule block are passed over: they apply only under its condition, or,
    // as with "from" in @keyframes, are no selectors at all.
    row("in an @media block", "@media·print·{¶A·{¶}¶}¶", "A", 0);
    row("in a @keyframes block", "@keyframes·spin·{¶from·{¶}¶}¶", "from", 0);
    row("after a closing brace", "A·{¶}B·{¶}¶", "B", 7);
    // A semicolon ends an at-rule without a block, and the next selector may follow directly.
    // "@import url(x.css);" has 19 characters, so B is at 20.
    row("after a semicolon", "@import·url(x.css);B·{¶}¶", "B", 20);
    row("after a comment", "/*x*/B·{¶}¶", "B", 6);
    row("indented", "··A·{¶}¶", "A", 3);
    row("tabs around", "\tH1\t{¶}¶", "H1", 2);
    // The group in the middle is skipped and the later of the two sole blocks is returned: 8
    // characters for the first rule, 11 for the group, then A at 20.
    row("last sole block", "A·{¶}¶A,·B·{¶}¶A·{¶}¶", "A", 20);
    // A list given as the selector matches a rule with that same list, whatever the spacing after
    // the comma. The later rule for A alone is no match for it.
    row("a list as the selector", "A,·B·{¶}¶A·{¶}¶", "A,B", 1);
    row("framework: only groups", frameworkSheet, "h1", 0);
    row("framework: a sole block", frameworkSheet, "p", 226);
    row("list over lines", "button,¶input·{¶}¶", "button,·input", 1);
}

void TestMdlCss::findSelector() {
    QFETCH(QString, text);
    QFETCH(QString, selector);
    QFETCH(int, position);

    // The selector needs a variable of its own because FindSelector takes it by reference and
    // trims it.
    std::u16string argument = fx(selector.toUtf8().constData());
    QCOMPARE(mdlCSS::FindSelector(fx(text.toUtf8().constData()), argument), mdlCSS::Pos(position));
}

void TestMdlCss::findProperty_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("position");

    // The position is that of the property name itself, after its indentation. The name must also
    // match in full: "color" is at 63 and not inside the "background-color" before it.
    row("worked example", workedExample, " P", "color", 63);
    row("empty text", "", "A", "color", 0);
    row("empty property", "A·{¶··color:red;¶}¶", "A", "", 0);
    row("prefix of a longer property", "A·{¶··font-size·:·12px;¶}¶", "A", "font", 0);
    row("end of a longer property", "A·{¶··background-color·:·red;¶}¶", "A", "color", 0);
    row("only in a later block", "A·{¶}¶B·{¶··color·:·red;¶}¶", "A", "color", 0);
    // A character such as "*" in front makes it another property name, whether it stands at the
    // line start or after the indentation.
    row("a character before the name", "A·{¶*color·:·red;¶}¶", "A", "color", 0);
    row("character after spaces", "A·{¶··*color·:·red;¶}¶", "A", "color", 0);
    row("compact rule on the first line", "A{color:red}¶", "A", "color", 3);
    row("one-line block", "A·{·color:·red;·}¶", "A", "color", 5);
    row("tab indentation", "A·{¶\tcolor\t:\tred;¶}¶", "A", "color", 7);
    // Declarations in comments and in nested blocks do not belong to the rule itself, so both rows
    // give 0.
    row("commented out", "A·{¶/*¶··color:·red;¶*/¶}¶", "A", "color", 0);
    row("in a nested block", "A·{¶··&:hover·{¶····color:·red;¶··}¶}¶", "A", "color", 0);
    row("no colon anywhere after", "A·{¶··color·red¶}¶", "A", "color", 0);
    // The search for the colon stays within the block. Without that limit the colon of "margin" in
    // the next rule would turn the bare word "color" into a declaration.
    row("colon only further on", "A·{¶··color¶}¶B·{¶··margin:·0;¶}¶", "A", "color", 0);
    // Unlike FindSelector, this lookup does accept a group, because a declaration there applies to
    // each member. It looks for what applies, not for where an edit may go.
    row("second of a group", "H1,·H2·{¶··color:·red;¶}¶", "H2", "color", 13);
    row("on the line of the brace", "UL·{·color·:·red;·}¶", "UL", "color", 6);
    // Among equal declarations the later one applies, as in the CSS cascade: the first name is at
    // 8, the second at 23. The next row shows the exception: a declaration marked !important wins
    // over a later plain one.
    row("the last one applies", "A·{¶··color:·red;¶··color:·blue;¶}¶", "A", "color", 23);
    row("important beats later", "A·{·color:·red·!important;·}¶A·{·color:·blue;·}¶", "A", "color", 5);
    row("name case ignored", "A·{·COLOR:·red;·}¶", "A", "color", 5);
    // The position lies in the top-level group "h1, .h1", which follows the group with the
    // margins. The copy inside @media comes later still but does not count.
    row("framework: the later group", frameworkSheet, "h1", "font-size", 112);
}

void TestMdlCss::findProperty() {
    QFETCH(QString, text);
    QFETCH(QString, selector);
    QFETCH(QString, property);
    QFETCH(int, position);

    std::u16string selectorArgument = fx(selector.toUtf8().constData());
    QCOMPARE(mdlCSS::FindProperty(fx(text.toUtf8().constData()), selectorArgument, fx(property.toUtf8().constData())),
             mdlCSS::Pos(position));
}

// Setting and inserting.
static void addInsertingRows() {
    // Shows the form of a block the engine writes itself: selector, blank and brace, then an
    // indented "name : value;" line, with CR LF after each line including the last.
    row("new block in an empty text", "", "·A", "color", "red", "A·{¶··color·:·red;¶}¶");
    // When nothing follows the opening brace on its line, a new declaration goes in as the block's
    // first line. That is why the worked example has background-color, set last, above color.
    row("set last comes first", "A·{¶··color·:·red;¶}¶", "A", "font-size", "12px",
        "A·{¶··font-size·:·12px;¶··color·:·red;¶}¶");
    row("replace in place", "A·{¶··font-size·:·12px;¶··color·:·red;¶}¶", "A", "color", "blue",
        "A·{¶··font-size·:·12px;¶··color·:·blue;¶}¶");
    // The value is inserted as passed, outer blanks included. With the engine's own blank after
    // the colon, three blanks precede the name.
    row("value kept unchanged", "", "A", "font-family", "··MS·Gothic··", "A·{¶··font-family·:···MS·Gothic··;¶}¶");
    row("unit with a space", "", "A", "width", "50·%", "A·{¶··width·:·50·%;¶}¶");
    // On replacing, the text up to the colon stays as written. From the colon to the semicolon
    // everything becomes one blank and the new value, so in the next row the blanks before the
    // semicolon disappear as well.
    row("hand-written, no space", "A·{¶··color:red;¶}¶", "A", "color", "blue", "A·{¶··color:·blue;¶}¶");
    row("hand-written, many spaces", "A·{¶····color···:···red··;¶}¶", "A", "color", "blue",
        "A·{¶····color···:·blue;¶}¶");
    // With its semicolon missing, the value runs on to the next one. The margin line is therefore
    // part of the old color value and is replaced along with it.
    row("value up to the semicolon, over lines", "A·{¶··color·:·red¶··margin·:·0;¶}¶", "A", "color", "blue",
        "A·{¶··color·:·blue;¶}¶");
    row("element names ignore case", "P·{¶}¶", "p", "color", "red", "P·{¶··color·:·red;¶}¶");
    // The semicolon inside url() belongs to the value. Ending there would leave "base64,AAAA);"
    // behind in the block.
    row("semicolon in a data URI", "A·{¶··background:·url(data:image/png;base64,AAAA);¶}¶", "A", "background", "red",
        "A·{¶··background:·red;¶}¶");
    // An unfinished quote must not swallow the rest of the sheet. The value still ends at the
    // semicolon on its line, so each further typed character replaces the previous state.
    row("quote being typed", "A·{¶··font-family·:·';¶}¶", "A", "font-family", "'M", "A·{¶··font-family·:·'M;¶}¶");
    row("semicolon in a string", "A·{¶··content:·\";\";¶}¶", "A", "content", "\"x\"", "A·{¶··content:·\"x\";¶}¶");
}

// Appending after the last line.
static void addAppendingRows() {
    // A new block starts on a line of its own, so a line break is added first when the last line
    // has none.
    row("new line after a last line ending with }", "A·{¶}", "B", "color", "red", "A·{¶}¶B·{¶··color·:·red;¶}¶");
    row("new line after any other last line", "A·{¶}¶/*·x·*/", "B", "color", "red",
        "A·{¶}¶/*·x·*/¶B·{¶··color·:·red;¶}¶");
    // What the text leaves open is closed before the new block is appended. Otherwise B would be
    // nested in A, and in the next row it would be part of the comment.
    row("after an unclosed block", "A·{¶··color:·red;", "B", "color", "blue",
        "A·{¶··color:·red;¶}¶B·{¶··color·:·blue;¶}¶");
    row("after an unclosed comment", "/*·note", "B", "color", "blue", "/*·note¶*/¶B·{¶··color·:·blue;¶}¶");
    // An at-rule without a block is ended by a semicolon. Without it the new rule would be read as
    // the rest of the @import.
    row("after an unfinished at-rule", "@import·url(x.css)", "B", "color", "blue",
        "@import·url(x.css)¶;¶B·{¶··color·:·blue;¶}¶");
    row("after a quote left open on its line", "A·{¶··content:·\"}", "B", "color", "blue",
        "A·{¶··content:·\"}¶B·{¶··color·:·blue;¶}¶");
    row("after an open function", "A·{·width:·calc(1px", "B", "color", "blue",
        "A·{·width:·calc(1px¶)}¶B·{¶··color·:·blue;¶}¶");
    row("after an open string", "A·{·content:·\"abc", "B", "color", "blue",
        "A·{·content:·\"abc\"¶}¶B·{¶··color·:·blue;¶}¶");
    // An unfinished selector needs more than its bracket closed: an empty block follows, since
    // otherwise it would join with the selector of the new rule.
    row("after an open attribute selector", "a[href", "B", "color", "blue", "a[href¶]{}¶B·{¶··color·:·blue;¶}¶");
    row("after a quote before what only looks like a comment", "'A·/*·x", "B", "color", "blue",
        "'A·/*·x'¶*/{}¶B·{¶··color·:·blue;¶}¶");
    row("after an open url in an at-rule", "@import·url(x.css", "B", "color", "blue",
        "@import·url(x.css¶);¶B·{¶··color·:·blue;¶}¶");
    row("LF-free text", "A{color:red}", "A", "color", "blue", "A{color:·blue}");
    row("LF-free text, other selector", "A{color:red}", "B", "color", "blue", "A{color:red}¶B·{¶··color·:·blue;¶}¶");
    // The open bracket would keep a rule with this selector from being read back, so the call
    // leaves the text unchanged.
    row("selector that can never be found", "A·{¶}¶", "B[", "color", "red", "A·{¶}¶");
}

// The value goes into the found block, whatever its shape.
static void addBlockShapeRows() {
    // If something follows the brace on its line, the new declaration goes to the end of the
    // block, on a line of its own. The rows with a comment or a nested block on the selector line
    // follow the same rule, which keeps the insertion out of both.
    row("one-line block", "A·{·color:·red;·}¶", "A", "margin", "0", "A·{·color:·red;·¶··margin·:·0;¶}¶");
    row("one-line block, same property", "A·{·color:·red;·}¶B·{¶}¶", "A", "color", "blue", "A·{·color:·blue;·}¶B·{¶}¶");
    row("comment left open on the selector line", "A·{·/*¶··color:·red;¶*/·}¶", "A", "margin", "0",
        "A·{·/*¶··color:·red;¶*/·¶··margin·:·0;¶}¶");
    row("nested block opened on the selector line", "A·{·&:hover·{¶··color:·red;¶}¶}¶", "A", "margin", "0",
        "A·{·&:hover·{¶··color:·red;¶}¶··margin·:·0;¶}¶");
    row("block left open", "A·{¶··color:·red;", "A", "margin", "0", "A·{¶··margin·:·0;¶··color:·red;");
    // The open comment is closed first, or the declaration would be part of it. The block itself
    // stays open: no "}" is added, because the edit lies inside it. In the next row only the
    // nested block gets its brace.
    row("block left open in a comment", "A·{·margin:·0;·/*·note", "A", "color", "red",
        "A·{·margin:·0;·/*·note*/¶··color·:·red;¶");
    row("block left open in a nested block", "A·{·margin:·0;·&:hover·{·b:·c", "A", "color", "red",
        "A·{·margin:·0;·&:hover·{·b:·c}¶··color·:·red;¶");
    row("compact rule keeps its brace", "A{color:red}¶", "A", "color", "blue", "A{color:·blue}¶");
    // The value ends before the closing brace when there is no semicolon, and the blank between
    // them is dropped. A line break before the brace is kept, as another row shows.
    row("brace on the declaration's line", "A·{¶··color·:·red·}¶", "A", "color", "blue", "A·{¶··color·:·blue}¶");
    row("colon runs to the end", "A·{¶··color:·red", "A", "color", "blue", "A·{¶··color:·blue");
    // A name without a colon is not a declaration, so there is nothing to replace. A complete
    // declaration is inserted above it and the bare word stays.
    row("no colon", "A·{¶··color¶}¶", "A", "color", "blue", "A·{¶··color·:·blue;¶··color¶}¶");
    row("no colon, more on the line", "A·{¶··color·red¶}¶", "A", "color", "blue", "A·{¶··color·:·blue;¶··color·red¶}¶");
    row("tab-indented declaration", "A·{¶\tcolor:\tred;¶}¶", "A", "color", "blue", "A·{¶\tcolor:·blue;¶}¶");
    // An empty selector or an empty property names nothing to edit, so the text comes back
    // unchanged.
    row("empty selector", "A·{¶}¶", "··", "color", "red", "A·{¶}¶");
    row("empty property", "A·{¶}¶", "A", "", "red", "A·{¶}¶");
}

// Removing.
static void addRemovingRows() {
    // An empty value means removal. The declaration's indentation and line break go with it, so no
    // blank line is left.
    row("remove a declaration", "A·{¶··font-size·:·12px;¶··color·:·blue;¶}¶", "A", "color", "",
        "A·{¶··font-size·:·12px;¶}¶");
    // A block left with no content is removed together with its selector and line break, and the
    // sheet becomes empty. A block that was empty beforehand goes too, even when the property was
    // not in it.
    row("remove the last declaration", "A·{¶··font-size·:·12px;¶}¶", "A", "font-size", "", "");
    row("remove at the end without line break", "A·{¶··color·:·red;¶}", "A", "color", "", "");
    row("empty block goes", "BODY·{¶}¶", "BODY", "color", "", "");
    row("no block", "A·{¶··color·:·red;¶}¶", "B", "color", "", "A·{¶··color·:·red;¶}¶");
    row("missing property", "A·{¶··color·:·red;¶}¶", "A", "margin", "", "A·{¶··color·:·red;¶}¶");
    row("declaration without semicolon stays", "A·{¶··color:·red¶}¶", "A", "margin", "", "A·{¶··color:·red¶}¶");
    // Only the declaration and the blank after it go. The indentation stays and now belongs to the
    // margin that moves up.
    row("two declarations on the line", "A·{¶··color·:·red;·margin·:·0;¶}¶", "A", "color", "", "A·{¶··margin·:·0;¶}¶");
    row("next block on the brace's line", "A·{¶··color·:·red;¶}B·{¶··color·:·red;¶}¶", "A", "color", "",
        "B·{¶··color·:·red;¶}¶");
    row("never from a list across lines", "P·{¶}¶button,¶input·{¶··color:·red;¶}¶", "input", "color", "",
        "P·{¶}¶button,¶input·{¶··color:·red;¶}¶");
    // Removing works only in blocks that belong to the selector alone. Clearing the group's
    // declaration would change H1 as well.
    row("never from a group", "H1,·H2·{¶··color:·red;¶}¶", "H2", "color", "", "H1,·H2·{¶··color:·red;¶}¶");
    row("after a semicolon", "@import·url(x.css);¶A·{¶··color:·red;¶}¶", "A", "color", "", "@import·url(x.css);¶");
    row("after a comment on its line", "/*·c·*/·A·{¶··color:·red;¶}¶", "A", "color", "", "/*·c·*/");
    // The declaration goes, but the selector and its brace stay although nothing is left inside:
    // the block has no end up to which it could be removed.
    row("block never closed", "A·{¶··color:·red;", "A", "color", "", "A·{¶");
    row("brace on the declaration's line stays", "A·{¶··color:·red;·}¶B·{¶··margin:·0;¶}¶", "A", "color", "",
        "B·{¶··margin:·0;¶}¶");
    row("compact rule", "A{color:red}¶B·{¶}¶", "A", "color", "", "B·{¶}¶");
    // Removing covers each block of the selector, while setting changes a single declaration. If
    // one were left, clearing the property would only bring an older value to light.
    row("from every sole block", "A{color:red}A·{¶··color·:·blue;¶}¶", "A", "color", "", "");
    row("LF-free text", "A{color:red}", "A", "color", "", "");
    row("declaration on the selector line", "A{color:red;¶··margin:·0;¶}¶", "A", "color", "", "A{¶··margin:·0;¶}¶");
}

// A real sheet.
static void addRealSheetRows() {
    const QString sheet = QString::fromUtf8(realSheet);
    // The replacement works on a copy, since QString::replace changes its object and later rows
    // need the sheet as it was. The value 0 occurs in the top-level rule only; the body rule in
    // @media has 8px and must stay.
    row("sheet: top-level body only", sheet, "body", "margin", "4px",
        QString(sheet).replace("\tmargin:·0;", "\tmargin:·4px;"));
    row("sheet: a list across lines stays", sheet, "h3", "color", "", sheet);
    // "a:focus" occurs only in a group here, so the declaration goes to a new block at the end.
    // Being later, it overrides the group for this selector without touching "a:hover".
    row("sheet: one-line grouped rule", sheet, "a:focus", "color", "blue", sheet + "a:focus·{¶··color·:·blue;¶}¶");
    row("sheet: descendant is not the element", sheet, "li", "margin", "0", sheet + "li·{¶··margin·:·0;¶}¶");
    row("sheet: keyframe is not a rule", sheet, "from", "color", "red", sheet + "from·{¶··color·:·red;¶}¶");
    row("sheet: braces in a string", sheet, "li::before", "content", "none",
        QString(sheet).replace("\"}·{\";", "none;"));
}

// Framework sheets: an edit never lands in a group.
static void addFrameworkRows() {
    const QString framework = QString::fromUtf8(frameworkSheet);
    // The group that sets the size now is left alone, and the new block comes after it, so at
    // equal weight the new value applies.
    row("framework: a group applies, a new block", framework, "h1", "font-size", "40px",
        framework + "h1·{¶··font-size·:·40px;¶}¶");
    row("framework: the first group applies", framework, "h2", "margin-top", "4px",
        framework + "h2·{¶··margin-top·:·4px;¶}¶");
    row("framework: the new block as typed", framework, "H1", "font-size", "40px",
        framework + "H1·{¶··font-size·:·40px;¶}¶");
    row("framework: a sole block in place", framework, "p", "margin-top", "4px",
        QString(framework).replace("p·{¶··margin-top:·0;", "p·{¶··margin-top:·4px;"));
    // Typed as the complete list, the selector means that very group, and its declaration is
    // replaced in place.
    row("framework: the whole list is that group", framework, "h1,·.h1", "font-size", "40px",
        QString(framework).replace("font-size:·calc(1.375rem·+·1.5vw);", "font-size:·40px;"));
    // The sole block already comes after the group, so it takes the declaration and no second h1
    // block is added.
    row("framework: a later sole block takes it", framework + "h1·{¶··color:·red;¶}¶", "h1", "font-size", "40px",
        framework + "h1·{¶··font-size·:·40px;¶··color:·red;¶}¶");
    // Changing the 1px in place would have no effect, because the group comes later and sets the
    // size again. The value has to go to a new block behind the group.
    row("framework: a sole block before the group does not", "h1·{¶··font-size:·1px;¶}¶" + framework, "h1", "font-size",
        "40px", "h1·{¶··font-size:·1px;¶}¶" + framework + "h1·{¶··font-size·:·40px;¶}¶");
    // Clearing removes the selector's own block and the group's value applies again. A set
    // followed by a clear thus leads back to the original sheet.
    row("framework: clearing leaves the groups", framework + "h1·{¶··font-size:·3rem;¶}¶", "h1", "font-size", "",
        framework);
    row("framework: clearing in a group does nothing", framework, "h1", "font-size", "", framework);
}

// Compact and minified rules.
static void addCompactRows() {
    row("one-line rule in place", "UL·{·color·:·red;·}¶", "UL", "color", "blue", "UL·{·color·:·blue;·}¶");
    // Selector and property are both found in another letter case, and the spelling in the sheet
    // is kept; only the value changes.
    row("one-line rule, other case", "UL·{·color·:·red;·}¶", "ul", "COLOR", "blue", "UL·{·color·:·blue;·}¶");
    row("minified: in place", "a{color:red;margin:0}b{color:blue}", "b", "color", "red",
        "a{color:red;margin:0}b{color:·red}");
    // The last declaration has no semicolon, so one is added before the new line. Without it
    // "margin:0" and "padding" would run together into one value.
    row("minified: a new declaration", "a{color:red;margin:0}b{color:blue}", "a", "padding", "1px",
        "a{color:red;margin:0;¶··padding·:·1px;¶}b{color:blue}");
    row("minified: removing", "a{color:red;margin:0}b{color:blue}", "a", "margin", "", "a{color:red;}b{color:blue}");
    row("minified: removing the last", "a{color:red}b{color:blue}", "a", "color", "", "b{color:blue}");
    // A comment between value and semicolon is not part of the value and survives the replacement.
    row("value kept after a comment", "a·{¶··color:·red·/*·brand·*/;¶}¶", "a", "color", "blue",
        "a·{¶··color:·blue·/*·brand·*/;¶}¶");
    row("brace on its own line kept", "a·{¶··color:·red¶}¶", "a", "color", "blue", "a·{¶··color:·blue¶}¶");
}

// Element names ignore case; classes and ids do not.
static void addLetterCaseRows() {
    row("BODY is body", "body·{¶··margin:·0;¶}¶", "BODY", "margin", "4px", "body·{¶··margin:·4px;¶}¶");
    // Class names are compared with their case, so ".nav" is not ".Nav": the existing rule stays
    // and a new one is appended. The next row holds the same for ids.
    row("a class keeps its case", ".Nav·{¶··margin:·0;¶}¶", ".nav", "margin", "4px",
        ".Nav·{¶··margin:·0;¶}¶.nav·{¶··margin·:·4px;¶}¶");
    row("an id keeps its case", "#Main·{¶}¶", "#main", "margin", "0", "#Main·{¶}¶#main·{¶··margin·:·0;¶}¶");
    // Selectors are compared in a normal form with lower-case element and pseudo-class names and
    // no blanks around combinators. The selector in the sheet keeps its own spelling.
    row("pseudo-class and combinator spacing", "A:HOVER·>·B·{¶··color:·red;¶}¶", "a:hover>b", "color", "blue",
        "A:HOVER·>·B·{¶··color:·blue;¶}¶");
    row("blanks and line breaks as one space", "ul¶··li·{¶··color:·red;¶}¶", "ul··li", "color", "blue",
        "ul¶··li·{¶··color:·blue;¶}¶");
    // Only the attribute's name ignores case. The values "X" and "x" differ, so this counts as
    // another selector.
    row("attribute values keep their case", "[title=\"X\"]·{¶}¶", "[TITLE=\"x\"]", "color", "red",
        "[title=\"X\"]·{¶}¶[TITLE=\"x\"]·{¶··color·:·red;¶}¶");
    // Custom properties are case-sensitive in CSS. "--main" is a new property here and goes in
    // above "--Main".
    row("a custom property keeps its case", "a·{¶··--Main:·red;¶}¶", "a", "--main", "blue",
        "a·{¶··--main·:·blue;¶··--Main:·red;¶}¶");
    row("a custom property in its own case", "a·{¶··--Main:·red;¶}¶", "a", "--Main", "blue", "a·{¶··--Main:·blue;¶}¶");
}

// !important.
static void addImportantRows() {
    // Nothing competes with this declaration, so the new value is written as given and the old
    // mark goes.
    row("important in place", "a·{¶··color:·red·!important;¶}¶", "a", "color", "blue", "a·{¶··color:·blue;¶}¶");
    // Here the mark is kept. Without it the later plain "blue" would win and the edit would have
    // no effect.
    row("important in place, before a later one", "a·{·color:·red·!important;·}¶a·{·color:·blue;·}¶", "a", "color",
        "green", "a·{·color:·green·!important;·}¶a·{·color:·blue;·}¶");
    row("important in place, after a group's", "a,·b·{·color:·red·!important;·}¶a·{·color:·blue·!important;·}¶", "a",
        "color", "green", "a,·b·{·color:·red·!important;·}¶a·{·color:·green·!important;·}¶");
    // The order is the reverse of the row with the later plain declaration: the edited one comes
    // last and wins without the mark, so the mark is dropped.
    row("important in place, after an earlier plain one", "a·{·color:·red;·}¶a·{·color:·blue·!important;·}¶", "a",
        "color", "green", "a·{·color:·red;·}¶a·{·color:·green;·}¶");
    // The applying value sits in a group that must not be edited and is marked. The value in the
    // sole block needs the mark too, since a plain one would lose to the group despite its later
    // position.
    row("important carried to the later sole block", "a,·b·{¶··color:·red·!important;¶}¶a·{¶··color:·blue;¶}¶", "a",
        "color", "green", "a,·b·{¶··color:·red·!important;¶}¶a·{¶··color:·green·!important;¶}¶");
    row("important carried to a new block", "a,·b·{·color:·red·!important·}¶", "a", "color", "green",
        "a,·b·{·color:·red·!important·}¶a·{¶··color·:·green·!important;¶}¶");
    // A mark already typed with the value, in whatever case, is enough; a second one would make
    // the declaration invalid.
    row("important not doubled", "a,·b·{·color:·red·!important·}¶", "a", "color", "green·!IMPORTANT",
        "a,·b·{·color:·red·!important·}¶a·{¶··color·:·green·!IMPORTANT;¶}¶");
}

// Duplicates, lists over lines, @media copies.
static void addDuplicateRows() {
    row("duplicates: the last one", "a·{¶··color:·red;¶··color:·blue;¶}¶", "a", "color", "green",
        "a·{¶··color:·red;¶··color:·green;¶}¶");
    // The marked declaration is the one that applies, so it is edited although another follows. It
    // keeps its mark, because the later "blue" would otherwise take over.
    row("duplicates: the important one", "a·{¶··color:·red·!important;¶··color:·blue;¶}¶", "a", "color", "green",
        "a·{¶··color:·green·!important;¶··color:·blue;¶}¶");
    // Both copies go. Removing only the last would make "red" apply instead of clearing the
    // property.
    row("duplicates: all removed", "a·{¶··color:·red;¶··color:·blue;¶}¶", "a", "color", "", "");
    row("list over lines, a new block", "button,¶input·{¶··margin:·0;¶}¶", "input", "margin", "4px",
        "button,¶input·{¶··margin:·0;¶}¶input·{¶··margin·:·4px;¶}¶");
    // The list matches although the sheet breaks it over two lines, so its block is edited in
    // place.
    row("list over lines typed whole", "button,¶input·{¶··margin:·0;¶}¶", "button,·input", "margin", "4px",
        "button,¶input·{¶··margin:·4px;¶}¶");
    row("@media copy untouched", "a·{¶··color:·red;¶}¶@media·print·{¶··a·{·color:·blue;·}¶}¶", "a", "color", "green",
        "a·{¶··color:·green;¶}¶@media·print·{¶··a·{·color:·blue;·}¶}¶");
    // A rule inside @media is no place for an unconditional value, so a top-level block is
    // appended.
    row("only an @media copy", "@media·print·{¶··a·{·color:·blue;·}¶}¶", "a", "color", "green",
        "@media·print·{¶··a·{·color:·blue;·}¶}¶a·{¶··color·:·green;¶}¶");
    // In this row and the next the selector cannot stand before a block as one complete selector,
    // so nothing is written and the text stays empty.
    row("selector list with an open bracket", "", ":is(a", "color", "red", "");
    row("selector with a brace", "", "a{b", "color", "red", "");
    // An empty member makes the selector list invalid, and CSS then drops the rule. It therefore
    // does not count as a block for h1, and a new one is added.
    row("a list with an empty member is no rule", "h1,·{¶··color:·red;¶}¶", "h1", "color", "blue",
        "h1,·{¶··color:·red;¶}¶h1·{¶··color·:·blue;¶}¶");
    row("selector list ending with a comma", "", "h1,", "color", "red", "");
    row("selector list beginning with a comma", "", ",·h1", "color", "red", "");
    row("selector list with two commas in a row", "", "h1,,h2", "color", "red", "");
    // The list at the end has no block yet. It gets an empty one, since otherwise "p" would become
    // part of its last selector and the declaration would apply to the wrong elements.
    row("after a dangling selector list", "h1,·h2", "p", "color", "red", "h1,·h2¶{}¶p·{¶··color·:·red;¶}¶");
    row("after a dangling comma", ",", "p", "color", "red", ",¶{}¶p·{¶··color·:·red;¶}¶");
    row("after a selector whose string left open holds a brace", "a[title=\"x{", "p", "color", "red",
        "a[title=\"x{\"]¶{}¶p·{¶··color·:·red;¶}¶");
}

void TestMdlCss::setStyle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // The helpers add to the table of the running test, so they can be called only after the
    // columns above are declared.
    addInsertingRows();
    addAppendingRows();
    addBlockShapeRows();
    addRemovingRows();
    addRealSheetRows();
    addFrameworkRows();
    addCompactRows();
    addLetterCaseRows();
    addImportantRows();
    addDuplicateRows();
}

void TestMdlCss::setStyle() {
    QFETCH(QString, text);
    QFETCH(QString, selector);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    std::u16string textArgument = fx(text.toUtf8().constData());
    std::u16string selectorArgument = fx(selector.toUtf8().constData());
    const std::u16string result = mdlCSS::SetStyle(textArgument, selectorArgument, fx(property.toUtf8().constData()),
                                                   fx(value.toUtf8().constData()));
    QCOMPARE(shown(result), shown(fx(expected.toUtf8().constData())));
    // SetStyle returns the new text and also leaves it in its argument; both must agree, including
    // the rows where nothing changes.
    QCOMPARE(shown(textArgument), shown(result));
}

void TestMdlCss::getStyleValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");

    row("worked example", workedExample, "·P", "color", "red");
    row("spaces trimmed", "A·{¶··font-family·:···MS·Gothic··;¶}¶", "A", "font-family", "MS·Gothic");
    row("tabs trimmed", "A·{¶\tcolor:\tred\t;¶}¶", "A", "color", "red");
    // The missing semicolon makes the value run to the next one, line break included. SetStyle
    // replaces the same span.
    row("up to the semicolon, over lines", "A·{¶··color·:·red¶··margin·:·0;¶}¶", "A", "color", "red¶··margin·:·0");
    // A declaration with an empty value gives the same result as a missing block or a missing
    // declaration, so callers cannot tell these cases apart from the returned text.
    row("empty value", "A·{¶··margin·:;¶}¶", "A", "margin", "");
    row("missing block", "A·{¶··color:·red;¶}¶", "B", "color", "");
    row("missing declaration", "A·{¶··color:·red;¶}¶", "A", "margin", "");
    row("compact rule", "A{color:red}¶", "A", "color", "red");
    row("brace on the line", "A·{¶··color·:·red·}¶", "A", "color", "red");
    row("runs to the end", "A·{¶··color:·red", "A", "color", "red");
    row("no colon", "A·{¶··color·red¶}¶", "A", "color", "");
    row("data URI", "A·{¶··background:·url(a;b);¶}¶", "A", "background", "url(a;b)");
    row("string with a semicolon", "A·{¶··content:·\"a;b\"·;¶}¶", "A", "content", "\"a;b\"");
    // In this row and the next two, a quote, bracket or comment is opened and nothing in the text
    // closes it. The value still stops at the semicolon, and the following text is not drawn into
    // it.
    row("quote being typed", "A·{¶··font-family·:·';¶··color:·red;¶}¶", "A", "font-family", "'");
    row("bracket being typed", "A·{¶··color·:·rgb(1;¶}¶", "A", "color", "rgb(1");
    row("comment being typed", "A·{¶··color·:·red·/*;¶}¶", "A", "color", "red·/*");
    row("empty selector", "A·{¶··color:·red;¶}¶", "·", "color", "");
    row("empty property", "A·{¶··color:·red;¶}¶", "A", "", "");

    const QString sheet = QString::fromUtf8(realSheet);
    row("sheet: body, not the @media one", sheet, "body", "margin", "0");
    row("sheet: string with commas", sheet, "body", "font-family", "\"Helvetica·Neue\",·Arial,·sans-serif");
    // Reading looks into groups as well, since their declarations apply to each member, whereas
    // SetStyle and FindSelector pass over them for a single selector.
    row("sheet: last of a list across lines", sheet, "h3", "color", "#333");
    row("sheet: first of a list across lines", sheet, "h2", "color", "#333");
    row("sheet: braces in a string", sheet, "li::before", "content", "\"}·{\"");

    const QString framework = QString::fromUtf8(frameworkSheet);
    row("framework: the later group", framework, "h1", "font-size", "calc(1.375rem·+·1.5vw)");
    row("framework: the first group", framework, "h1", "margin-top", "0");
    row("framework: upper case", framework, "H1", "font-weight", "500");
    row("framework: not the @media copy", framework, "h1", "font-size", "calc(1.375rem·+·1.5vw)");
    row("framework: a class keeps its case", framework, ".H1", "font-size", "");
    row("one-line rule", "UL·{·color·:·red;·}¶", "UL", "color", "red");
    row("minified", "a{color:red;margin:0}b{color:blue}", "b", "color", "blue");
    // An empty member at the end, at the start or in the middle invalidates the rule for its
    // proper members too. A member that consists only of a comment counts as empty.
    row("a trailing comma drops the rule", "h1,·{·color:·red·}¶", "h1", "color", "");
    row("a leading comma drops the rule", ",·h1·{·color:·red·}¶", "h1", "color", "");
    row("two commas in a row drop the rule", "h1,,h2{color:red}", "h2", "color", "");
    row("a comment for a member drops the rule", "h1,/*·x·*/{color:red}", "h1", "color", "");
    // Only the invalid rule is dropped; reading goes on normally behind its closing brace.
    row("the rule after a dropped one", "h1,{color:red}h1{color:blue}", "h1", "color", "blue");
    row("the last one", "a·{¶··color:·red;¶··color:·blue;¶}¶", "a", "color", "blue");
    // The mark is returned as part of the value, and the marked declaration wins over the later
    // plain one, within one block and across blocks.
    row("important as it stands", "a·{·color:·red·!important;·color:·blue·}¶", "a", "color", "red·!important");
    row("important over blocks", "a·{·color:·red·!important·}¶a·{·color:·blue·}¶", "a", "color", "red·!important");
    row("list over lines", "button,¶input,¶select·{¶··margin:·0;¶}¶", "input", "margin", "0");
    row("a character before the name", "a·{¶··*color:·red;¶}¶", "a", "color", "");
    row("value over lines", "a·{¶··font-family:·\"A\",¶····B;¶}¶", "a", "font-family", "\"A\",¶····B");
    row("without the comment after it", "a·{·color:·red·/*·x·*/·}¶", "a", "color", "red");

    // Rules whose text does not hold the selector's longest name are passed over quickly; these must read the
    // same as when every rule is read in full.
    row("element name in another case", "p·{·color:·blue·}¶DIV·{·color:·red·}¶", "div", "color", "red");
    row("custom properties by their case", "a·{·--main:·red;·--Main:·blue·}¶", "a", "--main", "red");
    // A comment separates like a blank, so this reads ".tar get" and is not the class ".target".
    row("name split by a comment", ".tar/**/get·{·color:·red·}¶", ".target", "color", "");
    // The name also occurs in a string inside an earlier block. That must neither count as a match
    // nor keep the real rule behind it from being found.
    row("name only inside a block", "a·{·content:·'.target'·}¶.target·{·color:·red·}¶", ".target", "color", "red");
    row("name only in a comment before a list", "/*·.target·*/·b·{·color:·red·}¶", ".target", "color", "");
    row("after an at-rule ended by a semicolon", "@import·url(x.css);.target·{·color:·red·}", ".target", "color",
        "red");
    row("after a stray brace", "}·.target·{·color:·red·}¶", ".target", "color", "red");
    // The semicolon is inside a string within brackets and ends nothing. Taken as an end, it would
    // throw the reader off before the rule that follows.
    row("after a bracketed semicolon", "a[title=';']·{·color:·blue·}¶.target·{·color:·red·}", ".target", "color",
        "red");
    row("after a comma and an at-rule", ",@media·x·{·.target·{·color:·blue·}·}¶.target{color:red}", ".target", "color",
        "red");
    row("inside a comment left open", "a·{·color:·blue·}¶/*·.target·{·color:·red·}", ".target", "color", "");
    row("inside a block left open", "a·{·color:·blue¶.target·{·color:·red·}", ".target", "color", "");
    // ".target" is the beginning of ".targets", so finding the characters is not enough: the first
    // rule must fail the full comparison and the search must go on.
    row("a longer name first", ".targets·{·color:·blue·}¶.target·{·color:·red·}", ".target", "color", "red");
    row("the later member of a list", "p,·.other·{·color:·blue·}¶p,·.target·{·color:·red·}", ".target", "color", "red");
    row("a list of two as the selector", "p·{·color:·blue·}¶p,·.Target·{·color:·red·}¶", "p,.Target", "color", "red");
    row("a long name that starts alike",
        ".a-very-long-class-name-other·{·color:·blue·}¶.a-very-long-class-name·{·color:·red·}¶",
        ".a-very-long-class-name", "color", "red");
    row("a string before the list", "'x'·.target·{·color:·red·}¶", ".target", "color", "");
}

void TestMdlCss::getStyleValue() {
    QFETCH(QString, text);
    QFETCH(QString, selector);
    QFETCH(QString, property);
    QFETCH(QString, value);

    std::u16string textArgument = fx(text.toUtf8().constData());
    std::u16string selectorArgument = fx(selector.toUtf8().constData());
    const std::u16string result =
        mdlCSS::GetStyleValue(textArgument, selectorArgument, fx(property.toUtf8().constData()));
    QCOMPARE(shown(result), shown(fx(value.toUtf8().constData())));
    // GetStyleValue overwrites the text argument with the value it returns. To go on using the
    // sheet, a caller has to pass a copy.
    QCOMPARE(shown(textArgument), shown(result));
}

// Every case of SetStyle, described as one span: applied to the old text, the span gives SetStyle's result, and
// the old text stays as it was.
void TestMdlCss::describesTheEditAsOneSpan() {
    const std::u16string sheet = fx(realSheet);
    struct Case {
        const char16_t* selector;
        const char16_t* property;
        const char16_t* value;
    };
    // The cases cover a replaced value, a removal that a group prevents, an appended block, a
    // value equal to the present one, a selector found only in a group, and a selector of blanks
    // alone.
    const Case cases[] = {{u"body", u"margin", u"4px"}, {u"h3", u"color", u""},       {u"li", u"margin", u"0"},
                          {u"body", u"margin", u"0"},   {u"a:focus", u"color", u"x"}, {u"  ", u"color", u"red"}};
    for (const Case& c : cases) {
        std::u16string selector = c.selector;
        const mdlCSS::TextEdit edit = mdlCSS::setStyleEdit(sheet, selector, c.property, c.value);
        std::u16string text = sheet;
        std::u16string again = c.selector;
        const std::u16string expected = mdlCSS::SetStyle(text, again, c.property, c.value);
        QCOMPARE(selector, again);
        // Setting the value that is already there gives the same text, so the edit must report no
        // change even though the declaration was found.
        QCOMPARE(edit.changed, expected != sheet);
        std::u16string applied = sheet;
        if (edit.changed) {
            // The position is a 0-based offset here, unlike Pos. The check matters because the
            // string's replace() cuts a removed length that is too large down to the end, which
            // would hide a wrong span.
            QVERIFY(edit.position + edit.removed <= sheet.size());
            applied.replace(edit.position, edit.removed, edit.inserted);
        }
        QCOMPARE(shown(applied), shown(expected));
    }
}

// A declaration added at the end of a block left open lands after what the text leaves open there is closed,
// in the order a browser's reader needs, and after an unfinished item before a block's "}" is ended; the engine
// reads it back as the value that applies.
void TestMdlCss::closesWhatTheTextLeavesOpen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const auto open = [](const char* name, const char* text, const char* expected) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(expected);
    };
    // The parenthesis is closed first, then a semicolon ends the declaration, and only then does
    // the new line follow. The target's own block remains open, as the text left it.
    open("calc(", ".target·{·width:·calc(1px", ".target·{·width:·calc(1px);¶··margin·:·0;¶");
    open("calc( over lines", ".target·{·width:·calc(1px·+¶··2px", ".target·{·width:·calc(1px·+¶··2px);¶··margin·:·0;¶");
    // Inside the open parenthesis the semicolon ends nothing, so "color: red" is still part of
    // calc( and the closing parenthesis goes behind it.
    open("calc( over a semicolon", ".target·{·width:·calc(1px;·color:·red",
         ".target·{·width:·calc(1px;·color:·red);¶··margin·:·0;¶");
    open("calc( over a semicolon and a line break", ".target·{·width:·calc(1px;¶··color:·red",
         ".target·{·width:·calc(1px;¶··color:·red);¶··margin·:·0;¶");
    open("nested functions", ".target·{·width:·calc(1px·+·var(--a",
         ".target·{·width:·calc(1px·+·var(--a));¶··margin·:·0;¶");
    open("url(", ".target·{·background:·url(a.png", ".target·{·background:·url(a.png);¶··margin·:·0;¶");
    open("url( holding a semicolon", ".target·{·background:·url(data:a;b",
         ".target·{·background:·url(data:a;b);¶··margin·:·0;¶");
    open("url( with a quoted address", ".target·{·background:·url(\"a.png",
         ".target·{·background:·url(\"a.png\");¶··margin·:·0;¶");
    open("[", ".target·{·a[href", ".target·{·a[href];¶··margin·:·0;¶");
    open("double quote", ".target·{·content:·\"abc", ".target·{·content:·\"abc\";¶··margin·:·0;¶");
    open("single quote", ".target·{·content:·'abc", ".target·{·content:·'abc';¶··margin·:·0;¶");
    // The innermost item is closed first: the quote, then the parenthesis. The other way round,
    // the parenthesis would be part of the string.
    open("quote in a function", ".target·{·content:·attr(x,·\"abc",
         ".target·{·content:·attr(x,·\"abc\");¶··margin·:·0;¶");
    // A quote placed right after the backslash would be escaped and leave the string open. The
    // line break takes up the backslash instead, and the quote on the next line then closes the
    // string.
    open("quote ending in a backslash", ".target·{·content:·\"abc\\", ".target·{·content:·\"abc\\¶\";¶··margin·:·0;¶");
    // The line break has already ended the string, so a quote here would open a new one. Only the
    // semicolon that ends the declaration is added.
    open("string cut by a line break", ".target·{·content:·\"abc¶", ".target·{·content:·\"abc¶;¶··margin·:·0;¶");
    open("string cut by a line break holds the semicolon", ".target·{·content:·\"abc;¶",
         ".target·{·content:·\"abc;¶;¶··margin·:·0;¶");
    open("comment in a value", ".target·{·color:·red·/*·note", ".target·{·color:·red·/*·note*/;¶··margin·:·0;¶");
    open("a brace in a string left open", ".target·{·content:·\"a{", ".target·{·content:·\"a{\";¶··margin·:·0;¶");
    open("a brace in a comment left open in a value", ".target·{·color:·red·/*·{",
         ".target·{·color:·red·/*·{*/;¶··margin·:·0;¶");
    // The brace that closes the nested block also ends its last declaration, so no semicolon is
    // needed between ")" and "}".
    open("function in a nested block", ".target·{·&:hover·{·width:·calc(1px",
         ".target·{·&:hover·{·width:·calc(1px)}¶··margin·:·0;¶");
    // The value is complete before the comment, and the semicolon goes directly behind it instead
    // of after the comment.
    open("closed function keeps its semicolon after the value", ".target·{·width:·calc(1px)·/*·x·*/",
         ".target·{·width:·calc(1px);·/*·x·*/¶··margin·:·0;¶");
    // Nothing follows the brace on its line, so the declaration goes in as the first line, ahead
    // of the open function, which can then stay as it is.
    open("nothing open below the brace's line", ".target·{¶··width:·calc(1px",
         ".target·{¶··margin·:·0;¶··width:·calc(1px");
    open("a quote before what only looks like a comment", ".target·{·'a·/*·x", ".target·{·'a·/*·x*/';¶··margin·:·0;¶");
    // Without a semicolon after the bare word, it would merge with the new declaration into "color
    // margin : 0", and the margin would be lost.
    open("a name without colon before the brace", ".target·{·color·}", ".target·{·color;·¶··margin·:·0;¶}");
    open("a compact name without colon", ".target{col}", ".target{col;¶··margin·:·0;¶}");
    open("a name without colon, then a comment", ".target·{·color·/*·x·*/·}",
         ".target·{·color·/*·x·*/;·¶··margin·:·0;¶}");
}

void TestMdlCss::closesWhatTheTextLeavesOpen() {
    QFETCH(QString, text);
    QFETCH(QString, expected);

    std::u16string sheet = fx(text.toUtf8().constData());
    std::u16string selector = u".target";
    mdlCSS::SetStyle(sheet, selector, u"margin", u"0");
    QCOMPARE(shown(sheet), shown(fx(expected.toUtf8().constData())));
    // This has to come after the comparison of the sheet, because GetStyleValue replaces the sheet
    // with the value. Reading back shows that the new declaration does not sit inside a string,
    // comment or nested block.
    QCOMPARE(QString::fromStdU16String(mdlCSS::GetStyleValue(sheet, selector, u"margin")), QStringLiteral("0"));
}

void TestMdlCss::selectorForm_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("form");
    QTest::newRow("element names lower-cased") << "H1"
                                               << "h1";
    QTest::newRow("classes and ids kept") << "DIV.Nav#Main"
                                          << "div.Nav#Main";
    QTest::newRow("blanks and line breaks as one space") << "ul\r\n\t··li"
                                                         << "ul·li";
    QTest::newRow("no space around combinators") << "a·>·b·+·c·~·d"
                                                 << "a>b+c~d";
    QTest::newRow("comments as blanks") << "a/*·x·*/b"
                                        << "a·b";
    QTest::newRow("pseudo-classes lower-cased") << "A:HOVER::Before"
                                                << "a:hover::before";
    // The attribute name is lower-cased and the blanks around "=" go, but the quoted value keeps
    // its case and its inner blank.
    QTest::newRow("attribute name, not value") << "[TITLE·=·\"X·Y\"]"
                                               << "[title=\"X·Y\"]";
    QTest::newRow("attribute value as a name") << "[lang=EN]"
                                               << "[lang=EN]";
    // The rules apply inside the parentheses too: H2 becomes h2, the class keeps its case, and the
    // blanks around the comma go.
    QTest::newRow("inside parentheses") << ":NOT(·.A·,·H2·)"
                                        << ":not(.A,h2)";
    // The escaped colon is part of the class name and starts no pseudo-class, so "Flex" is not
    // lower-cased.
    QTest::newRow("an escape kept") << ".Sm\\:Flex"
                                    << ".Sm\\:Flex";
    QTest::newRow("descendant of a class") << ".Nav·LI"
                                           << ".Nav·li";
}

void TestMdlCss::selectorForm() {
    QFETCH(QString, member);
    QFETCH(QString, form);
    const std::u16string m = fx(member.toUtf8().constData());
    QCOMPARE(shown(mdlCSS::selectorForm(m)), form);
    QVERIFY(mdlCSS::hasSelectorForm(m, fx(form.toUtf8().constData())));
    // One extra character at the end must make the comparison fail: the form has to match in full,
    // not only as far as the member reaches.
    QVERIFY(!mdlCSS::hasSelectorForm(m, fx(form.toUtf8().constData()) + u"x"));
}

void TestMdlCss::findValueSource_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("line");

    const QString framework = QString::fromUtf8(frameworkSheet);
    row("a later group", framework, "h1", "font-size", "h1,·.h1", 6);
    row("the first group", framework, "h1", "margin-top", "h6,·.h6,·h5,·.h5,·h4,·.h4,·h3,·.h3,·h2,·.h2,·h1,·.h1", 2);
    row("the block edits go to", framework, "p", "margin-top", "", 0);
    row("nothing applies", framework, "p", "color", "", 0);
    row("a group before the later sole block", framework + "h1·{¶··color:·red;¶}¶", "h1", "font-size", "h1,·.h1", 6);
    // The list is reported on one line, with a blank where the sheet has a line break, while the
    // line number still counts the sheet's own lines.
    row("a list over lines", "button,¶input·{¶··margin:·0;¶}¶", "input", "margin", "button,·input", 3);
    row("a sole block before a group", "a·{·color:·red·!important·}¶a,·b·{·color:·blue·}¶", "a", "color", "", 0);
    // The value comes from the first block for "a", while a new value would go to the last one.
    // That is still not reported, because the source is a block of the selector itself.
    row("a sole block the edit does not go to", "a·{¶color:·red·!important;¶}¶a,·b·{¶}¶a·{¶margin:·0;¶}¶", "a", "color",
        "", 0);
    row("lone line feeds count", "a\n{\n}\nh1,·b·{\ncolor:·red;\n}", "h1", "color", "h1,·b", 5);
}

void TestMdlCss::findValueSource() {
    QFETCH(QString, text);
    QFETCH(QString, selector);
    QFETCH(QString, property);
    QFETCH(QString, list);
    QFETCH(int, line);

    std::u16string selectorArgument = fx(selector.toUtf8().constData());
    const mdlCSS::ValueSource source =
        mdlCSS::findValueSource(fx(text.toUtf8().constData()), selectorArgument, fx(property.toUtf8().constData()));
    // There is no separate column for the flag: a row expects a source elsewhere exactly when it
    // names a list.
    QCOMPARE(source.elsewhere, !list.isEmpty());
    QCOMPARE(shown(source.selectorList), shown(fx(list.toUtf8().constData())));
    QCOMPARE(source.line, std::size_t(line));
}

void TestMdlCss::survivesPathologicalTexts_data() {
    QTest::addColumn<QString>("piece");
    QTest::newRow("unclosed comments") << "/*";
    QTest::newRow("unclosed quotes") << "a{b:\"\r\n";
    QTest::newRow("nested blocks") << "a{";
    QTest::newRow("closing braces") << "}";
    QTest::newRow("open brackets") << "a(";
}

// 100,000 pieces and a selector of a million characters: every operation ends, and a value set for a selector
// is read back.
void TestMdlCss::survivesPathologicalTexts() {
    QFETCH(QString, piece);
    std::u16string text;
    for (int i = 0; i < 100000; ++i) {
        text += piece.toStdU16String();
    }
    std::u16string selector = u"b";
    // For the unclosed pieces, what is open has to be closed before the new rule can be read back
    // at top level. With nested blocks that is 100,000 levels, which a function that recurses once
    // per level would have to hold on the stack.
    mdlCSS::SetStyle(text, selector, u"color", u"red");
    std::u16string copy = text;
    selector = u"b";
    QCOMPARE(mdlCSS::GetStyleValue(copy, selector, u"color"), std::u16string(u"red"));

    std::u16string huge(1 << 20, u'x');
    std::u16string sheet = huge + u" { color: red }\r\n";
    selector = huge;
    // The sheet is needed again for the removal below, so the read works on a copy.
    copy = sheet;
    QCOMPARE(mdlCSS::GetStyleValue(copy, selector, u"color"), std::u16string(u"red"));
    selector = huge;
    mdlCSS::SetStyle(sheet, selector, u"color", u"");
    // The declaration was the only one in its block, so the rule goes with its selector and line
    // break and nothing remains.
    QVERIFY(sheet.empty());
}

void TestMdlCss::buildsTheWorkedExample() {
    std::u16string text;
    std::u16string selector = u"BODY";
    mdlCSS::SetStyle(text, selector, u"margin", u"0");
    // The selector is assigned with its leading blank each time, because the previous call has
    // trimmed it in place.
    selector = u" P";
    mdlCSS::SetStyle(text, selector, u"color", u"red");
    selector = u" P";
    mdlCSS::SetStyle(text, selector, u"background-color", u"white");
    QCOMPARE(shown(text), shown(fx(workedExample)));
    QCOMPARE(text.size(), std::size_t(79));

    selector = u" P";
    mdlCSS::SetStyle(text, selector, u"color", u"blue");
    QCOMPARE(shown(text), shown(fx("BODY·{¶··margin·:·0;¶}¶P·{¶··background-color·:·white;¶··color·:·blue;¶}¶")));
}

void TestMdlCss::leavesResultsInTheArguments() {
    std::u16string text;
    std::u16string selector = u" A ";
    const std::u16string set = mdlCSS::SetStyle(text, selector, u"color", u"red");
    QCOMPARE(text, set);
    QCOMPARE(selector, std::u16string(u"A"));

    selector = u"  A";
    const std::u16string value = mdlCSS::GetStyleValue(text, selector, u"color");
    QCOMPARE(value, std::u16string(u"red"));
    QCOMPARE(text, value);
    QCOMPARE(selector, std::u16string(u"A"));

    std::u16string missing = u"  ";
    // Uses the saved result, because the text variable now holds only "red". A selector of blanks
    // alone is trimmed to nothing and gives 0.
    QCOMPARE(mdlCSS::FindSelector(set, missing), mdlCSS::Pos(0));
    QVERIFY(missing.empty());
}

void TestMdlCss::worksBeyondSixteenBitPositions() {
    std::u16string text;
    for (int i = 0; i < 3000; ++i) {
        text += u".rule" + QString::number(i).toStdU16String() + u" {\r\n  margin : 0;\r\n  color : red;\r\n}\r\n";
    }
    // Makes sure the sheet really passes 65,535 characters; otherwise positions cut to 16 bits
    // would go unnoticed.
    QVERIFY(text.size() > 100000);

    std::u16string selector = u".rule2999";
    const mdlCSS::Pos rule = mdlCSS::FindSelector(text, selector);
    // The string's rfind counts from 0 and Pos from 1, hence the added one.
    QCOMPARE(rule, mdlCSS::Pos(text.rfind(u".rule2999") + 1));

    mdlCSS::SetStyle(text, selector, u"color", u"blue");
    selector = u"TAIL";
    mdlCSS::SetStyle(text, selector, u"width", u"50%");
    std::u16string copy = text;
    selector = u".rule2999";
    QCOMPARE(mdlCSS::GetStyleValue(copy, selector, u"color"), std::u16string(u"blue"));
    copy = text;
    selector = u"TAIL";
    QCOMPARE(mdlCSS::GetStyleValue(copy, selector, u"width"), std::u16string(u"50%"));

    mdlCSS::SetStyle(text, selector, u"width", u"");
    // TAIL had a single declaration, so removing it takes the block away and the sheet ends with
    // the last numbered rule again, which still has its edited color.
    QVERIFY(text.ends_with(u".rule2999 {\r\n  margin : 0;\r\n  color : blue;\r\n}\r\n"));
}

void TestMdlCss::colorToHex_data() {
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<quint32>("left");

    // The lowest byte of the number is red, then come green and blue. 1193046 is 0x123456 and thus
    // reads "#563412", the bytes in reverse order.
    row("red", quint32(255), "#FF0000", quint32(0));
    row("green", quint32(32768), "#008000", quint32(0));
    row("orange-blue", quint32(16744448), "#0080FF", quint32(0));
    row("byte order", quint32(1193046), "#563412", quint32(0));
    row("black", quint32(0), "#000000", quint32(0));
    row("white", quint32(16777215), "#FFFFFF", quint32(0));
    // 16777471 is 0x010000FF: the lower 24 bits give the color, and the 1 above them is what stays
    // in the argument.
    row("high bits ignored", quint32(16777471), "#FF0000", quint32(1));
    row("all bits", quint32(0xFFFFFFFF), "#FFFFFF", quint32(255));
}

void TestMdlCss::colorToHex() {
    QFETCH(quint32, color);
    QFETCH(QString, hex);
    QFETCH(quint32, left);

    // ColorToHex changes its argument, which ends up holding what lies above the 24 color bits, so
    // the row's value is copied first.
    std::uint32_t argument = color;
    QCOMPARE(QString::fromStdU16String(mdlCSS::ColorToHex(argument)), hex);
    QCOMPARE(argument, left);
}

void TestMdlCss::importantMarkAt_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("mark"); // -1: none
    // The mark starts, counted from 0, at the blanks before the "!", so cutting the value there
    // leaves "red" with no trailing blank.
    QTest::newRow("after a blank") << "red·!important" << 3;
    QTest::newRow("right after the value") << "red!important" << 3;
    QTest::newRow("blanks inside and after, upper case") << "red·!·IMPORTANT··" << 3;
    QTest::newRow("over a line break") << "red¶!important" << 3;
    // 0 is a real position here and means that no value precedes the mark, which is why a missing
    // mark needs another result.
    QTest::newRow("the mark alone") << "!important" << 0;
    QTest::newRow("no mark") << "red" << -1;
    QTest::newRow("the word without the !") << "red·important" << -1;
    QTest::newRow("the mark not at the end") << "red·!important·x" << -1;
}

void TestMdlCss::importantMarkAt() {
    QFETCH(QString, value);
    QFETCH(int, mark);
    const std::u16string v = fx(value.toUtf8().constData());
    const std::size_t at = mdlCSS::importantMarkAt(v);
    // Without a mark the function returns the value's length, so cutting there keeps the value
    // whole and callers need no special case.
    QCOMPARE(at, mark < 0 ? v.size() : static_cast<std::size_t>(mark));
    QCOMPARE(mdlCSS::isImportant(v), mark >= 0);
}

// Runs the tests without creating an application object. The moc file has to be included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(TestMdlCss)
#include "tst_mdlcss.moc"
