/*
 * Drives a find and replace bar on an editor in a real, active window. A test puts text into the
 * editor, sets options and search text in the bar's own fields, calls find or replace, and reads
 * the outcome from the editor's selection, its decorations and the bar's status line. Counting may
 * go on over several turns of the event loop, so counts are often waited for. The later tests
 * check that a search gives the same result when several lines share a block or one long line is
 * shown in pieces.
 */
#include "ConnectionWarnings.h"
#include "PackedLines.h"
#include "ShownInPieces.h"
#include "ui/controls/DocumentLines.h"
#include "ui/editor/CodeEditor.h"
#include "ui/editor/FindBar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using quorvel::test::packed;
using quorvel::ui::CodeEditor;
using quorvel::ui::DecorationLayer;
using quorvel::ui::FindBar;

// Each test function and each data row gets a new window, editor and bar from init(), so no search
// text, option or undo step passes from one to the next.
class FindBarTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void findNextWraps_data();
    void findNextWraps();
    void findPreviousWraps();
    void countSaysWhichMatch();
    void matchesInAVeryLongLineAreFoundNotMarked();
    void replaceAllIsOneUndoStep();
    void replaceCurrentThenNext();
    void regexGroupsInTheReplacement();
    void invalidRegexIsSaidAndReplacesNothing();
    void escapeClosesAndGivesTheFocusBack();
    void readOnlyTextIsNotReplaced();
    void openTakesTheSelection();
    void barLiesInsideTheEditorsPlace();
    void searchFieldHasItsClearButtonWhenShown_data();
    void searchFieldHasItsClearButtonWhenShown();
    void packedLinesAreSearchedAsLines_data();
    void packedLinesAreSearchedAsLines();
    void selectionOfSeveralLinesIsNoSearchText();
    void aLineInPiecesIsSearchedWhole_data();
    void aLineInPiecesIsSearchedWhole();
    void aLongCountEndsAsAQuickOne();

private:
    // What one run of searchAll saw. The pairs are start and length of each selection in document
    // positions; text and replacedOne are the whole text after replacing all and after replacing
    // one.
    struct Searched {
        QList<QPair<int, int>> forward;
        QList<QPair<int, int>> backward;
        int count;
        int replaced;
        QString text;
        QString status;
        QString replacedOne;
    };
    Searched searchAll(const QString& text, const QString& search, bool regex, int perBlock);
    void setOptions(bool caseSensitive, bool word, bool regex);
    // Owns the editor, and through it the bar. The two plain pointers below are good only from
    // init() to cleanup().
    std::unique_ptr<QWidget> window_;
    CodeEditor* editor_ = nullptr;
    FindBar* bar_ = nullptr;
};

void FindBarTest::init() {
    quorvel::test::failOnConnectionWarnings();
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    editor_ = new CodeEditor;
    layout->addWidget(editor_);
    bar_ = new FindBar(editor_);
    window_->resize(700, 300);
    window_->show();
    window_->activateWindow();
    // The focus tests need an active window: a widget in an inactive one does not get the keyboard
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FindBarTest::cleanup() {
    window_.reset();
}

// Sets all three boxes each time, so nothing is left from an earlier call in the same test.
void FindBarTest::setOptions(bool caseSensitive, bool word, bool regex) {
    bar_->caseBox()->setChecked(caseSensitive);
    bar_->wordBox()->setChecked(word);
    bar_->regexBox()->setChecked(regex);
}

void FindBarTest::findNextWraps_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("regex");
    // The last start repeats an earlier one where the search has wrapped. An empty list means that
    // nothing may be found.
    QTest::addColumn<QList<int>>("starts"); // where the matches found one after another start

    // A line break takes one position: the first line fills 0 to 10, the break is 11, and COLOR
    // starts at 12.
    QTest::newRow("any case, wrapping") << "Color color\nCOLOR"
                                        << "color" << false << false << false << QList<int>{0, 6, 12, 0};
    QTest::newRow("case") << "Color color\nCOLOR"
                          << "color" << true << false << false << QList<int>{6, 6};
    // A hyphen belongs to the word, so background-color is no match, nor is colors; color before
    // the colon is. The first line has 29 characters and a break, which puts the second match at
    // 30.
    QTest::newRow("whole words, CSS names") << "color background-color colors\ncolor:red"
                                            << "color" << false << true << false << QList<int>{0, 30, 0};
    // #336699 fails because the third digit is followed by another and so by no word boundary, and
    // #ab is too short. #ABC matches since case is ignored.
    QTest::newRow("regular expression") << "#fff #336699 #ab #ABC"
                                        << "#[0-9a-f]{3}\\b" << false << false << true << QList<int>{0, 17, 0};
    QTest::newRow("a match never spans lines") << "a\nb"
                                               << "a\\nb" << false << false << true << QList<int>{};
    QTest::newRow("empty matches are none") << "abc"
                                            << "x*" << false << false << true << QList<int>{};
    // At 0 the expression matches only the empty text before "a", which is passed over; the first
    // real match is "qq" at 1, then "q" at 5.
    QTest::newRow("an expression that may match nothing finds what it takes")
        << "aqqb q"
        << "q*" << false << false << true << QList<int>{1, 5, 1};
    QTest::newRow("a word boundary alone is none") << "a b"
                                                   << "\\b" << false << false << true << QList<int>{};
    QTest::newRow("special characters taken as they are") << "a.b axb a.b"
                                                          << "a.b" << false << false << false << QList<int>{0, 8, 0};
}

void FindBarTest::findNextWraps() {
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, word);
    QFETCH(bool, regex);
    QFETCH(QList<int>, starts);
    editor_->setPlainText(text);
    setOptions(caseSensitive, word, regex);
    bar_->openFind();
    bar_->searchField()->setText(search);

    if (starts.isEmpty()) {
        // Besides the false result, a failed search must leave the cursor without a selection.
        QVERIFY(!bar_->findNext());
        QCOMPARE(bar_->statusText(), QStringLiteral("見つかりません"));
        QVERIFY(!editor_->textCursor().hasSelection());
        return;
    }
    // One search for each expected start, each going on from the match the last one selected.
    QList<int> found;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        QVERIFY(bar_->findNext());
        found << editor_->textCursor().selectionStart();
    }
    QCOMPARE(found, starts);
}

// The cursor is at the start, so the first step back wraps to the last match at 6; the fourth
// wraps again.
void FindBarTest::findPreviousWraps() {
    editor_->setPlainText(QStringLiteral("a1 a2 a3"));
    bar_->openFind();
    bar_->searchField()->setText(QStringLiteral("a"));
    QList<int> found;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(bar_->findPrevious());
        found << editor_->textCursor().selectionStart();
    }
    QCOMPARE(found, (QList<int>{6, 3, 0, 6}));
}

// Marking a match costs a pass over every wrapped row of its line: a line of many thousand characters keeps its
// matches counted and found, and only the other lines are marked.
void FindBarTest::matchesInAVeryLongLineAreFoundNotMarked() {
    const QString longLine = QStringLiteral(".a{margin:0}").repeated(2000); // 24,000 characters
    editor_->setPlainText(QStringLiteral("margin\n") + longLine);
    bar_->openFind();
    bar_->searchField()->setText(QStringLiteral("margin"));
    QTRY_COMPARE(bar_->matchCount(), 2001);
    // The one mark is on the short first line; the 2,000 matches in the long line are counted
    // only.
    QCOMPARE(editor_->decorations(DecorationLayer::FindMatches).size(), 1);
    bar_->findNext();
    bar_->findNext();
    // The first line and its break take 7 positions, and ".a{" another 3 before the word.
    QCOMPARE(editor_->textCursor().selectionStart(), 7 + 3);
    // Each find counts again, in slices of the event loop when the machine is slow.
    QTRY_COMPARE(bar_->statusText(), QStringLiteral("2 / 2001 件"));
}

void FindBarTest::countSaysWhichMatch() {
    editor_->setPlainText(QStringLiteral("p { margin: 0 }\ndiv { margin: 1px }\nmargin"));
    bar_->openFind();
    bar_->searchField()->setText(QStringLiteral("margin"));
    QTRY_COMPARE(bar_->matchCount(), 3);
    // Before any find the status gives the total alone; the place of the match comes in once one
    // is selected.
    QCOMPARE(bar_->statusText(), QStringLiteral("3 件"));
    QCOMPARE(editor_->decorations(DecorationLayer::FindMatches).size(), 3);
    bar_->findNext();
    bar_->findNext();
    QCOMPARE(bar_->statusText(), QStringLiteral("2 / 3 件"));

    // A cursor of the test's own changes the text without touching the bar or the editor's
    // selection, so the new count comes from the edit itself.
    QTextCursor cursor(editor_->document());
    cursor.insertText(QStringLiteral("margin "));
    QTRY_COMPARE(bar_->matchCount(), 4); // the count follows the text
}

void FindBarTest::replaceAllIsOneUndoStep() {
    editor_->setPlainText(QStringLiteral("a { color: red }\nb { color: red; background: red }"));
    bar_->openReplace();
    QVERIFY(bar_->isReplaceShown());
    bar_->searchField()->setText(QStringLiteral("red"));
    bar_->replaceField()->setText(QStringLiteral("#f00"));
    QCOMPARE(bar_->replaceAll(), 3);
    QCOMPARE(editor_->toPlainText(), QStringLiteral("a { color: #f00 }\nb { color: #f00; background: #f00 }"));
    QCOMPARE(bar_->statusText(), QStringLiteral("3 件を置換しました"));
    // setPlainText clears the undo history, so when one undo restores the text and leaves nothing
    // more to undo, the three replacements were one step.
    editor_->undo();
    QCOMPARE(editor_->toPlainText(), QStringLiteral("a { color: red }\nb { color: red; background: red }"));
    QVERIFY(!editor_->document()->isUndoAvailable());
}

void FindBarTest::replaceCurrentThenNext() {
    editor_->setPlainText(QStringLiteral("x1 x2 x3"));
    bar_->openReplace();
    bar_->searchField()->setText(QStringLiteral("x"));
    bar_->replaceField()->setText(QStringLiteral("yy"));
    QVERIFY(!bar_->replaceCurrent()); // nothing selected yet: it finds the first
    QCOMPARE(editor_->textCursor().selectionStart(), 0);
    // Now the match at 0 is selected and is replaced, and the next is selected at once. "yy" is
    // one longer than "x", so x2 has moved from 3 to 4.
    QVERIFY(bar_->replaceCurrent());
    QCOMPARE(editor_->toPlainText(), QStringLiteral("yy1 x2 x3"));
    QCOMPARE(editor_->textCursor().selectedText(), QStringLiteral("x"));
    QCOMPARE(editor_->textCursor().selectionStart(), 4);
}

void FindBarTest::regexGroupsInTheReplacement() {
    editor_->setPlainText(QStringLiteral("margin: 1px; padding: 12px; border: 0"));
    setOptions(false, false, true);
    bar_->openReplace();
    bar_->searchField()->setText(QStringLiteral("(\\d+)px"));
    // \1 stands for the captured digits: 1px becomes 1em and 12px becomes 12em. The 0 has no px
    // and stays.
    bar_->replaceField()->setText(QStringLiteral("\\1em"));
    QCOMPARE(bar_->replaceAll(), 2);
    QCOMPARE(editor_->toPlainText(), QStringLiteral("margin: 1em; padding: 12em; border: 0"));
}

void FindBarTest::invalidRegexIsSaidAndReplacesNothing() {
    // The text holds the broken expression literally, twice, so falling back to a plain search
    // would change it and be noticed.
    const QString text = QStringLiteral("(ab) (ab");
    editor_->setPlainText(text);
    // Whole words is on as well: the unclosed group has to be reported in that combination too.
    setOptions(false, true, true);
    bar_->openReplace();
    bar_->searchField()->setText(QStringLiteral("(ab"));
    bar_->replaceField()->setText(QStringLiteral("x"));
    QCOMPARE(bar_->replaceAll(), 0);
    QCOMPARE(editor_->toPlainText(), text);
    // No empty undo step may be left behind either.
    QVERIFY(!editor_->document()->isUndoAvailable());
    QVERIFY2(bar_->statusText().startsWith(QStringLiteral("正規表現が正しくありません")),
             qPrintable(bar_->statusText()));
    QVERIFY(!bar_->findNext());
    QVERIFY(bar_->statusText().startsWith(QStringLiteral("正規表現が正しくありません")));
}

void FindBarTest::escapeClosesAndGivesTheFocusBack() {
    editor_->setPlainText(QStringLiteral("abc"));
    bar_->openFind();
    QTRY_VERIFY(bar_->searchField()->hasFocus());
    bar_->searchField()->setText(QStringLiteral("b"));
    // The mark has to be there first, or the check that closing removes it would prove nothing.
    QTRY_COMPARE(editor_->decorations(DecorationLayer::FindMatches).size(), 1);
    QTest::keyClick(bar_->searchField(), Qt::Key_Escape);
    QVERIFY(bar_->isHidden());
    QTRY_VERIFY(editor_->hasFocus());
    QVERIFY(editor_->decorations(DecorationLayer::FindMatches).isEmpty());
}

void FindBarTest::readOnlyTextIsNotReplaced() {
    editor_->setPlainText(QStringLiteral("a a"));
    editor_->setReadOnly(true);
    bar_->openReplace();
    bar_->searchField()->setText(QStringLiteral("a"));
    bar_->replaceField()->setText(QStringLiteral("b"));
    QCOMPARE(bar_->replaceAll(), 0);
    // Finding still works in read-only text. It also selects a match, so the refusal of
    // replaceCurrent below is not for want of one.
    QVERIFY(bar_->findNext());
    QVERIFY(!bar_->replaceCurrent());
    QCOMPARE(editor_->toPlainText(), QStringLiteral("a a"));
    QCOMPARE(bar_->statusText(), QStringLiteral("読み取り専用のため置換できません"));
}

void FindBarTest::openTakesTheSelection() {
    editor_->setPlainText(QStringLiteral("h1 { margin: 0 }"));
    QTextCursor cursor = editor_->textCursor();
    // Positions 5 to 11 hold "margin".
    cursor.setPosition(5);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
    bar_->openFind();
    QCOMPARE(bar_->searchField()->text(), QStringLiteral("margin"));
    QVERIFY(!bar_->isReplaceShown());
    QTest::keyClick(bar_->searchField(), Qt::Key_Return); // Return finds the next
    // The word stands in the text once, so Return comes back to the match that was selected
    // already.
    QCOMPARE(editor_->textCursor().selectionStart(), 5);
}

void FindBarTest::barLiesInsideTheEditorsPlace() {
    const QRect place = editor_->geometry();
    bar_->openReplace();
    // The bar takes its room from inside the editor: the editor keeps its place in the window.
    QCOMPARE(editor_->geometry(), place);
    // Put into the editor's coordinates, so that it can be held against the editor's rect and its
    // viewport.
    const QRect barPlace(bar_->mapTo(editor_, QPoint(0, 0)), bar_->size());
    QVERIFY(editor_->rect().contains(barPlace));
    QVERIFY(barPlace.top() >= editor_->viewport()->geometry().bottom());
}

void FindBarTest::searchFieldHasItsClearButtonWhenShown_data() {
    // 0 opens the bar for finding, 1 for replacing, and 2 shows the widget directly, past both
    // open calls.
    QTest::addColumn<int>("way");
    QTest::newRow("find") << 0;
    QTest::newRow("replace") << 1;
    QTest::newRow("shown for a count") << 2;
}

// The button that empties the search text is there however the bar comes up.
void FindBarTest::searchFieldHasItsClearButtonWhenShown() {
    QFETCH(int, way);
    QVERIFY(!bar_->isVisible());
    editor_->setPlainText(QStringLiteral("color"));
    if (way == 0)
        bar_->openFind();
    else if (way == 1)
        bar_->openReplace();
    else
        bar_->show();
    QVERIFY(bar_->searchField()->isClearButtonEnabled());
}

// Runs each operation of the bar over one text, laid out with perBlock lines to a block, and
// gathers the results. A caller compares runs that differ only in perBlock, so the steps and their
// order must not depend on it.
FindBarTest::Searched FindBarTest::searchAll(const QString& text, const QString& search, bool regex, int perBlock) {
    editor_->setPlainText(packed(text, perBlock));
    setOptions(false, false, regex);
    bar_->openReplace();
    bar_->searchField()->setText(search);
    bar_->replaceField()->setText(QStringLiteral("R"));
    Searched searched{};
    // Positions can be compared between layouts because a break inside a block takes one position,
    // as the break between two blocks does.
    const auto selection = [this] {
        const QTextCursor found = editor_->textCursor();
        return QPair<int, int>(found.selectionStart(), found.selectionEnd() - found.selectionStart());
    };
    // Five steps go past the last match and wrap for the two or three matches the rows have; with
    // none the loop ends at the first failure.
    for (int i = 0; i < 5 && bar_->findNext(); ++i)
        searched.forward << selection();
    // Read before the searches backward, which set the status anew.
    searched.status = bar_->statusText();
    // From the end, the first search backward gives the last match without wrapping.
    editor_->moveCursor(QTextCursor::End);
    for (int i = 0; i < 5 && bar_->findPrevious(); ++i)
        searched.backward << selection();
    searched.count = bar_->matchCount();
    // The match before the last one replaced alone (Replace, with a match selected), then all of them.
    editor_->moveCursor(QTextCursor::End);
    // The first call selects the last match, the second the one before it.
    bar_->findPrevious();
    bar_->findPrevious();
    bar_->replaceCurrent();
    searched.replacedOne = editor_->toPlainText();
    // replaceAll has to start from the whole text again. Without a match nothing was replaced, and
    // undo has nothing to take back, since setPlainText cleared the history.
    editor_->undo();
    searched.replaced = bar_->replaceAll();
    searched.text = editor_->toPlainText();
    return searched;
}

// A match is the same, found forward or backward, counted and replaced, whether the lines are one to a block or
// several: none reaches across a line break, none is missed at a line's start or end inside a block.
void FindBarTest::packedLinesAreSearchedAsLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<int>("matches");
    QTest::newRow("plain text in every line") << "margin: 0\np { margin: 1 }\nmargin"
                                              << "margin" << false << 3;
    // The third line is indented, so its color is not at the start.
    QTest::newRow("^ at each line's start") << "color: a\ncolor: b\n  color: c"
                                            << "^color" << true << 2;
    QTest::newRow("$ at each line's end") << "a;\nb;\nc"
                                          << ";$" << true << 2;
    // The empty line gives no match, which leaves three.
    QTest::newRow(".* within its line") << "a {\nb }\n\nc"
                                        << ".+" << true << 3;
    // The space ending the first line and the one starting the third. Matches that took the breaks
    // in would also be two, but longer; the compared lengths and replaced text show the
    // difference.
    QTest::newRow("\\s+ takes no line break") << "a \nb\n c"
                                              << "\\s+" << true << 2;
    QTest::newRow("[^;]+ ends with the line") << "x:1;\ny:2;\nz"
                                              << "[^;]+" << true << 3;
    QTest::newRow("a forced break is no character of a match") << "a\nb"
                                                               << "a\\x{2028}b" << true << 0;
    // One match in each line: "q", "qq" and "q". The first two stand on either side of a break and
    // must not run together.
    QTest::newRow("q* takes only the q") << "aq\nqq b\nq"
                                         << "q*" << true << 3;
    QTest::newRow("\\b alone matches nothing") << "a b\nc"
                                               << "\\b" << true << 0;
    // The first line has a no-break space, the second a plain one, and a plain space in the search
    // text finds both.
    QTest::newRow("no-break space as a space") << "a\u00a0b\na b"
                                               << "a b" << false << 2;
}

void FindBarTest::packedLinesAreSearchedAsLines() {
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(bool, regex);
    QFETCH(int, matches);
    // One line to a block is the reference. Its count is held against the row's number first, so
    // the layouts cannot agree on a wrong one.
    const Searched plain = searchAll(text, search, regex, 1);
    QCOMPARE(plain.count, matches);
    QCOMPARE(plain.replacedOne != text, matches > 0);
    // With 2, a text of three or more lines has breaks inside blocks and between them; with 100
    // each of these texts is a single block.
    for (const int perBlock : {2, 100}) {
        const Searched inBlocks = searchAll(text, search, regex, perBlock);
        // Fewer blocks than lines shows that lines really were packed; otherwise the comparisons
        // would hold for nothing.
        QVERIFY(editor_->document()->blockCount() < text.count(u'\n') + 1);
        QCOMPARE(inBlocks.forward, plain.forward);
        QCOMPARE(inBlocks.backward, plain.backward);
        QCOMPARE(inBlocks.status, plain.status);
        QCOMPARE(inBlocks.count, plain.count);
        QCOMPARE(inBlocks.replaced, plain.replaced);
        QCOMPARE(inBlocks.text, plain.text);
        QCOMPARE(inBlocks.replacedOne, plain.replacedOne);
    }
}

// A selection that holds a line break, between blocks or inside one, is no text to search for.
void FindBarTest::selectionOfSeveralLinesIsNoSearchText() {
    editor_->setPlainText(packed(QStringLiteral("a {\n  margin : 0;\n}"), 100));
    // Stands in for an earlier search, which opening the bar must leave as it is.
    bar_->searchField()->setText(QStringLiteral("before"));
    editor_->selectAll();
    bar_->openFind();
    QCOMPARE(bar_->searchField()->text(), QStringLiteral("before"));
}

namespace {

// 27 characters a rule, 16,200 in all.
const QString rules = QStringLiteral(".c{color:red;margin:0 auto}").repeated(600); // pieces end after a "}"
const QString declarations = QStringLiteral("color:red;").repeated(2000);          // no "}": pieces end after a ";"

} // namespace

void FindBarTest::aLineInPiecesIsSearchedWhole_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("matches");
    // "auto}.c" lies over each seam between two rules, and 600 rules have 599 seams.
    QTest::newRow("next") << rules << "auto}.c" << false << false << 599;
    QTest::newRow("previous") << rules << "auto}.c" << false << true << 599;
    // An expression that may match nothing matches nothing at a break either: the break is never selected.
    QTest::newRow("q*, next") << rules << "q*" << true << false << 0;
    QTest::newRow("q*, previous") << rules << "q*" << true << true << 0;
    // A piece ends after ";" and the next begins with "c", so a word boundary falls exactly on the
    // break. It is still an empty match and must not be found.
    QTest::newRow("\\b at the breaks, next") << declarations << "\\b" << true << false << 0;
    QTest::newRow("\\b at the breaks, previous") << declarations << "\\b" << true << true << 0;
}

// A long line shown read-only in pieces is searched as the one line it is: a match across the break between two
// pieces is found, counted and selected whole, wherever the break falls in it.
void FindBarTest::aLineInPiecesIsSearchedWhole() {
    QFETCH(QString, line);
    QFETCH(QString, search);
    QFETCH(bool, regex);
    QFETCH(bool, backward);
    QFETCH(int, matches);
    // Short lines before and after the long one, so positions in it do not start at 0 and the
    // search has other lines to pass through.
    const QString text = QStringLiteral("a {}\n") + line + QStringLiteral("\nb {}");
    quorvel::test::showInPieces(editor_, text);
    // Translates between positions in the document, which count the breaks between pieces, and
    // positions in the plain text, which do not.
    const quorvel::ui::DocumentLines lines(editor_->document());
    QVERIFY(lines.hasPieces());
    setOptions(false, false, regex);
    bar_->openFind();
    bar_->searchField()->setText(search);
    QTRY_COMPARE(bar_->statusText(),
                 matches > 0 ? QStringLiteral("%1 件").arg(matches) : QStringLiteral("見つかりません"));
    QCOMPARE(bar_->matchCount(), matches);
    // Each match in pieces is marked too, unlike those in the unbroken long line of the earlier
    // test.
    QCOMPARE(editor_->decorations(DecorationLayer::FindMatches).size(), matches);
    if (matches == 0) {
        // Both directions must refuse: a selected piece break would show up here as a selection.
        QVERIFY(!(backward ? bar_->findPrevious() : bar_->findNext()));
        QVERIFY(!editor_->textCursor().hasSelection());
        return;
    }
    // Every piece of `rules` ends after a "}", so every piece break falls inside a match.
    QList<qsizetype> expected;
    // The expected places come from the plain text, without the bar. The search text can be used
    // literally because the rows with matches are not regular expressions.
    for (qsizetype at = text.indexOf(search); at >= 0; at = text.indexOf(search, at + 1))
        expected << at;
    QCOMPARE(expected.size(), matches);
    // Backward, the first step wraps from the top to the last match, so the list is walked from
    // its end.
    if (backward)
        std::reverse(expected.begin(), expected.end());
    for (const qsizetype at : std::as_const(expected)) {
        QVERIFY(backward ? bar_->findPrevious() : bar_->findNext());
        const QTextCursor found = editor_->textCursor();
        QCOMPARE(lines.plainPosition(found.selectionStart()), at);
        // The selection reaches over the piece break, yet its plain text is the search text with
        // nothing added.
        QCOMPARE(lines.plainText(found.selectionStart(), found.selectionEnd()), search);
    }
    QVERIFY(backward ? bar_->findPrevious() : bar_->findNext()); // wraps
    QCOMPARE(lines.plainPosition(editor_->textCursor().selectionStart()), expected.first());

    // The selection, across a break, is the search text of the bar opened anew.
    bar_->close();
    // Emptied so that the text can only come back from the selection. A piece break is no line
    // break, so this selection counts as search text, unlike one over several lines.
    bar_->searchField()->clear();
    bar_->openFind();
    QCOMPARE(bar_->searchField()->text(), search);
}

// A count that takes long goes on between the turns of the event loop: it ends with the same count and status,
// the note of a wrapped search kept, and an edit meanwhile starts it anew.
void FindBarTest::aLongCountEndsAsAQuickOne() {
    editor_->setPlainText(QStringLiteral("a{color:red}\n").repeated(60000) + QStringLiteral("b{color:red}"));
    // From the end nothing lies ahead, so the find below has to wrap to the first match and set
    // the note in the status.
    editor_->moveCursor(QTextCursor::End);
    bar_->openFind();
    bar_->searchField()->setText(QStringLiteral("color"));
    QVERIFY(bar_->findNext());
    QTRY_COMPARE(bar_->statusText(), QStringLiteral("1 / 60001 件（先頭から検索しました）"));

    QTextCursor cursor(editor_->document());
    // Put in at the very top, before the selected match, which thereby becomes the second of
    // 60,002. The note of the wrapped search is gone from the status after the edit.
    cursor.insertText(QStringLiteral("color "));
    QTRY_COMPARE(bar_->matchCount(), 60002);
    QTRY_COMPARE(bar_->statusText(), QStringLiteral("2 / 60002 件"));
}

QTEST_MAIN(FindBarTest)
#include "tst_findbar.moc"
