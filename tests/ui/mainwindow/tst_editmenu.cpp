// The main window's Edit menu, the find and go-to-line bars and the text box's code-editor behaviour, driven as
// a user would through the real window.
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "ScriptedPlatform.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

using namespace Qt::StringLiterals;
using quorvel::ui::EditCommands;

namespace {

// Everything one test needs: a folder, a scripted platform and a shown window built from both. The
// window is the last member, so it is destroyed before the platform and the folder that its
// constructor was given.
struct Fixture {
    Fixture() {
        // Written before the window is built, because the window receives the folder in its
        // constructor.
        quorvel::test::writeBytes(dir.filePath(u"Option.dat"_s),
                                  "noload\r\nE/T\r\nnoload\r\n9630\r\n4750\r\nnoload\r\n");
        window = std::make_unique<frmMain>(dir.path(), platform);
        window->show();
        window->activateWindow();
        // A widget gets the keyboard focus only in an active window, so the wait comes before any
        // test calls focus().
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
    }
    QAction* item(EditCommands::Item which) const { return window->editCommands().action(which); }
    // Polls until the focus has arrived, since it may need a few passes of the event loop. A part
    // of the widget counts too, such as the line edit inside an editable combo box.
    void focus(QWidget* widget) const {
        widget->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()));
    }
    // Replaces the whole content of the box by key events, so the box sees the same signals as
    // from a user.
    void type(QComboBox* box, const QString& keys) const {
        focus(box);
        // With everything selected the first key overwrites the old content: 24 typed over 0 gives
        // 24, not 024.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), keys);
    }
    // The text must be in the list, with the same case. Otherwise findText() gives -1 and the box
    // is left with no current entry. setCurrentIndex() does not raise activated(), which Qt keeps
    // for choices made by the user, so it is emitted by hand.
    void choose(QComboBox* box, const QString& text) const {
        box->setFocus(Qt::MouseFocusReason);
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        emit box->activated(box->currentIndex()); // as a choice from the list raises it
    }

    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    std::unique_ptr<frmMain> window;
};

// Each rule takes three lines, so ruleLines(100) fills blocks 0 to 299 and text added after it
// starts at block 300. The block numbers expected by the tests below count on this.
QString ruleLines(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += u".r%1 {\r\n  color : red;\r\n}\r\n"_s.arg(i);
    return text;
}

} // namespace

class EditMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Destroys the window before the next init(). Without it the assignment there would build the
    // new window while the old one still exists and may hold the activation.
    void cleanup() { f_.reset(); }

    void itemsAndShortcuts_data();
    void itemsAndShortcuts();
    void enabledStates();
    void clipboardItemsActOnTheFocusedField();
    void undoFromTheValueBoxUndoesTheText();
    void undoKeyWithNothingToUndoLeavesTheField();
    void findBarOpensFromAnyFieldAndEscReturns();
    void goToLine();
    void commitShowsItsLine();
    void undoOfACommitPutsTheCaretAtItsLine_data();
    void undoOfACommitPutsTheCaretAtItsLine();
    void keyboardFocusSaysHowTabWorks();

private:
    std::unique_ptr<Fixture> f_;
};

void EditMenuTest::init() {
    // Comes before the window is built, so that it is already in force while the constructor makes
    // its connections.
    quorvel::test::failOnConnectionWarnings();
    f_ = std::make_unique<Fixture>();
}

void EditMenuTest::itemsAndShortcuts_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcuts");
    // The item's enum value goes into an int column and serves the test as the position in the
    // menu, so the rows also fix the order of the items.
    const auto row = [](EditCommands::Item item, const char* name, const QString& caption, const QString& keys) {
        QTest::newRow(name) << int(item) << caption << keys;
    };
    row(EditCommands::Undo, "undo", u"元に戻す(&U)"_s, u"Ctrl+Z"_s);
    row(EditCommands::Redo, "redo", u"やり直し(&R)"_s, u"Ctrl+Y, Ctrl+Shift+Z"_s);
    row(EditCommands::Cut, "cut", u"切り取り(&T)"_s, u"Ctrl+X"_s);
    row(EditCommands::Copy, "copy", u"コピー(&C)"_s, u"Ctrl+C"_s);
    row(EditCommands::Paste, "paste", u"貼り付け(&P)"_s, u"Ctrl+V"_s);
    row(EditCommands::SelectAll, "select all", u"すべて選択(&A)"_s, u"Ctrl+A"_s);
    // An empty caption marks the separator, and the test derives the expected isSeparator() from
    // it.
    row(EditCommands::Separator, "separator", QString(), QString());
    row(EditCommands::Find, "find", u"検索(&F)..."_s, u"Ctrl+F"_s);
    row(EditCommands::FindNext, "find next", u"次を検索(&N)"_s, u"F3"_s);
    row(EditCommands::FindPrevious, "find previous", u"前を検索(&V)"_s, u"Shift+F3"_s);
    row(EditCommands::Replace, "replace", u"置換(&H)..."_s, u"Ctrl+H"_s);
    row(EditCommands::GoToLine, "go to line", u"行へ移動(&G)..."_s, u"Ctrl+G"_s);
}

void EditMenuTest::itemsAndShortcuts() {
    QFETCH(int, item);
    QFETCH(QString, caption);
    QFETCH(QString, shortcuts);
    const QList<QAction*> items = f_->window->editMenu()->actions();
    // Checked before at(), which must not be given an index past the end.
    QCOMPARE(items.size(), EditCommands::itemCount);
    QAction* action = items.at(item);
    QCOMPARE(action->isSeparator(), caption.isEmpty());
    QCOMPARE(action->text(), caption);
    QStringList keys;
    // toString() gives the portable form, the same in every language. Joining keeps the order, so
    // for Redo Ctrl+Y has to come before Ctrl+Shift+Z.
    for (const QKeySequence& key : action->shortcuts())
        keys << key.toString();
    QCOMPARE(keys.join(u", "_s), shortcuts);
}

void EditMenuTest::enabledStates() {
    Fixture& f = *f_;
    frmMain& w = *f.window;
    // The clipboard outlives a single test, and text left on it by another one could enable Paste
    // below.
    QGuiApplication::clipboard()->clear();
    f.focus(w.txtCSS());
    QVERIFY(!f.item(EditCommands::Undo)->isEnabled()); // a new document
    QVERIFY(!f.item(EditCommands::Redo)->isEnabled());
    QVERIFY(!f.item(EditCommands::Cut)->isEnabled());
    QVERIFY(!f.item(EditCommands::Copy)->isEnabled());
    QVERIFY(!f.item(EditCommands::Paste)->isEnabled());
    QVERIFY(!f.item(EditCommands::SelectAll)->isEnabled()); // nothing to select
    QVERIFY(f.item(EditCommands::Find)->isEnabled());
    QVERIFY(!f.item(EditCommands::FindNext)->isEnabled()); // nothing to find yet
    QVERIFY(f.item(EditCommands::GoToLine)->isEnabled());

    QTest::keyClicks(w.txtCSS(), u"p{}"_s);
    QVERIFY(f.item(EditCommands::Undo)->isEnabled());
    QVERIFY(f.item(EditCommands::SelectAll)->isEnabled());
    w.txtCSS()->selectAll();
    QVERIFY(f.item(EditCommands::Cut)->isEnabled());
    QVERIFY(f.item(EditCommands::Copy)->isEnabled());
    // Copying puts text on the clipboard, and that is what turns Paste on for the next check.
    f.item(EditCommands::Copy)->trigger();
    QVERIFY(f.item(EditCommands::Paste)->isEnabled());
    // This single undo has to take back all of the typed p{}, because the last check of the test
    // expects an empty text.
    f.item(EditCommands::Undo)->trigger();
    QVERIFY(f.item(EditCommands::Redo)->isEnabled());

    // The value box: its own selection; undo stays the text's.
    f.focus(w.cmbStyle(2));
    // An empty line edit has no selection, so Copy goes off. Redo stays on because it still refers
    // to the typing undone in the text.
    w.cmbStyle(2)->lineEdit()->clear();
    QVERIFY(!f.item(EditCommands::Copy)->isEnabled());
    QVERIFY(f.item(EditCommands::Redo)->isEnabled());

    // The find bar's field keeps its own undo.
    f.item(EditCommands::Find)->trigger();
    QLineEdit* search = w.findBar()->searchField();
    QTRY_VERIFY(search->hasFocus());
    search->clear();
    QVERIFY(!f.item(EditCommands::Undo)->isEnabled());
    QTest::keyClicks(search, u"p"_s);
    // The text has only a redo step left at this point, so Undo can come on only through the
    // letter typed into the field.
    QVERIFY(f.item(EditCommands::Undo)->isEnabled());
    QVERIFY(f.item(EditCommands::FindNext)->isEnabled());
    QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(search->text(), QString());
    QCOMPARE(w.textBox().text(), QString()); // the text was not touched
}

void EditMenuTest::clipboardItemsActOnTheFocusedField() {
    Fixture& f = *f_;
    frmMain& w = *f.window;
    // A selector typed here writes nothing into the text, so the text is still empty when H1 is
    // pasted and must then equal H1 exactly.
    f.type(w.cmbStyle(0), u"H1"_s);
    w.cmbStyle(0)->lineEdit()->selectAll();
    f.item(EditCommands::Copy)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"H1"_s);

    f.focus(w.txtCSS());
    f.item(EditCommands::Paste)->trigger();
    QCOMPARE(w.textBox().text(), u"H1"_s);
    f.item(EditCommands::SelectAll)->trigger();
    f.item(EditCommands::Cut)->trigger();
    QCOMPARE(w.textBox().text(), QString());
    // The cut took H1 out of the text, where the focus was. The selector box holds the same word
    // and must keep it.
    QCOMPARE(w.cmbStyle(0)->currentText(), u"H1"_s);
}

// Typing 24 and choosing a unit is one undo step, undone from the value box itself; the box then shows the
// value read back.
void EditMenuTest::undoFromTheValueBoxUndoesTheText() {
    Fixture& f = *f_;
    frmMain& w = *f.window;
    const QString before = u"BODY {\r\n  margin : 0;\r\n}\r\n"_s;
    w.textBox().replaceAll(before);
    // No selector is entered first: the box starts as BODY, which is the rule in the text above.
    f.choose(w.cmbStyle(1), u"margin"_s);
    f.choose(w.cmbStyle(3), u"px"_s);
    f.type(w.cmbStyle(2), u"24"_s);
    f.choose(w.cmbStyle(3), u"em"_s);
    QCOMPARE(w.textBox().text(), u"BODY {\r\n  margin : 24em;\r\n}\r\n"_s);

    f.focus(w.cmbStyle(2));
    QTest::keyClick(w.cmbStyle(2)->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z must give back the exact starting text, so neither the earlier choice of px nor a
    // state with 24 and the old unit may remain as a step of its own.
    QCOMPARE(w.textBox().text(), before);
    // Polled, since the box may be refreshed only after the undo has returned.
    QTRY_COMPARE(w.cmbStyle(2)->currentText(), u"0"_s);
    QTest::keyClick(w.cmbStyle(2)->lineEdit(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.textBox().text(), u"BODY {\r\n  margin : 24em;\r\n}\r\n"_s);
}

void EditMenuTest::undoKeyWithNothingToUndoLeavesTheField() {
    Fixture& f = *f_;
    frmMain& w = *f.window;
    f.type(w.cmbStyle(0), u"DIV"_s); // a selector event writes nothing
    QVERIFY(!f.item(EditCommands::Undo)->isEnabled());
    // The line edit has an undo of its own that could take back the typed DIV. The key must not
    // reach it just because the text has nothing to undo.
    QTest::keyClick(w.cmbStyle(0)->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.cmbStyle(0)->currentText(), u"DIV"_s);
    QCOMPARE(w.textBox().text(), QString());
}

void EditMenuTest::findBarOpensFromAnyFieldAndEscReturns() {
    Fixture& f = *f_;
    frmMain& w = *f.window;
    w.textBox().replaceAll(u"a { color : red; }\r\nb { color : blue; }\r\n"_s);
    // Taken before the bar opens, to show that opening it neither moves nor shrinks the text box.
    const QRect place = w.txtCSS()->geometry();
    f.focus(w.cmbStyle(2));
    QTest::keyClick(w.cmbStyle(2)->lineEdit(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(w.findBar()->searchField()->hasFocus());
    QCOMPARE(w.txtCSS()->geometry(), place);
    QTest::keyClicks(w.findBar()->searchField(), u"color"_s);
    QTest::keyClick(w.findBar()->searchField(), Qt::Key_F3);
    QCOMPARE(w.txtCSS()->textCursor().selectedText(), u"color"_s);
    // Escape leads to the text, not back to the value box from which the bar was opened.
    QTest::keyClick(w.findBar()->searchField(), Qt::Key_Escape);
    QTRY_VERIFY(w.txtCSS()->hasFocus());
    QVERIFY(w.findBar()->isHidden());

    QTest::keyClick(w.txtCSS(), Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(w.findBar()->isReplaceShown());
}

void EditMenuTest::goToLine() {
    Fixture& f = *f_;
    frmMain& w = *f.window;
    w.textBox().replaceAll(ruleLines(100));
    f.focus(w.txtCSS());
    QTest::keyClick(w.txtCSS(), Qt::Key_G, Qt::ControlModifier);
    QLineEdit* field = w.goToLineBar()->field();
    QTRY_VERIFY(field->hasFocus());
    // The caret is at the start after replaceAll(), and the prompt offers its line counted from 1.
    QCOMPARE(field->text(), u"1"_s);
    field->selectAll();
    QTest::keyClicks(field, u"250"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(w.txtCSS()->hasFocus());
    QCOMPARE(w.txtCSS()->textCursor().blockNumber(), 249);
    QCOMPARE(w.txtCSS()->textCursor().positionInBlock(), 0);
    QVERIFY(w.txtCSS()->isLineVisible(w.txtCSS()->textCursor().position()));
    QVERIFY(w.goToLineBar()->isHidden());
    QCOMPARE(w.textBox().text(), ruleLines(100)); // Return stayed in the prompt
}

void EditMenuTest::commitShowsItsLine() {
    Fixture& f = *f_;
    frmMain& w = *f.window;
    w.textBox().replaceAll(ruleLines(100) + u"P {\r\n  margin : 0;\r\n}\r\n"_s);
    // A commit may scroll the view to the changed line, but the caret must stay where it was.
    const int caret = w.txtCSS()->textCursor().position();
    f.type(w.cmbStyle(0), u"P"_s);
    f.choose(w.cmbStyle(1), u"margin"_s);
    f.type(w.cmbStyle(2), u"7"_s);
    // The 100 rules end with block 299, so P opens at block 300 and its margin stands in block
    // 301. Typing the value is enough to write it; no Return is sent.
    const QTextBlock changed = w.txtCSS()->document()->findBlockByNumber(301);
    QVERIFY(changed.text().contains(u"margin : 7"_s));
    QVERIFY(w.txtCSS()->isLineVisible(changed.position()));
    QCOMPARE(w.txtCSS()->textCursor().position(), caret);
    const auto mark = w.txtCSS()->decorations(quorvel::ui::DecorationLayer::CommitMark);
    QCOMPARE(mark.size(), 1);
    QCOMPARE(mark[0].cursor.blockNumber(), 301);
}

void EditMenuTest::undoOfACommitPutsTheCaretAtItsLine_data() {
    QTest::addColumn<QString>("lastRule");
    QTest::addColumn<int>("changedLine"); // 0-based
    QTest::newRow("a value replaced") << u"P {\r\n  margin : 0;\r\n}\r\n"_s << 301;
    QTest::newRow("a declaration inserted") << u"P {\r\n  color : red;\r\n}\r\n"_s << 301;
    // There is no P rule here, so a new one is added at the end. H1 takes blocks 300 to 302, and
    // its last line break leaves an empty block 303, where the caret belongs after the undo.
    QTest::newRow("a block appended") << u"H1 {\r\n  color : red;\r\n}\r\n"_s << 303;
}

// The caret starts at the top and the changed line is far below it: undo brings the user to what it undid.
void EditMenuTest::undoOfACommitPutsTheCaretAtItsLine() {
    QFETCH(QString, lastRule);
    QFETCH(int, changedLine);
    Fixture& f = *f_;
    frmMain& w = *f.window;
    const QString before = ruleLines(100) + lastRule;
    w.textBox().replaceAll(before);
    QCOMPARE(w.txtCSS()->textCursor().position(), 0);
    f.type(w.cmbStyle(0), u"P"_s);
    f.choose(w.cmbStyle(1), u"margin"_s);
    f.type(w.cmbStyle(2), u"7"_s);
    // Guards the rest: if nothing had been written, the later comparison with the old text would
    // pass without any undo.
    QVERIFY(w.textBox().text() != before);

    QTest::keyClick(w.cmbStyle(2)->lineEdit(), Qt::Key_Z, Qt::ControlModifier);

    QCOMPARE(w.textBox().text(), before);
    const QTextCursor caret = w.txtCSS()->textCursor();
    QCOMPARE(caret.blockNumber(), changedLine);
    QVERIFY(w.txtCSS()->isLineVisible(caret.position()));
}

void EditMenuTest::keyboardFocusSaysHowTabWorks() {
    Fixture& f = *f_;
    frmMain& w = *f.window;
    const QString hint = u"Tab で字下げ、Ctrl+Tab で次の項目へ移動します。"_s;
    // Focus given by the mouse must not bring up the hint; only arriving by keyboard does, as
    // Shift+Tab shows below.
    w.txtCSS()->setFocus(Qt::MouseFocusReason);
    QVERIFY(f.platform.status() != hint);
    f.focus(w.cmbStyle(0));
    QTest::keyClick(w.cmbStyle(0)->lineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(w.txtCSS()->hasFocus());
    QCOMPARE(f.platform.status(), hint);
    QTest::keyClick(w.txtCSS(), Qt::Key_Tab);
    // The hint holds true: Tab put two spaces into the text and did not move the focus.
    QCOMPARE(w.textBox().text(), u"  "_s);
    QVERIFY(w.txtCSS()->hasFocus());
}

QTEST_MAIN(EditMenuTest)
#include "tst_editmenu.moc"
