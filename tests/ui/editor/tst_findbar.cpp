#include "ConnectionWarnings.h"
#include "ui/editor/CodeEditor.h"
#include "ui/editor/FindBar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using quorvel::ui::CodeEditor;
using quorvel::ui::DecorationLayer;
using quorvel::ui::FindBar;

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

private:
    void setOptions(bool caseSensitive, bool word, bool regex);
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
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FindBarTest::cleanup() {
    window_.reset();
}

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
    QTest::addColumn<QList<int>>("starts"); // where the matches found one after another start

    QTest::newRow("any case, wrapping") << "Color color\nCOLOR"
                                        << "color" << false << false << false << QList<int>{0, 6, 12, 0};
    QTest::newRow("case") << "Color color\nCOLOR"
                          << "color" << true << false << false << QList<int>{6, 6};
    QTest::newRow("whole words, CSS names") << "color background-color colors\ncolor:red"
                                            << "color" << false << true << false << QList<int>{0, 30, 0};
    QTest::newRow("regular expression") << "#fff #336699 #ab #ABC"
                                        << "#[0-9a-f]{3}\\b" << false << false << true << QList<int>{0, 17, 0};
    QTest::newRow("a match never spans lines") << "a\nb"
                                               << "a\\nb" << false << false << true << QList<int>{};
    QTest::newRow("empty matches are none") << "abc"
                                            << "x*" << false << false << true << QList<int>{};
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
        QVERIFY(!bar_->findNext());
        QCOMPARE(bar_->statusText(), QStringLiteral("見つかりません"));
        QVERIFY(!editor_->textCursor().hasSelection());
        return;
    }
    QList<int> found;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        QVERIFY(bar_->findNext());
        found << editor_->textCursor().selectionStart();
    }
    QCOMPARE(found, starts);
}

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
    QCOMPARE(editor_->decorations(DecorationLayer::FindMatches).size(), 1);
    bar_->findNext();
    bar_->findNext();
    QCOMPARE(editor_->textCursor().selectionStart(), 7 + 3);
    QCOMPARE(bar_->statusText(), QStringLiteral("2 / 2001 件"));
}

void FindBarTest::countSaysWhichMatch() {
    editor_->setPlainText(QStringLiteral("p { margin: 0 }\ndiv { margin: 1px }\nmargin"));
    bar_->openFind();
    bar_->searchField()->setText(QStringLiteral("margin"));
    QTRY_COMPARE(bar_->matchCount(), 3);
    QCOMPARE(bar_->statusText(), QStringLiteral("3 件"));
    QCOMPARE(editor_->decorations(DecorationLayer::FindMatches).size(), 3);
    bar_->findNext();
    bar_->findNext();
    QCOMPARE(bar_->statusText(), QStringLiteral("2 / 3 件"));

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
    bar_->replaceField()->setText(QStringLiteral("\\1em"));
    QCOMPARE(bar_->replaceAll(), 2);
    QCOMPARE(editor_->toPlainText(), QStringLiteral("margin: 1em; padding: 12em; border: 0"));
}

void FindBarTest::invalidRegexIsSaidAndReplacesNothing() {
    const QString text = QStringLiteral("(ab) (ab");
    editor_->setPlainText(text);
    setOptions(false, true, true);
    bar_->openReplace();
    bar_->searchField()->setText(QStringLiteral("(ab"));
    bar_->replaceField()->setText(QStringLiteral("x"));
    QCOMPARE(bar_->replaceAll(), 0);
    QCOMPARE(editor_->toPlainText(), text);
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
    QVERIFY(bar_->findNext());
    QVERIFY(!bar_->replaceCurrent());
    QCOMPARE(editor_->toPlainText(), QStringLiteral("a a"));
    QCOMPARE(bar_->statusText(), QStringLiteral("読み取り専用のため置換できません"));
}

void FindBarTest::openTakesTheSelection() {
    editor_->setPlainText(QStringLiteral("h1 { margin: 0 }"));
    QTextCursor cursor = editor_->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
    bar_->openFind();
    QCOMPARE(bar_->searchField()->text(), QStringLiteral("margin"));
    QVERIFY(!bar_->isReplaceShown());
    QTest::keyClick(bar_->searchField(), Qt::Key_Return); // Return finds the next
    QCOMPARE(editor_->textCursor().selectionStart(), 5);
}

void FindBarTest::barLiesInsideTheEditorsPlace() {
    const QRect place = editor_->geometry();
    bar_->openReplace();
    QCOMPARE(editor_->geometry(), place);
    const QRect barPlace(bar_->mapTo(editor_, QPoint(0, 0)), bar_->size());
    QVERIFY(editor_->rect().contains(barPlace));
    QVERIFY(barPlace.top() >= editor_->viewport()->geometry().bottom());
}

void FindBarTest::searchFieldHasItsClearButtonWhenShown_data() {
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

QTEST_MAIN(FindBarTest)
#include "tst_findbar.moc"
