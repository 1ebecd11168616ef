/*
 * Drives a CodeEditor in a shown window with keys, clicks and direct calls, and checks its margin,
 * decorations, indenting, focus, scrolling, repaints, copying and selecting. Qt Test runs init()
 * before and cleanup() after every test row, so a test starts with a new editor between two
 * buttons and shares nothing with the one before. A slot ending in _data fills the table that the
 * slot of the same name fetches from. Several tests run the same text once with one line to a
 * block and once packed, or shown in pieces, and expect the same answers in lines of the text.
 */
#include "ConnectionWarnings.h"
#include "PackedLines.h"
#include "ShownInPieces.h"
#include "ui/controls/DocumentLines.h"
#include "ui/editor/CodeEditor.h"
#include "ui/editor/CssHighlighter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <memory>

namespace quorvel::ui {
char* toString(const CodeEditor::NumberedRow& row) {
    return QTest::toString(
        QStringLiteral("line %1 at %2%3").arg(row.line).arg(row.top).arg(row.current ? " (current)" : ""));
}
} // namespace quorvel::ui

using quorvel::test::packed;
using quorvel::ui::CodeEditor;
using quorvel::ui::DecorationLayer;

namespace {

QString numberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(u'\n');
}

// The positions count characters of the document, with a break as one. In numberedLines() text, 0
// to 4 covers the word "line" of the first line, and 7 to 9 the first two characters of the
// second.
QTextEdit::ExtraSelection selectionAt(QTextDocument* document, int from, int to) {
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(document);
    selection.cursor.setPosition(from);
    selection.cursor.setPosition(to, QTextCursor::KeepAnchor);
    selection.format.setBackground(Qt::yellow);
    return selection;
}

// Gathers what a widget repaints.
class PaintRecorder : public QObject {
public:
    // The union of the regions of all paint events since the filter was installed, in the
    // coordinates of the watched widget.
    QRegion painted;

protected:
    // Passes the event on to the base class, which does not consume it, so the watched widget
    // still paints as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

int positionOfLine(const CodeEditor& editor, int line) {
    return editor.document()->findBlockByNumber(line - 1).position();
}

} // namespace

class CodeEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineNumbersTakeAMarginInsideThePlace();
    void marginFollowsLineCountAndFont();
    void currentLineFollowsTheCaret();
    void layersKeepEachOther();
    void tabKeys_data();
    void tabKeys();
    void indentIsOneUndoStep();
    void ctrlTabMovesTheFocusOut();
    void keyboardFocusIsReportedOnce();
    void changeOutOfViewIsScrolledInAndMarked();
    void changeInViewKeepsTheScroll();
    void bottomPanelTakesRoomInsideThePlace();
    void goToLine_data();
    void goToLine();
    void keyRepaintsTheLinesItChanges_data();
    void keyRepaintsTheLinesItChanges();
    void packedLinesAreNumberedAsLines_data();
    void packedLinesAreNumberedAsLines();
    void packedLineIsGoneToShownAndMarked_data();
    void packedLineIsGoneToShownAndMarked();
    void aLineInPiecesIsOneLine();
    void copyLeavesThePieceBreaksOut_data();
    void copyLeavesThePieceBreaksOut();
    void thirdClickSelectsTheLine_data();
    void thirdClickSelectsTheLine();

private:
    // Shows the text with the caret at the given position and returns the numbered rows of the
    // view.
    QList<CodeEditor::NumberedRow> numbersFor(const QString& text, int caret);
    // Owns the widgets below through Qt's parent chain. The plain pointers are valid from init()
    // until cleanup() and must not be deleted on their own.
    std::unique_ptr<QWidget> window_;
    QPushButton* before_ = nullptr;
    CodeEditor* editor_ = nullptr;
    QPushButton* after_ = nullptr;
};

// A check that fails here returns from init(), and Qt Test then does not run the test itself.
void CodeEditorTest::init() {
    quorvel::test::failOnConnectionWarnings();
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    before_ = new QPushButton(QStringLiteral("before"));
    editor_ = new CodeEditor;
    // Without wrapping a line takes one row, so row positions and scroll values can be compared
    // with line numbers. A test that needs wrapping turns it on itself.
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    after_ = new QPushButton(QStringLiteral("after"));
    // The layout makes the widgets children of the window in this order, so the Tab order is
    // before_, editor_, after_. The focus tests depend on it.
    layout->addWidget(before_);
    layout->addWidget(editor_);
    layout->addWidget(after_);
    window_->resize(400, 260);
    window_->show();
    window_->activateWindow();
    // Key focus is given only to widgets of the active window, so activation has to be waited for
    // before the editor can take it.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // The reason matters: a Tab reason here would use up the one report that
    // keyboardFocusIsReportedOnce() waits for.
    editor_->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(editor_->hasFocus());
}

void CodeEditorTest::cleanup() {
    // Deletes the window and with it the editor, its document and both buttons. The plain pointers
    // dangle until the next init() sets them again.
    window_.reset();
}

void CodeEditorTest::lineNumbersTakeAMarginInsideThePlace() {
    const QRect place = editor_->geometry();
    editor_->setPlainText(numberedLines(20));
    QCOMPARE(editor_->geometry(), place);
    const QRect margin = editor_->lineNumberArea()->geometry();
    QVERIFY(margin.width() > 0);
    // QRect::right() is the last column inside the rectangle, hence the + 1: the text starts right
    // beside the margin, with neither gap nor overlap. Both rectangles are in the editor's
    // coordinates.
    QCOMPARE(editor_->viewport()->geometry().left(), margin.right() + 1);
    QVERIFY(editor_->contentsRect().contains(margin));
}

// Checks the computed width and the width of the placed widget separately, since a right
// computation helps little if the margin is not laid out again. The highest number grows from one
// digit to four, then the font grows under the same 1200 lines.
void CodeEditorTest::marginFollowsLineCountAndFont() {
    editor_->setPlainText(numberedLines(5));
    const int twoDigits = editor_->lineNumberAreaWidth();
    editor_->setPlainText(numberedLines(1200));
    const int fourDigits = editor_->lineNumberAreaWidth();
    QVERIFY(fourDigits > twoDigits);
    QCOMPARE(editor_->lineNumberArea()->width(), fourDigits);

    QFont larger = editor_->font();
    larger.setPixelSize(30);
    editor_->setFont(larger);
    QVERIFY(editor_->lineNumberAreaWidth() > fourDigits);
    QCOMPARE(editor_->lineNumberArea()->width(), editor_->lineNumberAreaWidth());
}

void CodeEditorTest::currentLineFollowsTheCaret() {
    editor_->setPlainText(numberedLines(5));
    QTextCursor caret = editor_->textCursor();
    // Position 14 + 2 = 16 lies within the third line, not at its start, so the layer must find
    // the line from any column. Blocks count from 0, so it is block 2.
    caret.setPosition(positionOfLine(*editor_, 3) + 2);
    editor_->setTextCursor(caret);

    const auto current = editor_->decorations(DecorationLayer::CurrentLine);
    QCOMPARE(current.size(), 1);
    QCOMPARE(current[0].cursor.blockNumber(), 2);
    QVERIFY(current[0].format.property(QTextFormat::FullWidthSelection).toBool());
    // A background equal to the base colour would leave the current line unmarked to the eye,
    // though the selection exists.
    QVERIFY(current[0].format.background().color() != editor_->palette().color(QPalette::Base));
}

void CodeEditorTest::layersKeepEachOther() {
    editor_->setPlainText(numberedLines(5));
    // Each layer is replaced as a whole by its own call. The test then expects the merged list in
    // layer order, not in the order of the calls.
    editor_->setDecorations(DecorationLayer::FindMatches, {selectionAt(editor_->document(), 0, 4)});
    editor_->setDecorations(DecorationLayer::Rejected, {selectionAt(editor_->document(), 7, 9)});
    editor_->moveCursor(QTextCursor::End); // renews the current line's layer

    QCOMPARE(editor_->decorations(DecorationLayer::FindMatches).size(), 1);
    QCOMPARE(editor_->decorations(DecorationLayer::Rejected).size(), 1);
    const auto all = editor_->extraSelections();
    // One selection for the current line, one found match and one rejected range.
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.first().cursor.blockNumber(), 4); // the current line lies below the others
    QCOMPARE(all.last().cursor.selectionStart(), 7);

    // An empty list clears this one layer. The current line and the rejected range remain, hence
    // 2.
    editor_->setDecorations(DecorationLayer::FindMatches, {});
    QCOMPARE(editor_->extraSelections().size(), 2);
}

// Equal anchor and position mean a caret without a selection. The expected texts fix the rule: a
// plain caret gets two spaces where it stands, while a selection, even within one line, indents
// from the line start. Shift takes away up to two spaces or one tab.
void CodeEditorTest::tabKeys_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");

    // The columns are declared as int, and Qt Test checks the type of each value streamed into a
    // row, so the enum values are turned into int first.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("tab at the caret") << "a{color:red}" << 2 << 2 << int(Qt::Key_Tab) << none << "a{  color:red}";
    // Positions 5 and 18 lie inside the second line (4 to 16) and the third (from 17), so both are
    // indented although neither is selected in full.
    QTest::newRow("tab indents selected lines") << "a {\ncolor : red;\nmargin : 0;\n}" << 5 << 18 << int(Qt::Key_Tab)
                                                << none << "a {\n  color : red;\n  margin : 0;\n}";
    // Position 2 is where "y" starts. Nothing of that line is selected, so only "x" is indented.
    QTest::newRow("selection ending at a line start leaves that line")
        << "x\ny\nz" << 0 << 2 << int(Qt::Key_Tab) << none << "  x\ny\nz";
    QTest::newRow("selection inside one line indents it") << "abc" << 1 << 2 << int(Qt::Key_Tab) << none << "  abc";
    // Four, two, one and no leading spaces in one selection: the lines lose two, two, one and
    // none. A line with too few blanks must not lose text.
    QTest::newRow("shift+tab outdents two spaces")
        << "    a\n  b\n c\nd" << 0 << 12 << int(Qt::Key_Backtab) << shift << "  a\nb\nc\nd";
    QTest::newRow("shift+tab on the caret's line") << "x\n    y" << 4 << 4 << int(Qt::Key_Backtab) << shift << "x\n  y";
    // Sends Key_Tab with Shift where the rows around it send Key_Backtab: the editor has to take
    // both forms as outdenting.
    QTest::newRow("shift+tab takes a leading tab") << "\tz" << 1 << 1 << int(Qt::Key_Tab) << shift << "z";
    QTest::newRow("shift+tab without blanks changes nothing") << "z" << 0 << 0 << int(Qt::Key_Backtab) << shift << "z";
}

void CodeEditorTest::tabKeys() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);

    // One line a block, then every line in one block: the same lines indented, the same selection after.
    std::pair<int, int> selected;
    // A break counts as one position in either form, so the same anchor and position fit both
    // passes.
    for (const QString& lines : {text, packed(text, 1000)}) {
        editor_->setPlainText(lines);
        QTextCursor cursor = editor_->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor_->setTextCursor(cursor);
        QTest::keyClick(editor_, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // toPlainText() gives block breaks and line separators alike as LF, so one expected text
        // serves both passes.
        QCOMPARE(editor_->toPlainText(), expected);
        // Tab would by default be able to move the focus on; the editor has to use the key up,
        // even where an outdent changes nothing.
        QVERIFY(editor_->hasFocus());
        // The first pass stores the selection after the key, and the packed pass has to end with
        // the same one.
        const std::pair<int, int> now{editor_->textCursor().selectionStart(), editor_->textCursor().selectionEnd()};
        if (lines == text)
            selected = now;
        else
            QCOMPARE(now, selected);
    }
}

// Three lines change with each key press, yet one undo has to take back one whole press. Two
// presses followed by two undos also show that the steps are not merged into one.
void CodeEditorTest::indentIsOneUndoStep() {
    editor_->setPlainText(QStringLiteral("a\nb\nc"));
    editor_->selectAll();
    QTest::keyClick(editor_, Qt::Key_Tab);
    QCOMPARE(editor_->toPlainText(), QStringLiteral("  a\n  b\n  c"));
    QTest::keyClick(editor_, Qt::Key_Tab); // the lines stay selected
    QCOMPARE(editor_->toPlainText(), QStringLiteral("    a\n    b\n    c"));
    editor_->undo();
    QCOMPARE(editor_->toPlainText(), QStringLiteral("  a\n  b\n  c"));
    editor_->undo();
    QCOMPARE(editor_->toPlainText(), QStringLiteral("a\nb\nc"));
}

// As Tab indents, Ctrl+Tab is the way out by keyboard. The way back is tried both as Key_Backtab
// and as Key_Tab with Shift, and the unchanged text at the end shows that none of the presses
// indented as well.
void CodeEditorTest::ctrlTabMovesTheFocusOut() {
    editor_->setPlainText(QStringLiteral("abc"));
    QTest::keyClick(editor_, Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY(after_->hasFocus());
    editor_->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(editor_->hasFocus());
    QTest::keyClick(editor_, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(before_->hasFocus());
    editor_->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(editor_->hasFocus());
    QTest::keyClick(editor_, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(before_->hasFocus());
    QCOMPARE(editor_->toPlainText(), QStringLiteral("abc"));
}

void CodeEditorTest::keyboardFocusIsReportedOnce() {
    QSignalSpy reported(editor_, &CodeEditor::keyboardFocusFirstTaken);
    // The focus has to leave first, since setting it on the widget that already has it brings no
    // new focus event.
    before_->setFocus(Qt::OtherFocusReason);
    editor_->setFocus(Qt::MouseFocusReason);
    QCOMPARE(reported.size(), 0);
    before_->setFocus(Qt::OtherFocusReason);
    // Here the focus arrives through the Tab chain, with a keyboard reason, and this is what is
    // reported.
    QTest::keyClick(before_, Qt::Key_Tab);
    QTRY_VERIFY(editor_->hasFocus());
    QCOMPARE(reported.size(), 1);
    QTest::keyClick(editor_, Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY(after_->hasFocus());
    // The second arrival by keyboard, now from the other side, must leave the count at 1.
    QTest::keyClick(after_, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(editor_->hasFocus());
    QCOMPARE(reported.size(), 1);
}

void CodeEditorTest::changeOutOfViewIsScrolledInAndMarked() {
    editor_->setPlainText(numberedLines(300));
    const int target = positionOfLine(*editor_, 200);
    // Makes sure that the target starts out of view; otherwise the scroll checked below would
    // prove nothing.
    QVERIFY(!editor_->isLineVisible(target));
    const int caret = editor_->textCursor().position();
    // Made before the call, as a spy records only what is emitted after it exists.
    QSignalSpy inView(editor_, &CodeEditor::visibleBlocksChanged);

    editor_->showChangeAt(target);
    QVERIFY(editor_->isLineVisible(target));
    QVERIFY(!inView.isEmpty()); // so that the colours can come to these lines first
    QVERIFY(inView.last().at(0).toInt() <= 199 && inView.last().at(1).toInt() >= 199);
    // Showing a change scrolls the view but does not move the caret, so the user's place of typing
    // is kept.
    QCOMPARE(editor_->textCursor().position(), caret);
    const auto mark = editor_->decorations(DecorationLayer::CommitMark);
    QCOMPARE(mark.size(), 1);
    QCOMPARE(mark[0].cursor.blockNumber(), 199);
    // The mark goes away by itself. The 3000 ms are the longest wait of the test, not the time the
    // mark is shown.
    QTRY_VERIFY_WITH_TIMEOUT(editor_->decorations(DecorationLayer::CommitMark).isEmpty(), 3000);
    QCOMPARE(editor_->textCursor().position(), caret);
}

void CodeEditorTest::changeInViewKeepsTheScroll() {
    editor_->setPlainText(numberedLines(300));
    editor_->verticalScrollBar()->setValue(100);
    const int target = positionOfLine(*editor_, 103);
    QVERIFY(editor_->isLineVisible(target));
    editor_->showChangeAt(target);
    // A line already in view must be marked without any scrolling, not even to centre it.
    QCOMPARE(editor_->verticalScrollBar()->value(), 100);
    QCOMPARE(editor_->decorations(DecorationLayer::CommitMark).size(), 1);
}

void CodeEditorTest::bottomPanelTakesRoomInsideThePlace() {
    auto* panel = new QLabel(QStringLiteral("panel"));
    panel->setMinimumHeight(30);
    // Hidden before it is added, so that the height measured next is that of the editor without a
    // panel.
    panel->hide();
    editor_->addBottomPanel(panel);
    const QRect place = editor_->geometry();
    const int fullHeight = editor_->viewport()->height();

    panel->show();
    QCOMPARE(editor_->geometry(), place);
    // No event loop runs between show() and these checks, so the editor has to lay itself out
    // while the panel is being shown. The text area gives up at least the panel's minimum height.
    QVERIFY(editor_->viewport()->height() <= fullHeight - 30);
    // mapTo() requires the editor to be an ancestor of the panel, so addBottomPanel() has to put
    // the panel inside it.
    const QRect panelPlace(panel->mapTo(editor_, QPoint(0, 0)), panel->size());
    QVERIFY(editor_->rect().contains(panelPlace));
    QVERIFY(!panelPlace.intersects(editor_->viewport()->geometry()));
    QVERIFY(panel->isVisible());

    // Hiding has to give back the full height, leaving no empty strip.
    panel->hide();
    QCOMPARE(editor_->viewport()->height(), fullHeight);
}

// Lines count from 1 and blocks from 0. Numbers outside the text are clamped: 0 goes to the first
// line and 9999 to the last, block 299.
void CodeEditorTest::goToLine_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("block");
    QTest::newRow("inside") << 250 << 249;
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("beyond the end") << 9999 << 299;
    QTest::newRow("zero") << 0 << 0;
}

void CodeEditorTest::goToLine() {
    QFETCH(int, line);
    QFETCH(int, block);
    editor_->setPlainText(numberedLines(300));
    // Starts from the far end, so that going to the first line is a real move as well.
    editor_->moveCursor(QTextCursor::End);
    editor_->goToLine(line);
    QCOMPARE(editor_->textCursor().blockNumber(), block);
    QCOMPARE(editor_->textCursor().positionInBlock(), 0);
    QVERIFY(editor_->isLineVisible(editor_->textCursor().position()));
}

void CodeEditorTest::keyRepaintsTheLinesItChanges_data() {
    QTest::addColumn<bool>("atLineEnd");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("linesBelowChange");
    // The line's colours and the state it leaves change, the lines below keep theirs.
    QTest::newRow("a letter after a declaration") << true << QStringLiteral("1") << false;
    // An opened comment colours every line below it anew: all of them are repainted.
    QTest::newRow("a comment opened") << false << QStringLiteral("/*") << true;
}

void CodeEditorTest::keyRepaintsTheLinesItChanges() {
    QFETCH(bool, atLineEnd);
    QFETCH(QString, keys);
    QFETCH(bool, linesBelowChange);
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("A%1 {\n  margin : 8px;\n}\n").arg(i);
    new quorvel::ui::CssHighlighter(editor_->document()); // owned by the document
    editor_->setPlainText(text);
    // Each rule takes three blocks, so block 4 is the "margin" line of the second rule, with many
    // lines below it for a needless repaint to show.
    const QTextBlock line = editor_->document()->findBlockByNumber(4);
    QTextCursor caret(line);
    if (atLineEnd)
        caret.movePosition(QTextCursor::EndOfBlock);
    editor_->setTextCursor(caret);
    QTest::qWait(50); // every repaint of the new text done
    PaintRecorder recorder;
    // Installed after the wait, so the painting of the new text is not counted. The recorder dies
    // before the editor, and Qt then drops the filter by itself.
    editor_->viewport()->installEventFilter(&recorder);

    QTest::keyClicks(editor_, keys);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    // The highlighter's repaint may come after the one for the typed letter; this wait gathers
    // late ones too.
    QTest::qWait(20);

    // Taken after typing, in viewport coordinates like the recorded region. Its height also sets
    // the limit for a plain letter: nothing below the next line may be repainted.
    const QRect place = editor_->cursorRect(QTextCursor(line)); // the line's height, where it stands
    QVERIFY(recorder.painted.boundingRect().intersects(place));
    const int viewBottom = editor_->viewport()->rect().bottom();
    if (linesBelowChange)
        QVERIFY(recorder.painted.contains(QRect(0, place.top(), 1, viewBottom - place.top())));
    else
        QVERIFY2(recorder.painted.boundingRect().bottom() <= place.bottom() + place.height(),
                 "more than the line and the one below it repainted");
}

// The result covers the height of the viewport from its top and depends on the wrap mode, which
// has to be set before the call. Each call replaces the text, so afterwards the document is that
// of the last call.
QList<CodeEditor::NumberedRow> CodeEditorTest::numbersFor(const QString& text, int caret) {
    editor_->setPlainText(text);
    QTextCursor at(editor_->document());
    at.setPosition(caret);
    editor_->setTextCursor(at);
    return editor_->numberedRows(0, editor_->viewport()->height());
}

// The margin numbers each line of the text once, on the row where it begins, and marks the caret's, however many
// lines a block holds; a wrapped line's further rows have no number.
void CodeEditorTest::packedLinesAreNumberedAsLines_data() {
    QTest::addColumn<int>("perBlock");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("three lines a block") << 3 << false;
    QTest::newRow("all lines in one block") << 100 << false;
    QTest::newRow("three lines a block, wrapped") << 3 << true;
}

void CodeEditorTest::packedLinesAreNumberedAsLines() {
    QFETCH(int, perBlock);
    QFETCH(bool, wrapped);
    // Set before either text is shown, so the plain and the packed form wrap alike.
    editor_->setLineWrapMode(wrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << (i == 4 ? QStringLiteral("wrapped ").repeated(40) : QStringLiteral("line %1").arg(i));
    const QString text = lines.join(u'\n');
    const int caret = static_cast<int>(text.indexOf(QStringLiteral("line 5")) + 2);

    // The plain form is the reference. It goes first, so that the checks on the document below see
    // the packed form.
    const QList<CodeEditor::NumberedRow> plain = numbersFor(text, caret);
    const QList<CodeEditor::NumberedRow> packedRows = numbersFor(packed(text, perBlock), caret);
    QVERIFY(editor_->document()->blockCount() < 30);
    QCOMPARE(editor_->lineCount(), 30);
    QCOMPARE(editor_->currentLine(), 5);
    QCOMPARE(packedRows, plain);
    // The rows up to index 4 are read below, so the view has to hold them.
    QVERIFY(packedRows.size() > 5);
    for (qsizetype i = 0; i < packedRows.size(); ++i) {
        QCOMPARE(packedRows[i].line, int(i) + 1);
        QCOMPARE(packedRows[i].current, i == 4);
    }
    const int rowHeight = packedRows[1].top - packedRows[0].top;
    QCOMPARE(packedRows[4].top - packedRows[3].top > rowHeight, wrapped);
}

// Go to line, the caret's line and the mark of a change, in a document of several lines to a block.
void CodeEditorTest::packedLineIsGoneToShownAndMarked_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside a block") << 250 << 250;
    QTest::newRow("a block's first line") << 8 << 8;
    QTest::newRow("beyond the end") << 9999 << 300;
}

void CodeEditorTest::packedLineIsGoneToShownAndMarked() {
    QFETCH(int, line);
    QFETCH(int, expected);
    editor_->setPlainText(packed(numberedLines(300), 7));
    editor_->goToLine(line);
    const QTextCursor caret = editor_->textCursor();
    QCOMPARE(editor_->currentLine(), expected);
    // Reads from the caret to the next line separator within the block. It equals the whole line
    // only if the caret stands at the line's very start.
    QCOMPARE(caret.block().text().mid(caret.positionInBlock()).section(QChar::LineSeparator, 0, 0),
             QStringLiteral("line %1").arg(expected));
    QVERIFY(editor_->isLineVisible(caret.position()));
    const auto current = editor_->decorations(DecorationLayer::CurrentLine);
    QCOMPARE(current.size(), 1);
    QCOMPARE(current[0].cursor.position(), caret.position());

    // Moves the editor back to the top. The caret variable is a copy and keeps the position of the
    // line gone to.
    editor_->goToLine(1);
    const int target = caret.position() + 3;
    QCOMPARE(editor_->isLineVisible(target), expected < 10);
    editor_->showChangeAt(target);
    QVERIFY(editor_->isLineVisible(target));
    const auto mark = editor_->decorations(DecorationLayer::CommitMark);
    QCOMPARE(mark.size(), 1);
    QCOMPARE(mark[0].cursor.position(), caret.position()); // the line's start, so that its row is marked
}

namespace {

const QString longLine = QStringLiteral(".c{color:red;margin:0 auto}").repeated(600); // 16,200 characters

} // namespace

// The pieces of a long line are no lines of their own: the count, the caret's line and going to a line are in
// the text's lines.
void CodeEditorTest::aLineInPiecesIsOneLine() {
    quorvel::test::showInPieces(editor_, QStringLiteral("a {}\n") + longLine + QStringLiteral("\nb {}"));
    // Shows that the long line really was split; with three blocks the rest would test nothing
    // new.
    QVERIFY(editor_->blockCount() > 3);
    QCOMPARE(editor_->lineCount(), 3);
    QList<int> numbers; // the margin numbers each line once, on the row where it begins
    for (const CodeEditor::NumberedRow& row : editor_->numberedRows(0, editor_->viewport()->height()))
        numbers << row.line;
    QCOMPARE(numbers, (QList<int>{1, 2}));
    QTextCursor inside(editor_->document()->findBlockByNumber(editor_->blockCount() - 3));
    editor_->setTextCursor(inside);
    QCOMPARE(editor_->currentLine(), 2);
    editor_->goToLine(3);
    QCOMPARE(editor_->textCursor().block().text(), QStringLiteral("b {}"));
    QCOMPARE(editor_->currentLine(), 3);
    editor_->goToLine(2);
    QCOMPARE(editor_->textCursor().position(), 5);
    editor_->goToLine(99);
    QCOMPARE(editor_->currentLine(), 3);
}

void CodeEditorTest::copyLeavesThePieceBreaksOut_data() {
    QTest::addColumn<bool>("inPieces");
    QTest::newRow("in pieces") << true;
    QTest::newRow("whole") << false;
}

// Copied, the text is the text's own: line breaks as LF, and no break between two pieces of a line.
void CodeEditorTest::copyLeavesThePieceBreaksOut() {
    QFETCH(bool, inPieces);
    const QString text = QStringLiteral("a {}\n") + longLine + QStringLiteral("\nb {}");
    if (inPieces)
        quorvel::test::showInPieces(editor_, text);
    else
        editor_->setPlainText(text);
    // Checks that the two rows really differ: only the first has more blocks than the text has
    // lines.
    QCOMPARE(editor_->blockCount() > 3, inPieces);
    editor_->selectAll();
    editor_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // Maps positions in the text to positions in the document. They drift apart in a line shown in
    // pieces, since each break between pieces takes up a position that the text does not have.
    const quorvel::ui::DocumentLines lines(editor_->document());
    QTextCursor part(editor_->document());
    part.setPosition(lines.documentPosition(2));
    part.setPosition(lines.documentPosition(9000, true), QTextCursor::KeepAnchor);
    editor_->setTextCursor(part);
    editor_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text.mid(2, 8998));
}

// Three clicks select the line under them and its line break, however many lines its block holds, and a line
// shown in pieces whole.
void CodeEditorTest::thirdClickSelectsTheLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("perBlock"); // 0: shown read-only, its long lines in pieces
    QTest::addColumn<QString>("line"); // the one clicked, in the middle
    QTest::addColumn<int>("lineAfter");
    const QString lines = numberedLines(10);
    const QString withLongLine = QStringLiteral("a {}\n") + longLine + QStringLiteral("\nb {}");
    QTest::newRow("one line a block") << lines << 1 << QStringLiteral("line 6") << 7;
    QTest::newRow("four lines a block") << lines << 4 << QStringLiteral("line 6") << 7;
    QTest::newRow("a line in pieces") << withLongLine << 0 << longLine << 3;
}

void CodeEditorTest::thirdClickSelectsTheLine() {
    QFETCH(QString, text);
    QFETCH(int, perBlock);
    QFETCH(QString, line);
    QFETCH(int, lineAfter);
    if (perBlock == 0)
        quorvel::test::showInPieces(editor_, text);
    else
        editor_->setPlainText(packed(text, perBlock));
    // Made after the text is set, since the mapping is read from this document.
    const quorvel::ui::DocumentLines lines(editor_->document());
    QTextCursor clicked(editor_->document());
    clicked.setPosition(lines.documentPosition(static_cast<int>(text.indexOf(line) + line.size() / 2)));
    if (perBlock == 0)
        QVERIFY(!lines.startsLine(clicked.block())); // a piece after the line's first
    const QPoint place = editor_->cursorRect(clicked).center();
    // A double click with a single click at the same place straight after it counts as a triple
    // click, so nothing slow may come between the two.
    QTest::mouseDClick(editor_->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseClick(editor_->viewport(), Qt::LeftButton, {}, place);
    const QTextCursor selection = editor_->textCursor();
    // A selected break is a paragraph separator between blocks and a line separator within one.
    // Both become LF here, so one expectation fits every row.
    QCOMPARE(lines.plainText(selection.selectionStart(), selection.selectionEnd())
                 .replace(QChar::ParagraphSeparator, u'\n')
                 .replace(QChar::LineSeparator, u'\n'),
             line + u'\n');
    QCOMPARE(editor_->currentLine(), lineAfter); // the caret after the line break
}

// Widgets, focus and the clipboard need a full application object, which this macro creates.
QTEST_MAIN(CodeEditorTest)
#include "tst_codeeditor.moc"
