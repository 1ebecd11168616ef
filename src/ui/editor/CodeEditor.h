// The style sheet's text box as a code editor: line numbers in a margin inside its place, the current line on a
// faint background, Tab and Shift+Tab to indent and outdent, panels below the text (the find bar), the brief mark
// of a line that a panel edit changed, and decorations that several features lay over the text in layers of their
// own, so that none overwrites another's. Colour values that a highlighter finds (ColorMarks) are underlined
// with a thick line in their own colour.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <array>

class QMimeData;
class QTextLine;
class QVariantAnimation;
class QVBoxLayout;

namespace quorvel::ui {

class LineMap;

// Layers of decorations, drawn in this order, each over the ones before.
enum class DecorationLayer { CurrentLine, FindMatches, CommitMark, Rejected };

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    // Replaces one layer's decorations; the other layers stay as they are.
    void setDecorations(DecorationLayer layer, const QList<QTextEdit::ExtraSelection>& selections);
    QList<QTextEdit::ExtraSelection> decorations(DecorationLayer layer) const;

    // A panel shown below the text, inside the editor's place; the editor makes room for it while it is visible.
    void addBottomPanel(QWidget* panel);

    // After an edit that did not come from typing here: brings the line of `position` into view when it is not
    // visible (the caret stays where it is) and marks it with a highlight that fades within a second.
    void showChangeAt(int position);

    // The caret to the start of `line` (1-based, clamped to the document), scrolled into view.
    void goToLine(int line);
    // The lines of the text (a block of the document may hold several, see LineMap) and the caret's, 1-based.
    int lineCount() const;
    int currentLine() const;

    // Makes the line numbers' margin wide enough for `lines` lines now, before a text of that many goes in: a
    // margin that widens as the lines arrive makes the text box lay out every line anew.
    void reserveLineNumbers(int lines);

    QWidget* lineNumberArea() const { return lineNumberArea_; }
    // The numbers the margin shows between the heights `fromY` and `toY` of the text area: each line's (1-based)
    // on the row where the line begins, and whether it is the caret's.
    struct NumberedRow {
        int line;
        int top;
        bool current;
        friend bool operator==(const NumberedRow&, const NumberedRow&) = default;
    };
    QList<NumberedRow> numberedRows(int fromY, int toY) const;
    int lineNumberAreaWidth() const;
    bool isLineVisible(int position) const;
    static constexpr int markMilliseconds = 900;

signals:
    // The text was scrolled or resized: the blocks now in view, by number (a block may hold several lines, or a
    // piece of one).
    void visibleBlocksChanged(int firstBlock, int lastBlock);

    // The first time the keyboard brings the focus here (Tab, Shift+Tab or an access key), once per editor.
    void keyboardFocusFirstTaken();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class LineNumberArea;
    void paintLineNumbers(QPaintEvent* event);
    void paintColorMarks(const QRect& area);
    void updateMargins();
    void updateLineNumberArea(const QRect& rect, int dy);
    void reportVisibleBlocks();
    void highlightCurrentLine();
    void applyDecorations();
    void indentSelectedLines();
    void outdentSelectedLines();
    int lineEnd(int line) const;
    void selectLines(int first, int last);
    QTextLine rowOf(int position) const;
    void setMarkStrength(double strength);
    QColor currentLineColor() const;
    QColor markColor() const;

    LineMap* lines_ = nullptr;
    QWidget* lineNumberArea_ = nullptr;
    QWidget* bottomArea_ = nullptr;
    QVBoxLayout* bottomLayout_ = nullptr;
    QVariantAnimation* markFade_ = nullptr;
    QTextCursor markCursor_;
    std::array<QList<QTextEdit::ExtraSelection>, 4> layers_;
    bool keyboardFocusSeen_ = false;
    int reservedLines_ = 0;
    QElapsedTimer sinceDoubleClick_; // a press soon after a double click, where it was, is a third click
    QPoint doubleClickPlace_;
    int currentLine_ = -1; // the line whose number the margin shows as the current one
};

} // namespace quorvel::ui
