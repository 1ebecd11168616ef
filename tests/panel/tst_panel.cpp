/*
 * Drives the editor panel through its boxes and buttons and checks the style sheet text, the
 * values, units and captions shown, and the undo steps that result. A typical test loads a
 * document or starts from an empty one, chooses a selector and a property, changes the value or
 * the unit, and compares the text byte for byte, with "\r\n" line ends. The property is chosen
 * before the unit, because a property event may replace the unit. Part of the display runs later
 * from the event loop, so some checks wait with QTRY_COMPARE or call processEvents() first. Each
 * test row works on a fixture of its own.
 */
#include "ConnectionWarnings.h"
#include "PanelFixture.h"

#include "engine/mdlCSS.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>

using quorvel::test::PanelFixture;

namespace {

// Formats through the engine, so expected texts follow its spelling of the digits. The number
// holds red in its lowest byte: 0x0080FF is red 255, green 128, blue 0.
QString hex(std::uint32_t color) {
    return QString::fromStdU16String(mdlCSS::ColorToHex(color));
}

// The empty item, then the 43 original colour names, the other 132 CSS named colours, "transparent" and
// "currentcolor".
constexpr int kColorItems = 1 + 43 + 132 + 2;
// The empty item, the seven original size keywords, four of today's, the twelve presets.
constexpr int kFontSizeItems = 1 + 7 + 4 + 12;

// One row of unitSplit: the property chosen, the unit box's text before, the value the text holds, and what the
// value box and the unit box then show.
void unitSplitRow(const char* name, const char* property, const char* unitBefore, const char* stored,
                  const char* shownValue, const char* shownUnit) {
    // The values must come in the order of the columns added in unitSplit_data(); QTest checks
    // each one's type against its column.
    QTest::newRow(name) << QString::fromUtf8(property) << QString::fromUtf8(unitBefore) << QString::fromUtf8(stored)
                        << QString::fromUtf8(shownValue) << QString::fromUtf8(shownUnit);
}

} // namespace

// QTest runs the private slots as tests, in the order declared here. A slot whose name ends in
// _data fills the table for the slot of the same name without that ending, which then runs once
// for each row, with init() before and cleanup() after it.
class PanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpState();
    void roadOfOneEdit();
    void valueListOfAProperty_data();
    void valueListOfAProperty();
    void typingPropertyLetterByLetter_data();
    void typingPropertyLetterByLetter();
    void typingValueLetterByLetter_data();
    void typingValueLetterByLetter();
    void unitRule_data();
    void unitRule();
    void unitSplit_data();
    void unitSplit();
    void collapse_data();
    void collapse();
    void emptyItemRemovesDeclaration();
    void colorConfirmed();
    void colorCancelledChangesNothing();
    void colorKeepsTheImportantMark();
    void aSpacedPercentReadBackIsWrittenRightAfterTheNumber();
    void okButtonIsRawCommit();
    void unitTypedLetterByLetter();
    void readOnlyTextIsNeverWritten_data();
    void readOnlyTextIsNeverWritten();
    void valueWithSpacesTyped_data();
    void valueWithSpacesTyped();
    void choosingLeavesTextByteForByte();
    void flexboxKeywordsAndMeanings();
    void timeUnits();
    void unitGivesWayOnPropertyEvent_data();
    void unitGivesWayOnPropertyEvent();
    void gridTrackTakesFr();
    void colorButtonReadsFunctions_data();
    void colorButtonReadsFunctions();
    void colorWithTransparencyIsWrittenAsRgb();
    void commitsOfOneValueAreOneUndoStep_data();
    void commitsOfOneValueAreOneUndoStep();
    void editsLandWhereTheBrowserLooks();
    void saysWhereAValueComesFrom();
    void clearingShowsWhatStillApplies();
    void aValueShownAfterEmptyingGivesWayToTheNextKey_data();
    void aValueShownAfterEmptyingGivesWayToTheNextKey();
    void elementNamesIgnoreCase();
    void typedEditIsShownBeforeTheNextInput_data();
    void typedEditIsShownBeforeTheNextInput();
    void keysTypedStayWhatTheUserTyped_data();
    void keysTypedStayWhatTheUserTyped();

private:
    // Holds a fixture only between init() and cleanup(); the tests take a reference to it and
    // never keep it longer.
    std::unique_ptr<PanelFixture> f_;
};

// The warning check is set up before the fixture is built, so that it is already in place while
// the wrappers and the controller are constructed and started.
void PanelTest::init() {
    quorvel::test::failOnConnectionWarnings();
    f_ = std::make_unique<PanelFixture>();
    // start() brings the panel to the state that startUpState() describes: BODY and "color"
    // chosen, no text. The other tests rely on that selector when they choose none.
    f_->panel->start();
}

// Destroys the window and the controller before the next row. Without this, init() would build the
// new fixture first and destroy the old one on assignment, so two windows would be open and could
// compete for the focus.
void PanelTest::cleanup() {
    f_.reset();
}

void PanelTest::startUpState() {
    PanelFixture& f = *f_;
    // The original lists come first; today's entries follow them.
    QVERIFY(f.selector.count() > 52);
    // Items count from 0, so 51 is the 52nd, the end of the first block; the count above 52 shows
    // that more follow. The property list below is checked in the same way, with 39 as its 40th
    // item.
    QCOMPARE(f.selector.itemText(51), QStringLiteral("MENU"));
    QVERIFY(f.property.count() > 40);
    QCOMPARE(f.property.itemText(39), QStringLiteral("visibility"));
    QCOMPARE(f.unit.count(), 10);
    QCOMPARE(f.unit.itemText(0), QStringLiteral("px"));
    QCOMPARE(f.unit.itemText(1), QStringLiteral("%")); // written right after the number, as browsers need

    // Choosing these two at start is what later tests build on: a value set at once goes into a
    // BODY block as its "color".
    QCOMPARE(f.selector.text(), QStringLiteral("BODY"));
    QCOMPARE(f.selectorInfo.caption(), QStringLiteral("ページ全体"));
    QCOMPARE(f.property.text(), QStringLiteral("color"));
    QCOMPARE(f.propertyInfo.caption(), QStringLiteral("文字の色など"));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("色を指定します。"));
    // The property decides which controls show: a colour property has the colour button and no
    // unit box.
    QVERIFY(f.color.isShown());
    QVERIFY(!f.ok.isShown());
    QVERIFY(!f.unit.isShown());
    // Still empty. The box gets a unit when a property that takes units is chosen, as
    // unitTypedLetterByLetter() relies on.
    QCOMPARE(f.unit.text(), QString());
    // 1 + 43 + 132 + 2 = 178 items, the empty one first.
    QCOMPARE(f.value.count(), kColorItems);
    QCOMPARE(f.value.itemText(0), QString());
    QCOMPARE(f.value.itemText(1), QStringLiteral("red"));
    QCOMPARE(f.value.text(), QString());
    // The full width. With the unit box shown the value box shrinks to 135, ending at 88 + 135 =
    // 223, just left of the unit box at 224.
    QCOMPARE(f.value.width(), 185);
    QCOMPARE(f.text.text(), QString());
    QVERIFY(!f.panel->suppressValueClick());
}

// Follows one edit from choosing a selector to the written text: selector, property, unit, value.
// The text must stay empty until the value arrives, and the boxes must keep showing the value and
// the unit apart after the commit.
void PanelTest::roadOfOneEdit() {
    PanelFixture& f = *f_;
    f.choose(f.selectorBox, QStringLiteral("H1"));
    QCOMPARE(f.selectorInfo.caption(), QStringLiteral("見出し１"));
    f.choose(f.propertyBox, QStringLiteral("font-size"));
    QVERIFY(f.unit.isShown());
    QVERIFY(!f.color.isShown());
    QCOMPARE(f.value.width(), 135);
    QCOMPARE(f.value.count(), kFontSizeItems);
    f.choose(f.unitBox, QStringLiteral("px"));
    // A unit without a value is nothing to write, so no block is made for H1 yet.
    QCOMPARE(f.text.text(), QString());

    f.choose(f.valueBox, QStringLiteral("16"));

    // The value and the unit are joined into "16px", in a new block with its own line ends. The
    // boxes then split it again into "16" and "px".
    QCOMPARE(f.text.text(), QStringLiteral("H1 {\r\n  font-size : 16px;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("16"));
    QCOMPARE(f.unit.text(), QStringLiteral("px"));
    // startUpState() finds this flag false too; choosing from the popup must not leave it set.
    QVERIFY(!f.panel->suppressValueClick());

    // Choosing the same item again commits again, and changes nothing.
    f.choose(f.valueBox, QStringLiteral("16"));
    QCOMPARE(f.text.text(), QStringLiteral("H1 {\r\n  font-size : 16px;\r\n}\r\n"));
}

void PanelTest::valueListOfAProperty_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("items");
    QTest::addColumn<QStringList>("first"); // the list's first items

    // The twelve numbers offered for a length. They follow a property's own keywords, if it has
    // some, and make up the 12 in the counts below.
    const QStringList presets{"1", "4", "8", "16", "25", "32", "48", "50", "64", "100", "128", "256"};
    // The original items first, then the standard's keywords that were not among them.
    QTest::newRow("font-size") << "font-size" << kFontSizeItems
                               << QStringList{"",      "xx-small", "x-small",  "small",    "medium",
                                              "large", "x-large",  "xx-large", "xxx-large"};
    QTest::newRow("color") << "color" << kColorItems << QStringList{"", "red"};
    QTest::newRow("scrollbar colour") << "scrollbar-3dlight-color" << kColorItems << QStringList{""};
    // One empty item, three keywords and twelve presets make 16; "border" has no keywords, so it
    // has 13.
    QTest::newRow("border-width") << "border-width" << 1 + 3 + 12
                                  << QStringList({"", "thin", "medium", "thick"}) + presets;
    QTest::newRow("border") << "border" << 1 + 12 << QStringList{""} + presets;
    // Without a unit box the presets are left out: the empty item, three values and one more make
    // 5.
    QTest::newRow("zoom, no unit") << "zoom" << 1 + 3 + 1 << QStringList{"", "normal", "2", "0.5", "reset"};
    QTest::newRow("font-family") << "font-family" << 1 + 16 + 8 << QStringList{"", "serif"};
    QTest::newRow("filter") << "filter" << 1 + 19 + 1 << QStringList{"", "alpha(style=0,opacity=50)"};
    QTest::newRow("display") << "display" << 1 + 4 + 25
                             << QStringList{"", "inline", "block", "list-item", "none", "run-in", "flow", "flow-root"};
    // Properties that take a bare number get a list of seven numbers in place of the twelve length
    // presets.
    QTest::newRow("plain number") << "order" << 1 + 7 << QStringList{"", "0", "0.5", "1"};
    QTest::newRow("time") << "transition-delay" << 1 + 6 << QStringList{"", "0.1", "0.2", "0.3"};
    // kColorItems already counts the empty item, which the list holds once, so 1 is taken off
    // again: 1 + 1 + 178 - 1 = 179.
    QTest::newRow("colour with a keyword")
        << "caret-color" << 1 + 1 + kColorItems - 1 << QStringList{"", "auto", "red"};
    // A property without items of its own, presets or colours keeps just the empty item, and its
    // value is typed.
    QTest::newRow("font, typed") << "font" << 1 << QStringList{""};
    QTest::newRow("background-image, typed") << "background-image" << 1 << QStringList{""};
}

// The value box after the property is chosen: the reset's empty item, the entry's own items, then the presets
// or the colour names.
void PanelTest::valueListOfAProperty() {
    QFETCH(QString, property);
    QFETCH(int, items);
    QFETCH(QStringList, first);
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, property);
    QCOMPARE(f.value.count(), items);
    QStringList shown;
    // Only the listed start is compared by text; the count above guards the rest of the list
    // against missing or doubled items.
    for (int i = 0; i < first.size(); ++i)
        shown << f.value.itemText(i);
    QCOMPARE(shown, first);
}

void PanelTest::typingPropertyLetterByLetter_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("colorShown");
    QTest::addColumn<bool>("unitShown");
    QTest::addColumn<QString>("propertyCaption");
    QTest::newRow("color") << QStringLiteral("color") << kColorItems << true << false << QStringLiteral("文字の色など");
    QTest::newRow("font-size") << QStringLiteral("font-size") << kFontSizeItems << false << true
                               << QStringLiteral("文字の大きさ");
    QTest::newRow("zoom") << QStringLiteral("zoom") << 1 + 3 + 1 << false << false << QStringLiteral("拡大率");
    // The empty item, one keyword and the seven bare numbers make 9.
    QTest::newRow("plain number") << QStringLiteral("z-index") << 1 + 1 + 7 << false << false
                                  << QStringLiteral("重なりの順番");
    // Property names are matched with their case, so "Color" finds no entry and gets one item and
    // no caption. Element names differ, as elementNamesIgnoreCase() shows.
    QTest::newRow("Color, no entry") << QStringLiteral("Color") << 1 << false << false << QString();
}

// Each key in the property box is a property event, also for half a name. The test stops after two
// letters, where no entry matches, and again at the full name, and checks that none of these
// events touches the document.
void PanelTest::typingPropertyLetterByLetter() {
    QFETCH(QString, property);
    QFETCH(int, items);
    QFETCH(bool, colorShown);
    QFETCH(bool, unitShown);
    QFETCH(QString, propertyCaption);
    PanelFixture& f = *f_;
    // The sheet has a margin that none of the rows names, so a write under a half-typed property
    // would show up as a change in the text.
    f.load(QStringLiteral("BODY {\r\n  margin : 8px;\r\n}\r\n"));
    const QString document = f.text.text();

    // The first two letters, such as "co" or "z-", name no property. They come after the start-up
    // "color", so the colour list, button and captions must be cleared.
    f.type(f.propertyBox, property.left(2));
    QCOMPARE(f.value.count(), 1); // no entry is named so: the reset left only the empty item
    QVERIFY(!f.color.isShown());
    QVERIFY(!f.unit.isShown());
    QCOMPARE(f.propertyInfo.caption(), QString());
    QCOMPARE(f.valueInfo.caption(), QString());

    // keyClicks() goes on after the letters already there; type() would select them and start
    // again.
    QTest::keyClicks(f.propertyBox, property.mid(2));
    QCOMPARE(f.property.text(), property);
    QCOMPARE(f.value.count(), items);
    QCOMPARE(f.color.isShown(), colorShown);
    QCOMPARE(f.unit.isShown(), unitShown);
    // The value box gives up 50 pixels of its width exactly when the unit box is shown.
    QCOMPARE(f.value.width(), unitShown ? 135 : 185);
    QCOMPARE(f.propertyInfo.caption(), propertyCaption);
    QCOMPARE(f.text.text(), document);
}

void PanelTest::typingValueLetterByLetter_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("keys");
    // One entry for each key, so a row with the keys "16" needs two entries.
    QTest::addColumn<QStringList>("written"); // the declaration's value after each keystroke
    QTest::addColumn<QString>("shown");
    QTest::newRow("px") << QStringLiteral("px") << QStringLiteral("16") << QStringList({"1px", "16px"})
                        << QStringLiteral("16");
    QTest::newRow("percent") << QStringLiteral("%") << QStringLiteral("50") << QStringList({"5%", "50%"})
                             << QStringLiteral("50");
    // The unit depends on the number so far: "0" and "0." are both zero and are written bare, then
    // "0.5" is not zero and gets "px".
    QTest::newRow("zero takes no unit") << QStringLiteral("px") << QStringLiteral("0.5")
                                        << QStringList({"0", "0.", "0.5px"}) << QStringLiteral("0.5");
}

// Typing commits on each key, and each commit is read back into the boxes. The test records the
// text after each key, so that a wrong value on the way is found even when the last one is right.
void PanelTest::typingValueLetterByLetter() {
    QFETCH(QString, unit);
    QFETCH(QString, keys);
    QFETCH(QStringList, written);
    QFETCH(QString, shown);
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.choose(f.unitBox, unit);

    QStringList seen;
    // type() selects the old content, so it serves for the first key alone; called again it would
    // replace that key instead of adding to it.
    f.type(f.valueBox, keys.left(1));
    seen << f.text.text();
    for (const QChar key : keys.mid(1)) {
        QTest::keyClicks(f.valueBox, QString(key));
        seen << f.text.text();
    }

    QStringList expected;
    for (const QString& value : written)
        expected << QStringLiteral("BODY {\r\n  margin : %1;\r\n}\r\n").arg(value);
    // Comparing the lists as a whole also shows at which key the text went another way.
    QCOMPARE(seen, expected);
    QCOMPARE(f.value.text(), shown);
    // The unit must stay in its own box throughout. If "1px" were shown whole in the value box
    // after the first key, the next key would land behind the "px".
    QCOMPARE(f.unit.text(), unit);
}

void PanelTest::unitRule_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    // The rule under test: a bare number takes the box's unit, and other text is written as it
    // stands.
    QTest::newRow("16") << QStringLiteral("margin") << QStringLiteral("16") << QStringLiteral("16px");
    QTest::newRow("0") << QStringLiteral("margin") << QStringLiteral("0") << QStringLiteral("0");
    QTest::newRow("auto") << QStringLiteral("margin") << QStringLiteral("auto") << QStringLiteral("auto");
    QTest::newRow("0.5") << QStringLiteral("margin") << QStringLiteral("0.5") << QStringLiteral("0.5px");
    QTest::newRow(".5") << QStringLiteral("margin") << QStringLiteral(".5") << QStringLiteral(".5px");
    QTest::newRow("-2") << QStringLiteral("margin") << QStringLiteral("-2") << QStringLiteral("-2px");
    // Zero is judged by its value and not by its spelling: "0.0" here and "0e5" below both come to
    // zero and stay without a unit.
    QTest::newRow("0.0") << QStringLiteral("margin") << QStringLiteral("0.0") << QStringLiteral("0.0");
    QTest::newRow("1e3") << QStringLiteral("margin") << QStringLiteral("1e3") << QStringLiteral("1e3px");
    QTest::newRow("0e5") << QStringLiteral("margin") << QStringLiteral("0e5") << QStringLiteral("0e5");
    // This row and the next two hold text that a generous number parser may accept: an infinity, a
    // hexadecimal number and a NaN. None of them is a number in CSS, so none gets a unit.
    QTest::newRow("infinite") << QStringLiteral("margin") << QStringLiteral("infinite") << QStringLiteral("infinite");
    QTest::newRow("0x10") << QStringLiteral("margin") << QStringLiteral("0x10") << QStringLiteral("0x10");
    QTest::newRow("nan") << QStringLiteral("margin") << QStringLiteral("nan") << QStringLiteral("nan");
    QTest::newRow("a unit typed") << QStringLiteral("margin") << QStringLiteral("12px") << QStringLiteral("12px");
    QTest::newRow("a percentage typed") << QStringLiteral("margin") << QStringLiteral("30%") << QStringLiteral("30%");
    // "in" is not in the box's list, yet a value that brings its own unit is left alone.
    QTest::newRow("a unit of its own") << QStringLiteral("margin") << QStringLiteral("1.5in")
                                       << QStringLiteral("1.5in");
    QTest::newRow("two lengths") << QStringLiteral("margin") << QStringLiteral("10px auto")
                                 << QStringLiteral("10px auto");
    QTest::newRow("two numbers") << QStringLiteral("margin") << QStringLiteral("10 20") << QStringLiteral("10 20px");
    // The blank is dropped before the unit is added; "16 px" would not be a valid length.
    QTest::newRow("a blank typed after the number")
        << QStringLiteral("margin") << QStringLiteral("16 ") << QStringLiteral("16px");
    // The box still holds "px" from the set-up but is hidden for this property, so its text must
    // not be used.
    QTest::newRow("zoom has no unit box") << QStringLiteral("zoom") << QStringLiteral("2") << QStringLiteral("2");
    // Zero without a unit is a length only: "transition-duration: 0" and "rotate: 0" are dropped.
    QTest::newRow("zero seconds") << QStringLiteral("transition-duration") << QStringLiteral("0")
                                  << QStringLiteral("0s");
    // The zero keeps its spelling "0.0" and still gets the unit, because an angle needs one.
    QTest::newRow("zero degrees") << QStringLiteral("rotate") << QStringLiteral("0.0") << QStringLiteral("0.0deg");
    QTest::newRow("a time with its own unit")
        << QStringLiteral("animation-delay") << QStringLiteral("0ms") << QStringLiteral("0ms");
    QTest::newRow("plain number") << QStringLiteral("z-index") << QStringLiteral("10") << QStringLiteral("10");
    QTest::newRow("opacity") << QStringLiteral("opacity") << QStringLiteral("0.5") << QStringLiteral("0.5");
}

// Chooses "px" on margin first, then the row's property. That second step lets the property event
// change the unit: px becomes "s" for transition-duration and "deg" for rotate, which is where the
// units in those rows come from.
void PanelTest::unitRule() {
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, written);
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.choose(f.unitBox, QStringLiteral("px"));
    // Margin is already chosen, so its rows need no second property event.
    if (property != f.property.text())
        f.choose(f.propertyBox, property);

    // Sets the whole value in one go, so that "12px" is judged as a whole and not by way of "1",
    // "12" and "12p".
    f.value.setText(value);

    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  %1 : %2;\r\n}\r\n").arg(property, written));
}

void PanelTest::unitSplit_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("unitBefore");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownValue");
    QTest::addColumn<QString>("shownUnit");
    // Even with an empty unit box the value is split, since "px" is among the units of margin.
    unitSplitRow("12px", "margin", "", "12px", "12", "px");
    // The blank before the percent sign goes with the unit, so value and unit joined give back the
    // stored text.
    unitSplitRow("16 %", "margin", "px", "16 %", "16", " %");
    unitSplitRow("150%", "margin", "px", "150%", "150", "%");
    unitSplitRow("2em", "margin", "px", "2em", "2", "em");
    unitSplitRow("3pt", "margin", "px", "3pt", "3", "pt");
    // "in" is not among the units offered, so the value stays whole and the box keeps its "px".
    unitSplitRow("1.5in, unknown unit", "margin", "px", "1.5in", "1.5in", "px");
    // The same value is split when the box itself already holds "in": its present text counts as a
    // unit besides the list.
    unitSplitRow("1.5in, the unit box's own", "margin", "in", "1.5in", "1.5", "in");
    unitSplitRow("one character", "margin", "px", "8", "8", "px");
    unitSplitRow("keyword", "margin", "px", "auto", "auto", "px");
    // "1.5rem" also ends in "em". Trying the shorter unit first would leave "1.5r", which is no
    // number.
    unitSplitRow("1.5rem, longest unit first", "margin", "px", "1.5rem", "1.5", "rem");
    unitSplitRow("vmin", "margin", "px", "10vmin", "10", "vmin");
    unitSplitRow("vw", "margin", "px", "50vw", "50", "vw");
    unitSplitRow("ch", "max-width", "px", "40ch", "40", "ch");
    // "300ms" also ends in "s", which would leave "300m" in the value box.
    unitSplitRow("ms, not s", "transition-duration", "px", "300ms", "300", "ms");
    unitSplitRow("s", "transition-duration", "px", "0.3s", "0.3", "s");
    unitSplitRow("turn", "rotate", "px", ".25turn", ".25", "turn");
    unitSplitRow("fr", "grid-template-columns", "px", "1fr", "1", "fr");
    // Only the end of the value is split off; the unit of the first track stays in the value box.
    unitSplitRow("several tracks: the last unit", "grid-template-columns", "px", "200px 1fr", "200px 1", "fr");
    unitSplitRow("a keyword keeps its letters", "width", "px", "max-content", "max-content", "px");
    unitSplitRow("letters before a unit", "margin", "px", "calc(2em + 1vmin)x", "calc(2em + 1vmin)x", "px");
    unitSplitRow("unit box hidden", "zoom", "px", "12px", "12px", "px");
    // The unit goes to its box only where the commit of what the boxes show would write it back.
    unitSplitRow("a first number zero keeps the unit", "padding", "em", "0 15px", "0 15px", "em");
    // By the rule for lengths a zero is written bare, so "0" and "px" would come back as "0" and
    // not as "0px".
    unitSplitRow("zero keeps its unit", "margin", "em", "0px", "0px", "em");
    // A time of zero is written with its unit, so this split gives back "0s" and is allowed.
    unitSplitRow("zero seconds", "transition-duration", "px", "0s", "0", "s");
}

// The way back from unitRule(): a value read from the text is divided between the value box and
// the unit box. The test loads a sheet and looks at both boxes.
void PanelTest::unitSplit() {
    QFETCH(QString, property);
    QFETCH(QString, unitBefore);
    QFETCH(QString, stored);
    QFETCH(QString, shownValue);
    QFETCH(QString, shownUnit);
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("margin"));
    // No value is shown yet, so setting the unit writes nothing. A property chosen afterwards may
    // still replace it, as "px" is for transition-duration.
    f.unit.setText(unitBefore);
    if (property != f.property.text())
        f.choose(f.propertyBox, property);
    // An H1 block stands in front, so the value is found by its selector and not just because it
    // comes first.
    const QString document = QStringLiteral("H1 {\r\n}\r\nBODY {\r\n  %1 : %2;\r\n}\r\n").arg(property, stored);

    f.load(document);

    QCOMPARE(f.value.text(), shownValue);
    QCOMPARE(f.unit.text(), shownUnit);
    QCOMPARE(f.text.text(), document); // showing a value never writes
}

void PanelTest::collapse_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Has an empty line at the start, several in the middle and one at the end, and also a line of
    // two blanks, which is not empty.
    const QString blanks = QStringLiteral("\r\nA {\r\n}\r\n\r\n\r\n\r\n  \r\nBODY {\r\n  color : red;\r\n}\r\n\r\n");
    // Empty lines go throughout the text, at both ends too, while the line holding two blanks
    // stays. The commit cleans the whole document and not just the block it edits.
    QTest::newRow("on") << QStringLiteral("load") << blanks
                        << QStringLiteral("A {\r\n}\r\n  \r\nBODY {\r\n  color : blue;\r\n}\r\n");
    QTest::newRow("off") << QString() << blanks
                         << QStringLiteral("\r\nA {\r\n}\r\n\r\n\r\n\r\n  \r\nBODY {\r\n  color : blue;\r\n}\r\n\r\n");
    QTest::newRow("only the exact word") << QStringLiteral("Load") << blanks
                                         << QStringLiteral("\r\nA {\r\n}\r\n\r\n\r\n\r\n  \r\nBODY {\r\n  color : "
                                                           "blue;\r\n}\r\n\r\n");
}

void PanelTest::collapse() {
    QFETCH(QString, setting);
    QFETCH(QString, before);
    QFETCH(QString, after);
    PanelFixture& f = *f_;
    // Set after the panel was built and started; the fixture's lambda reads it when the panel
    // asks.
    f.collapseSetting = setting;
    f.load(before);
    QCOMPARE(f.value.text(), QStringLiteral("red"));
    QCOMPARE(f.text.text(), before); // loading and showing collapse nothing

    // The first commit in this test, and so the first moment at which empty lines may go.
    f.choose(f.valueBox, QStringLiteral("blue"));

    QCOMPARE(f.text.text(), after);
}

// Choosing the empty item deletes the declaration. BODY has no other, so its block goes as well,
// while the H1 block, empty from the start, is left alone because the edit was not about it.
void PanelTest::emptyItemRemovesDeclaration() {
    PanelFixture& f = *f_;
    f.load(QStringLiteral("H1 {\r\n}\r\nBODY {\r\n  color : red;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("red"));

    // A null string matches the empty item at the top of the list.
    f.choose(f.valueBox, QString());

    QCOMPARE(f.text.text(), QStringLiteral("H1 {\r\n}\r\n"));
    QCOMPARE(f.value.text(), QString());
    QCOMPARE(f.valueInfo.caption(), QString());
}

// Follows a colour from the chooser into the value box and the text, and checks which colour the
// chooser opens with each time. The scripted platform takes its answers from colorAnswers, so an
// answer is queued before each click.
void PanelTest::colorConfirmed() {
    PanelFixture& f = *f_;
    f.choose(f.valueBox, QStringLiteral("navy"));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("紺色"));
    const std::uint32_t orange = 0x0080FF; // red 255, green 128, blue 0
    f.platform.colorAnswers.emplace_back(orange);

    QTest::mouseClick(f.colorButton, Qt::LeftButton);

    QCOMPARE(f.platform.lastColorInitial, 0u); // "navy" is no "#" colour: the last confirmed, black
    // The chooser's number comes out as "#" text in the box, and the same text is written without
    // a unit.
    QCOMPARE(f.value.text(), hex(orange));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  color : %1;\r\n}\r\n").arg(hex(orange)));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("紺色")); // a "#" colour has no description

    // The chooser now opens with the box's colour, in both the long and the short form.
    f.platform.colorAnswers.emplace_back(orange);
    // The box now holds the "#" colour just written, so that colour is handed to the chooser.
    f.color.click();
    QCOMPARE(f.platform.lastColorInitial, orange);
    QCOMPARE(f.platform.count(QStringLiteral("color")), 2);

    f.value.setText(QStringLiteral("#0f8"));
    // std::nullopt stands for a cancelled chooser: the colour it opened with can be checked, and
    // the value stays.
    f.platform.colorAnswers.emplace_back(std::nullopt);
    f.color.click();
    // "#0f8" is short for "#00ff88": red 0, green 255, blue 0x88. With red lowest that makes
    // 0x88FF00.
    QCOMPARE(f.platform.lastColorInitial, 0x88FF00u);
}

// A value written as "16 %" shows " %" in the unit box; the next number is written with the unit right after it,
// as browsers need.
void PanelTest::aSpacedPercentReadBackIsWrittenRightAfterTheNumber() {
    PanelFixture& f = *f_;
    // Loaded while BODY is still selected; choosing H1 and font-size afterwards is what reads the
    // value into the boxes.
    f.load(QStringLiteral("H1 {\r\n  font-size : 16 %;\r\n}\r\n"));
    f.choose(f.selectorBox, QStringLiteral("H1"));
    f.choose(f.propertyBox, QStringLiteral("font-size"));
    QCOMPARE(f.unit.text(), QStringLiteral(" %"));

    // The unit box is not touched by the test, so the percent sign written comes from the " %"
    // read back.
    f.type(f.valueBox, QStringLiteral("17"));

    QCOMPARE(f.text.text(), QStringLiteral("H1 {\r\n  font-size : 17%;\r\n}\r\n"));
}

// A colour chosen for a value marked "!important" keeps the mark: the chooser changes the colour, nothing else.
void PanelTest::colorKeepsTheImportantMark() {
    PanelFixture& f = *f_;
    const QString sheet = QStringLiteral(".text-primary {\r\n  color : #0d6efd !important;\r\n}\r\n");
    f.load(sheet);
    f.type(f.selectorBox, QStringLiteral(".text-primary"));
    f.choose(f.propertyBox, QStringLiteral("color"));
    // The mark is part of the value shown, so the chooser has to find the colour in front of it.
    QCOMPARE(f.value.text(), QStringLiteral("#0d6efd !important"));
    const std::uint32_t orange = 0x0080FF;
    f.platform.colorAnswers.emplace_back(orange);

    f.color.click();

    // "#0d6efd" with its bytes turned round: blue 0xFD, green 0x6E, red 0x0D. The mark behind the
    // colour does not keep it from being read.
    QCOMPARE(f.platform.lastColorInitial, 0xFD6E0Du);
    QCOMPARE(f.value.text(), hex(orange) + QStringLiteral(" !important"));
    // Built from the loaded sheet with just the colour replaced, so a change to the spacing, the
    // mark or the line ends would fail too.
    QCOMPARE(f.text.text(), QString(sheet).replace(QStringLiteral("#0d6efd"), hex(orange)));
}

void PanelTest::colorCancelledChangesNothing() {
    PanelFixture& f = *f_;
    f.choose(f.valueBox, QStringLiteral("red"));
    const QString document = f.text.text();
    f.platform.colorAnswers.emplace_back(std::nullopt);

    f.color.click();

    // Shows that the chooser did open; without it the checks below would also pass if the click
    // did nothing.
    QCOMPARE(f.platform.count(QStringLiteral("color")), 1);
    QCOMPARE(f.value.text(), QStringLiteral("red"));
    QCOMPARE(f.text.text(), document);
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("赤"));
}

// Sets the two kinds of commit side by side. A changed value adds the unit and collapses empty
// lines; the OK button writes the value box's text as it stands and does neither.
void PanelTest::okButtonIsRawCommit() {
    PanelFixture& f = *f_;
    f.collapseSetting = QStringLiteral("load");
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.choose(f.unitBox, QStringLiteral("px"));
    f.load(QStringLiteral("A {\r\n}\r\n\r\n"));
    // The ordinary commit: "16" becomes "16px", and the empty line behind the A block goes.
    f.value.setText(QStringLiteral("16"));
    QCOMPARE(f.text.text(), QStringLiteral("A {\r\n}\r\nBODY {\r\n  margin : 16px;\r\n}\r\n"));
    // Brings the empty line back. There is no BODY block now, so the next commit has to make one
    // again.
    f.load(QStringLiteral("A {\r\n}\r\n\r\n"));
    {
        // With the line edit's signals blocked, the box holds "16" without the panel being told.
        // Otherwise this change would commit by itself, and the button would have nothing left to
        // show.
        const QSignalBlocker quiet(f.valueBox->lineEdit());
        f.valueBox->lineEdit()->setText(QStringLiteral("16"));
    }

    f.ok.click();

    // No "px", and the empty line is still there, although the unit box and the setting are the
    // same as before.
    QCOMPARE(f.text.text(), QStringLiteral("A {\r\n}\r\n\r\nBODY {\r\n  margin : 16;\r\n}\r\n"));
}

void PanelTest::unitTypedLetterByLetter() {
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("font-size"));
    // No unit was chosen: the empty unit box took "px", the first of its list, when font-size was
    // chosen.
    f.type(f.valueBox, QStringLiteral("12"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  font-size : 12px;\r\n}\r\n"));

    // Replaces "px" by "p", which is no unit. The commit writes "12p", and reading it back must
    // give "12" and "p" again by way of the box's own text, as in the unitSplit() row for "in".
    // Shown whole, "12p" would take the next unit key behind it.
    f.type(f.unitBox, QStringLiteral("p"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  font-size : 12p;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("12"));
    QCOMPARE(f.unit.text(), QStringLiteral("p"));

    // Goes on from the "p" still in the box, so the unit becomes "pt".
    QTest::keyClicks(f.unitBox, QStringLiteral("t"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  font-size : 12pt;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("12"));
    QCOMPARE(f.unit.text(), QStringLiteral("pt"));
}

void PanelTest::readOnlyTextIsNeverWritten_data() {
    QTest::addColumn<QString>("how");
    // The words in this column pick the branch in readOnlyTextIsNeverWritten(); a word it does not
    // know falls to the last branch, which types a unit.
    QTest::newRow("value typed") << QStringLiteral("typed");
    QTest::newRow("value set by the program") << QStringLiteral("set");
    QTest::newRow("OK button") << QStringLiteral("ok");
    QTest::newRow("unit typed") << QStringLiteral("unit");
}

// Tries the ways an edit can reach the text while the text box is read-only. Each would change the
// document if the box were writable, except the OK button, which is pressed on the value as shown.
void PanelTest::readOnlyTextIsNeverWritten() {
    QFETCH(QString, how);
    PanelFixture& f = *f_;
    const QString sheet = QStringLiteral("BODY {\r\n  font-size : 10px;\r\n}\r\n");
    f.load(sheet);
    f.choose(f.propertyBox, QStringLiteral("font-size"));
    // Set after loading and choosing, so that the sheet is in place and its value is already in
    // the boxes.
    f.textEdit->setReadOnly(true);

    if (how == u"typed")
        f.type(f.valueBox, QStringLiteral("12"));
    else if (how == u"set")
        f.value.setText(QStringLiteral("12"));
    else if (how == u"ok")
        f.ok.click();
    else
        f.type(f.unitBox, QStringLiteral("pt"));

    QCOMPARE(f.text.text(), sheet);
    // The widget separates lines with "\n" where the wrapper gives "\r\n". Checking both shows
    // that the widget itself was not changed behind the wrapper.
    QCOMPARE(f.textEdit->toPlainText(), QString(sheet).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // An undo step would mean that something was written and then put back; loading the sheet
    // leaves none either.
    QVERIFY(!f.textEdit->document()->isUndoAvailable());
}

void PanelTest::valueWithSpacesTyped_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("typed");
    // On the way the box holds "1px", which could be split into "1" and "px". The blank and the
    // words that follow must still come after the full "1px".
    QTest::newRow("border-top") << QStringLiteral("border-top") << QStringLiteral("1px solid red");
    QTest::newRow("font-family") << QStringLiteral("font-family") << QStringLiteral("'MS Gothic'");
}

void PanelTest::valueWithSpacesTyped() {
    QFETCH(QString, property);
    QFETCH(QString, typed);
    PanelFixture& f = *f_;
    f.type(f.propertyBox, property);

    // The keys arrive one by one with a commit after each, so the half-finished values in between
    // are written and read back as well.
    f.type(f.valueBox, typed);

    // After the first "'" the text holds "font-family : ';": the value read back must stop at that ";", or the
    // value box would be rewritten under the user's fingers.
    QCOMPARE(f.value.text(), typed);
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  %1 : %2;\r\n}\r\n").arg(property, typed));
}

// Walks through selectors and properties and shows their values without an edit. The document has
// uneven blanks, a blank before ";" and empty lines, so even a write of the same value in the
// panel's own format would show.
void PanelTest::choosingLeavesTextByteForByte() {
    PanelFixture& f = *f_;
    // Collapsing is switched on, so a commit slipped in by one of these steps would also remove
    // the empty lines at the start and between the blocks.
    f.collapseSetting = QStringLiteral("load");
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.choose(f.unitBox, QStringLiteral("px"));
    const QString document =
        QStringLiteral("\r\nBODY {\r\n  color :  red ;\r\n  margin :   12pt ;\r\n  padding : 1.5in;\r\n}\r\n\r\n"
                       "H1 {\r\n  font-size : 16 %;\r\n  border : 1px solid red;\r\n}\r\n");
    f.load(document);
    QCOMPARE(f.value.text(), QStringLiteral("12"));
    QCOMPARE(f.unit.text(), QStringLiteral("pt"));

    f.choose(f.propertyBox, QStringLiteral("padding"));
    QCOMPARE(f.value.text(), QStringLiteral("1.5in"));
    f.choose(f.propertyBox, QStringLiteral("color"));
    QCOMPARE(f.value.text(), QStringLiteral("red"));
    f.choose(f.selectorBox, QStringLiteral("H1"));
    // H1 has no colour of its own, so the box must empty and not keep BODY's "red".
    QCOMPARE(f.value.text(), QString());
    // Typed, so the panel also passes through half names such as "font-s" before the whole name
    // matches.
    f.type(f.propertyBox, QStringLiteral("font-size"));
    QCOMPARE(f.value.text(), QStringLiteral("16"));
    QCOMPARE(f.unit.text(), QStringLiteral(" %"));
    f.choose(f.propertyBox, QStringLiteral("border"));
    // The value ends in a word, so no unit is split off, although "1px" stands at its start.
    QCOMPARE(f.value.text(), QStringLiteral("1px solid red"));
    f.type(f.selectorBox, QStringLiteral("BODY"));

    QCOMPARE(f.text.text(), document);
}

void PanelTest::flexboxKeywordsAndMeanings() {
    PanelFixture& f = *f_;
    f.type(f.selectorBox, QStringLiteral("nav"));
    QCOMPARE(f.selectorInfo.caption(), QStringLiteral("ナビゲーション（主なリンクの集まり）"));
    f.type(f.selectorBox, QStringLiteral("h1")); // an element name in lower case finds its description
    // 0xFF11 is the full-width digit one, the same character that ends the caption of H1 in
    // roadOfOneEdit().
    QCOMPARE(f.selectorInfo.caption(), QStringLiteral("見出し") + QChar(0xFF11));

    f.choose(f.propertyBox, QStringLiteral("display"));
    QCOMPARE(f.value.itemText(1), QStringLiteral("inline")); // the original items first
    QCOMPARE(f.value.itemText(4), QStringLiteral("none"));
    f.choose(f.valueBox, QStringLiteral("flex"));
    // The new block takes the selector as it was typed, in lower case.
    QCOMPARE(f.text.text(), QStringLiteral("h1 {\r\n  display : flex;\r\n}\r\n"));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("子要素を横または縦に並べる箱"));

    f.choose(f.propertyBox, QStringLiteral("justify-content"));
    QVERIFY(!f.unit.isShown());
    QVERIFY(!f.color.isShown());
    QCOMPARE(f.propertyInfo.caption(), QStringLiteral("子要素の並べ方（並ぶ向き）"));
    // Nothing is set for this property yet, so the caption is the property's general hint.
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("寄せる位置や間隔の取り方を選びます。"));
    f.choose(f.valueBox, QStringLiteral("space-between"));
    // A new declaration goes in at the top of the block, ahead of "display".
    QCOMPARE(f.text.text(), QStringLiteral("h1 {\r\n  justify-content : space-between;\r\n  display : flex;\r\n}\r\n"));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("両端に揃え、間を均等に空ける"));

    // A value without a meaning brings the property's caption back; a colour name is still a colour name.
    QTest::keyClicks(f.valueBox, QStringLiteral("x"));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("寄せる位置や間隔の取り方を選びます。"));
    f.type(f.valueBox, QStringLiteral("red"));
    // Colour names are described under this property too, though it takes no colour.
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("赤"));
    // "redx" is no colour name, but the caption of the last colour stays, much as it does after a
    // "#" colour in colorConfirmed().
    QTest::keyClicks(f.valueBox, QStringLiteral("x"));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("赤"));

    // Reading a keyword back describes it too.
    f.choose(f.propertyBox, QStringLiteral("display"));
    QCOMPARE(f.value.text(), QStringLiteral("flex"));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("子要素を横または縦に並べる箱"));
}

void PanelTest::timeUnits() {
    PanelFixture& f = *f_;
    // Puts "px" into the box on a length first, so that the change to a time has a unit to
    // replace.
    f.choose(f.propertyBox, QStringLiteral("width"));
    f.choose(f.unitBox, QStringLiteral("px"));

    f.choose(f.propertyBox, QStringLiteral("transition-duration"));
    QVERIFY(f.unit.isShown());
    // The list itself is exchanged: the ten units of a length give way to two.
    QCOMPARE(f.unit.count(), 2);
    QCOMPARE(f.unit.itemText(0), QStringLiteral("s"));
    QCOMPARE(f.unit.itemText(1), QStringLiteral("ms"));
    QCOMPARE(f.unit.text(), QStringLiteral("s")); // px is no time unit
    QCOMPARE(f.text.text(), QString());           // setting up the unit box writes nothing
    f.choose(f.valueBox, QStringLiteral("0.3"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  transition-duration : 0.3s;\r\n}\r\n"));

    // Choosing a unit commits too, so the value in the text changes with it before the next number
    // is typed.
    f.choose(f.unitBox, QStringLiteral("ms"));
    f.type(f.valueBox, QStringLiteral("300"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  transition-duration : 300ms;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("300"));
    QCOMPARE(f.unit.text(), QStringLiteral("ms"));

    // Back on a length, ms gives way to px, and the lengths are offered again.
    f.choose(f.propertyBox, QStringLiteral("width"));
    QCOMPARE(f.unit.text(), QStringLiteral("px"));
    QCOMPARE(f.unit.count(), 10);
    // Going back to width changes the unit shown, but the duration in the text keeps its "ms".
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  transition-duration : 300ms;\r\n}\r\n"));
}

void PanelTest::unitGivesWayOnPropertyEvent_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("kept");
    // "em" is also a unit of padding, so there is no reason to replace it.
    QTest::newRow("em stays on a length") << "margin"
                                          << "em"
                                          << "padding"
                                          << "em";
    // The form with the blank is not in the list, which has "%" alone, yet it is kept as a unit of
    // a length.
    QTest::newRow("old space percent stays") << "margin"
                                             << " %"
                                             << "width"
                                             << " %";
    // "fr" is offered for grid tracks and not for a width, so the first unit of the new list takes
    // its place.
    QTest::newRow("fr gives way off the grid") << "grid-template-columns"
                                               << "fr"
                                               << "width"
                                               << "px";
    QTest::newRow("fr stays on the grid") << "grid-template-columns"
                                          << "fr"
                                          << "grid-auto-rows"
                                          << "fr";
    QTest::newRow("em gives way to deg") << "margin"
                                         << "em"
                                         << "rotate"
                                         << "deg";
    QTest::newRow("an empty box takes the first unit") << "margin"
                                                       << ""
                                                       << "animation-delay"
                                                       << "s";
    // z-index has no unit box. The hidden text is left as it is and is not reset to a default.
    QTest::newRow("hidden box keeps its unit") << "transition-delay"
                                               << "ms"
                                               << "z-index"
                                               << "ms";
}

// The value box stays empty throughout, so neither setting the unit nor changing the property may
// write something.
void PanelTest::unitGivesWayOnPropertyEvent() {
    QFETCH(QString, first);
    QFETCH(QString, unit);
    QFETCH(QString, second);
    QFETCH(QString, kept);
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, first);
    f.unit.setText(unit);

    f.choose(f.propertyBox, second);

    QCOMPARE(f.unit.text(), kept);
    QCOMPARE(f.text.text(), QString());
}

void PanelTest::gridTrackTakesFr() {
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("grid-template-columns"));
    QVERIFY(f.unit.isShown());
    // "fr" comes at the end, behind the units that grid tracks share with lengths.
    QCOMPARE(f.unit.itemText(f.unit.count() - 1), QStringLiteral("fr"));
    f.choose(f.unitBox, QStringLiteral("fr"));

    f.type(f.valueBox, QStringLiteral("1"));

    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  grid-template-columns : 1fr;\r\n}\r\n"));
    // Reading "1fr" back must split it again, or the next key would be typed behind "fr".
    QCOMPARE(f.value.text(), QStringLiteral("1"));
    QCOMPARE(f.unit.text(), QStringLiteral("fr"));
}

void PanelTest::colorButtonReadsFunctions_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<uint>("initial");
    QTest::newRow("rgb()") << "rgb(255, 128, 0)" << 0x0080FFu;
    // The top byte holds transparency and not opacity: 50% is an alpha of 128, and 255 - 128 = 127
    // = 0x7F. The other bytes are those of the first row.
    QTest::newRow("rgb() with spaces and alpha") << "rgb(255 128 0 / 50%)" << 0x7F0080FFu;
    // Alpha 0 gives the largest transparency, 0xFF, and blue 255 fills the byte below it.
    QTest::newRow("rgba()") << "rgba(0, 0, 255, 0)" << 0xFFFF0000u;
    // Hue 120 at full saturation and half lightness is pure green, the middle byte.
    QTest::newRow("hsl()") << "hsl(120, 100%, 50%)" << 0x00FF00u;
    // The last two digits are the alpha: 0x80 is 128, so the transparency is 127 = 0x7F again.
    QTest::newRow("#RRGGBBAA") << "#ff000080" << 0x7F0000FFu;
    QTest::newRow("not a colour: the last confirmed") << "flex" << 0u;
}

void PanelTest::colorButtonReadsFunctions() {
    QFETCH(QString, value);
    QFETCH(uint, initial);
    PanelFixture& f = *f_;
    // The property is still the "color" of the start, so the colour button is there to press.
    f.type(f.valueBox, value);
    // Cancels the chooser, since only the colour it opens with matters here.
    f.platform.colorAnswers.emplace_back(std::nullopt);

    f.color.click();

    QCOMPARE(f.platform.lastColorInitial, initial);
}

void PanelTest::colorWithTransparencyIsWrittenAsRgb() {
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("background-color"));
    f.platform.colorAnswers.emplace_back(0x7F0080FFu); // orange, half transparent

    QTest::mouseClick(f.colorButton, Qt::LeftButton);

    // The transparency 0x7F = 127 is an alpha of 128, and 128 / 255 = 0.502 is written as 0.5.
    QCOMPARE(f.value.text(), QStringLiteral("rgb(255 128 0 / 0.5)"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  background-color : rgb(255 128 0 / 0.5);\r\n}\r\n"));

    // The chooser opens with that colour again, transparency and all; an opaque answer is "#RRGGBB" as always.
    f.platform.colorAnswers.emplace_back(0x0000FFu);
    f.color.click();
    // 0.5 has to give the same number back: 0.5 * 255 = 127.5 rounds to 128, and 255 - 128 = 127 =
    // 0x7F. Otherwise opening and confirming the chooser would shift the colour a little each
    // time.
    QCOMPARE(f.platform.lastColorInitial, 0x7F0080FFu);
    QCOMPARE(f.value.text(), hex(0x0000FF));
}

void PanelTest::commitsOfOneValueAreOneUndoStep_data() {
    QTest::addColumn<QString>("between"); // what comes between typing "24" and choosing the unit
    QTest::addColumn<int>("undoSteps");   // how many undos bring back the text from before "24"

    // The commits for "2", for "24" and for the new unit merge, so one undo goes back past all
    // three.
    QTest::newRow("nothing") << QString() << 1;
    QTest::newRow("a pause of more than 1.5 s") << QStringLiteral("pause") << 2;
    // The limit itself still merges: 1500 ms passes, and the 1501 ms of the row above does not.
    QTest::newRow("a pause of 1.5 s") << QStringLiteral("short pause") << 1;
    QTest::newRow("a selector event") << QStringLiteral("selector") << 2;
    // The blank typed in the text box is a step between the two commits: unit, blank and value are
    // undone one by one.
    QTest::newRow("an edit in the text box") << QStringLiteral("edit") << 3;
}

void PanelTest::commitsOfOneValueAreOneUndoStep() {
    QFETCH(QString, between);
    QFETCH(int, undoSteps);
    PanelFixture& f = *f_;
    std::int64_t now = 1000;
    // Replaces the clock that decides on merging, so the test moves time by changing `now` and
    // need not wait.
    f.panel->commitMerge().setClock([&now] { return now; });
    const QString before = QStringLiteral("BODY {\r\n  margin : 0;\r\n}\r\n");
    f.load(before);
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.choose(f.unitBox, QStringLiteral("px"));
    // Choosing a unit beside a zero changes nothing, since zero is written bare. No undo step is
    // there yet that could upset the count.
    QCOMPARE(f.text.text(), before);

    f.type(f.valueBox, QStringLiteral("24"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  margin : 24px;\r\n}\r\n"));
    if (between == u"pause") {
        // One millisecond past the longest pause that still merges.
        now += 1501;
    } else if (between == u"short pause") {
        now += 1500;
    } else if (between == u"selector") {
        // Chooses the selector that is already set: the event itself ends the merging, even when
        // nothing changes.
        f.choose(f.selectorBox, QStringLiteral("BODY"));
    } else if (between == u"edit") {
        // Types behind the last block, so the BODY block and its margin stay as they are.
        f.textEdit->moveCursor(QTextCursor::End);
        QTest::keyClick(f.textEdit, Qt::Key_Space);
    }
    f.choose(f.unitBox, QStringLiteral("em"));
    // Looks for the declaration alone, because in the row with an edit a blank follows the block.
    QVERIFY(f.text.text().contains(QStringLiteral("margin : 24em;")));

    for (int i = 0; i < undoSteps; ++i) {
        // Makes the count exact: the text must still differ before each undo, and equal the start
        // after the last one.
        QVERIFY2(f.text.text() != before, "back too early");
        f.textEdit->undo();
    }
    QCOMPARE(f.text.text(), before);
    // The box follows an undo from the event loop, so the check waits for it.
    QTRY_COMPARE(f.valueBox->currentText(), QStringLiteral("0")); // the panel shows the value read back
}

// A framework sheet: the headings grouped for their margins, then h1 in a group of its own for its size.
static const QString frameworkSheet = QStringLiteral("h6, .h6, h5, .h5, h4, .h4, h3, .h3, h2, .h2, h1, .h1 {\r\n"
                                                     "  margin-top: 0;\r\n"
                                                     "}\r\n"
                                                     "h1, .h1 {\r\n"
                                                     "  font-size: calc(1.375rem + 1.5vw);\r\n"
                                                     "}\r\n");

void PanelTest::editsLandWhereTheBrowserLooks() {
    PanelFixture& f = *f_;
    f.load(frameworkSheet);
    f.type(f.selectorBox, QStringLiteral("h1"));
    f.choose(f.propertyBox, QStringLiteral("font-size"));
    // The value comes from the group "h1, .h1" and stays whole, because a calc() ends in ")" and
    // not in a unit.
    QCOMPARE(f.value.text(), QStringLiteral("calc(1.375rem + 1.5vw)"));

    f.choose(f.unitBox, QStringLiteral("px"));
    // Two keys and two commits, but one new block: the second commit must find the h1 block that
    // the first one made.
    f.type(f.valueBox, QStringLiteral("40"));

    // The groups stay as they were; a block of h1's own comes last, where it wins.
    QCOMPARE(f.text.text(), frameworkSheet + QStringLiteral("h1 {\r\n  font-size : 40px;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("40"));
    QCOMPARE(f.unit.text(), QStringLiteral("px"));
}

void PanelTest::saysWhereAValueComesFrom() {
    PanelFixture& f = *f_;
    QStringList said;
    // Collects what is said about the source of a value, an empty text when there is nothing to
    // say, so that the order and the number of reports can be checked.
    f.panel->onValueSource = [&said](const QString& text) { said << text; };
    f.load(frameworkSheet);
    QCOMPARE(f.value.toolTip(), QString()); // BODY color: nothing applies

    f.type(f.selectorBox, QStringLiteral("h1"));
    // The property is still "color", which the sheet does not set for h1.
    QCOMPARE(said.last(), QString());
    f.choose(f.propertyBox, QStringLiteral("font-size"));
    const QString fromGroup = QStringLiteral("「h1, .h1」（5 行目）の指定です。");
    QCOMPARE(f.value.toolTip(), fromGroup);
    QCOMPARE(said.last(), fromGroup);

    // A typed value says nothing in the status bar; its own block is where edits go, so the tooltip goes.
    const qsizetype before = said.size();
    f.type(f.valueBox, QStringLiteral("2em"));
    // The tooltip is renewed by the deferred display, so it may lag behind the last key.
    QTRY_COMPARE(f.value.toolTip(), QString());
    QCOMPARE(said.size(), before);

    f.choose(f.propertyBox, QStringLiteral("margin-top"));
    QCOMPARE(said.last(),
             QStringLiteral("「h6, .h6, h5, .h5, h4, .h4, h3, .h3, h2, .h2, h1, .h1」（2 行目）の指定です。"));
    f.type(f.selectorBox, QStringLiteral("p"));
    // No rule in the sheet names p, so the earlier source must be withdrawn in both places.
    QCOMPARE(said.last(), QString());
    QCOMPARE(f.value.toolTip(), QString());
}

void PanelTest::clearingShowsWhatStillApplies() {
    PanelFixture& f = *f_;
    f.load(frameworkSheet + QStringLiteral("h1 {\r\n  margin-top : 8px;\r\n}\r\n"));
    f.type(f.selectorBox, QStringLiteral("h1"));
    f.choose(f.propertyBox, QStringLiteral("margin-top"));
    QCOMPARE(f.value.text(), QStringLiteral("8"));
    // The declaration is h1's own, the place where an edit goes, so there is no other source to
    // name.
    QCOMPARE(f.value.toolTip(), QString());

    f.choose(f.valueBox, QString());

    // The block held nothing but this declaration and went with it, which leaves exactly the
    // framework sheet.
    QCOMPARE(f.text.text(), frameworkSheet);
    // Removing h1's margin uncovers that of the group, "margin-top: 0". The box shows it once the
    // deferred display has run.
    QTRY_COMPARE(f.value.text(), QStringLiteral("0"));
    QVERIFY(f.value.toolTip().startsWith(QStringLiteral("「h6, .h6,")));
}

void PanelTest::aValueShownAfterEmptyingGivesWayToTheNextKey_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("property");
    // The text expected after the box is emptied and before the next key.
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("written");
    const QString group = QStringLiteral("h1, .h1 {\r\n  margin-top: 2rem;\r\n  font-size: calc(1rem + 1vw);\r\n}\r\n");
    // Emptying removes h1's own declaration; the group's then applies.
    QTest::newRow("a declaration of its own removed")
        << group + QStringLiteral("h1 {\r\n  margin-top : 8px;\r\n}\r\n") << QStringLiteral("margin-top") << group
        << QStringLiteral("4rem"); // the group's unit came back with its value
    // Nothing of h1's own to remove: the group's value comes back at once.
    QTest::newRow("the group's value") << group << QStringLiteral("font-size") << group << QStringLiteral("4px");
}

// Emptying the value box shows what still applies; the key typed next replaces it rather than adding to it.
void PanelTest::aValueShownAfterEmptyingGivesWayToTheNextKey() {
    QFETCH(QString, sheet);
    QFETCH(QString, property);
    QFETCH(QString, left);
    QFETCH(QString, written);
    PanelFixture& f = *f_;
    f.load(sheet);
    f.type(f.selectorBox, QStringLiteral("h1"));
    f.choose(f.propertyBox, property);
    f.choose(f.unitBox, QStringLiteral("px"));

    // Types nothing, but gives the focus and selects the whole value, so the Backspace that
    // follows empties the box at once.
    f.type(f.valueBox, QString());
    QTest::keyClick(f.valueBox, Qt::Key_Backspace);
    QCOMPARE(f.text.text(), left);
    // Sent without selecting anything first: the panel itself must have left the value it brought
    // back ready to be replaced.
    QTest::keyClick(f.valueBox, Qt::Key_4);

    // Added to the value shown instead, the key would give something like "24" or "42".
    QCOMPARE(f.value.text(), QStringLiteral("4"));
    QCOMPARE(f.text.text(), left + QStringLiteral("h1 {\r\n  %1 : %2;\r\n}\r\n").arg(property, written));
}

void PanelTest::elementNamesIgnoreCase() {
    PanelFixture& f = *f_;
    f.load(QStringLiteral("ul { color : red; }\r\n"));
    // The list offers "UL" where the sheet says "ul"; without matching across case the box would
    // stay empty.
    f.choose(f.selectorBox, QStringLiteral("UL"));
    f.choose(f.propertyBox, QStringLiteral("color"));
    QCOMPARE(f.value.text(), QStringLiteral("red"));

    f.type(f.valueBox, QStringLiteral("blue"));

    // Edited in place, with the sheet's spelling and its layout on one line; no second block for
    // "UL" is added.
    QCOMPARE(f.text.text(), QStringLiteral("ul { color : blue; }\r\n"));
}

void PanelTest::typedEditIsShownBeforeTheNextInput_data() {
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("shownValue");
    QTest::addColumn<QString>("text");
    const QString typed = QStringLiteral("BODY {\r\n  margin : 85px;\r\n}\r\n");
    QTest::newRow("the events handled") << QStringLiteral("events") << QStringLiteral("85") << typed;
    QTest::newRow("the focus to the value box") << QStringLiteral("focus") << QStringLiteral("85") << typed;
    // The key acts on the value the edit left, as it would had the display run at once.
    QTest::newRow("a key in the value box")
        << QStringLiteral("key") << QStringLiteral("851") << QStringLiteral("BODY {\r\n  margin : 851px;\r\n}\r\n");
}

// A key typed in the text box is shown in the panel once the events waiting are handled, and in any case before
// the user's next input in a box.
void PanelTest::typedEditIsShownBeforeTheNextInput() {
    QFETCH(QString, next);
    QFETCH(QString, shownValue);
    QFETCH(QString, text);
    PanelFixture& f = *f_;
    f.load(QStringLiteral("BODY {\r\n  margin : 8px;\r\n}\r\n"));
    f.choose(f.propertyBox, QStringLiteral("margin"));
    QCOMPARE(f.value.text(), QStringLiteral("8"));

    QTextCursor caret = f.textEdit->textCursor();
    // The widget counts a line end as one character: 6 for "BODY {", 1 for the line end, 11 for "
    // margin : " and 1 for "8" make 19.
    caret.setPosition(19); // after "8"
    f.textEdit->setTextCursor(caret);
    QTest::keyClick(f.textEdit, Qt::Key_5);
    // The key changed the text, but the boxes are refreshed later; this is the gap that the three
    // branches below close in different ways.
    QVERIFY(f.panel->isDisplayPending());

    if (next == u"events") {
        QCoreApplication::processEvents();
    } else if (next == u"focus") {
        // Moving the focus must bring the display forward, without a turn of the event loop made
        // by the test.
        f.valueBox->setFocus(Qt::TabFocusReason);
    } else {
        // Goes straight to the line edit without setting the focus, so it is the key itself that
        // must bring the display forward. End then moves behind "85", and the 1 gives "851"; on
        // the old value "8" it would give "81".
        QTest::keyClick(f.valueBox->lineEdit(), Qt::Key_End);
        QTest::keyClick(f.valueBox->lineEdit(), Qt::Key_1);
    }
    QCOMPARE(f.value.text(), shownValue);
    QCOMPARE(f.unit.text(), QStringLiteral("px"));
    QCOMPARE(f.text.text(), text);
    // A display run ahead of time must not leave a second one behind that changes the boxes later.
    QCoreApplication::processEvents();
    QVERIFY(!f.panel->isDisplayPending());
    QCOMPARE(f.value.text(), shownValue);
}

void PanelTest::keysTypedStayWhatTheUserTyped_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("keys");
    // The block added at the end of the sheet, which itself must stay as it was.
    QTest::addColumn<QString>("appended");
    // No unit is chosen here, so "20" takes "px", the first of the list. The mark is needed for
    // the new block to win over the group.
    QTest::newRow("a length over a group's !important")
        << QStringLiteral(".a, .hidden { width: 1px !important; }\r\n") << QStringLiteral(".hidden")
        << QStringLiteral("width") << QStringLiteral("20")
        << QStringLiteral(".hidden {\r\n  width : 20px !important;\r\n}\r\n");
    QTest::newRow("a colour over a group's !important")
        << QStringLiteral("h3, .x { color: red !important; }\r\n") << QStringLiteral("h3") << QStringLiteral("color")
        << QStringLiteral("blue") << QStringLiteral("h3 {\r\n  color : blue !important;\r\n}\r\n");
}

// The engine writes more than was typed ("!important", so that the edit takes effect); the value box keeps the
// keys as typed, so that each key goes on from them and not from what the engine wrote.
void PanelTest::keysTypedStayWhatTheUserTyped() {
    QFETCH(QString, sheet);
    QFETCH(QString, selector);
    QFETCH(QString, property);
    QFETCH(QString, keys);
    QFETCH(QString, appended);
    PanelFixture& f = *f_;
    f.load(sheet);
    f.type(f.selectorBox, selector);
    f.choose(f.propertyBox, property);

    // After the first key of "20" the text holds "2px !important". Copied back into the box, that
    // would make the next key land behind the mark.
    f.type(f.valueBox, keys);

    QCOMPARE(f.text.text(), sheet + appended);
    QCOMPARE(f.value.text(), keys);
    // Lets the deferred display run, which must not replace the keys by the longer value either.
    QCoreApplication::processEvents();
    QCOMPARE(f.value.text(), keys);
    QCOMPARE(f.text.text(), sheet + appended);
}

QTEST_MAIN(PanelTest)
#include "tst_panel.moc"
