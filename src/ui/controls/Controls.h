// The controls layer: thin wrappers around the real widgets that raise the program's events by its rules.
//
//  1. Click: a choice from a box's list (mouse, arrow keys, the wheel on the focused box, choosing the same item
//     again), and an item selected by the program (selectItem). A choice raises Click only.
//  2. Change: every edit of a box's or the text box's text by the user, one per keystroke or paste.
//  3. Change: a text set by the program, only when it differs from the old one, raised at once, nested inside the
//     setting call.
//  4. Clearing a list empties the text and raises nothing; adding items raises nothing, keeps the text and leaves
//     no item selected.
//
// Handlers are plain callables, set once by whoever owns the panel. Everything runs synchronously.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

class QComboBox;
class QPlainTextEdit;
class QTextDocument;
class QLabel;
class QPushButton;

namespace quorvel::ui {

class LineMap;

class ComboBox : public QObject {
    Q_OBJECT
public:
    // Takes over an editable combo box: no inline completion, no insertion on Enter, wheel only when focused.
    explicit ComboBox(QComboBox* box);
    QComboBox* widget() const { return box_; }

    QString text() const;
    void setText(const QString& text); // rule 3
    // Selects the whole text, so that the next key replaces it; raises nothing.
    void selectText();
    bool hasFocus() const;
    void selectItem(int index);        // rule 1: the text becomes the item's, then Click
    void clearList();                  // rule 4
    void addItem(const QString& item); // rule 4
    int count() const;
    QString itemText(int index) const;

    // "Shown" is the control's own state (!isHidden()), true even before the window is on screen.
    bool isShown() const;
    void setShown(bool shown);
    int width() const;
    void setWidth(int width);
    QString toolTip() const;
    void setToolTip(const QString& tip);

    std::function<void()> onClick;
    std::function<void()> onChange;
    // Before the box or its line edit takes the user's input (a key, a click, the wheel, a drop, the focus), so
    // that whatever the box is still to show is shown before the input acts on it.
    std::function<void()> onInput;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseClick();
    void raiseChange();
    QComboBox* box_;
};

// How TextBox::replaceAll puts a large text in: about `pieceSize` characters of whole lines at a time, telling
// `afterPiece` how many characters are in after each, so that the window can say how far it has come and paint;
// with `linesPerBlock` lines to a block of the document (see LineMap), which a text without colours can take.
struct TextPieces {
    std::function<void(qsizetype inserted)> afterPiece;
    qsizetype pieceSize = qsizetype(256) * 1024;
    int linesPerBlock = 1;
};

class TextBox : public QObject {
    Q_OBJECT
public:
    // Takes over a plain text edit; its keys stay the edit's own.
    explicit TextBox(QPlainTextEdit* edit);
    QPlainTextEdit* widget() const { return edit_; }

    // The exact text with CR LF line ends (no-break spaces kept). Kept up to date from the document's own change
    // reports, so reading it costs nothing.
    QString text() const { return text_; }
    // The user can only read the text; nothing writes into it then.
    bool isReadOnly() const;
    // text() as the engine reads it, without a copy; good until the text next changes.
    std::u16string_view u16Text() const {
        return {reinterpret_cast<const char16_t*>(text_.constData()), static_cast<std::size_t>(text_.size())};
    }
    // True while the Change of a new document (replaceAll) is raised; false for every edit of the text.
    bool isNewDocument() const { return newDocument_; }
    // Counts the changes of the text: two readings with the same revision saw the same text.
    unsigned revision() const { return revision_; }
    // An edit: only the changed span is replaced, in one undo step; caret and scroll are kept. Rule 3.
    // `JoinPrevious` makes it part of the undo step of the previous setText, when the document has not changed
    // in any other way since; otherwise it is a step of its own.
    enum class UndoStep { New, JoinPrevious };
    void setText(const QString& text, UndoStep step = UndoStep::New);
    // The same edit told as the span that changes: `removed` characters of text() from `position` become
    // `inserted`. Nothing is compared but the span, so an edit of a long text costs what it changes. Rule 3.
    void replaceSpan(qsizetype position, qsizetype removed, const QString& inserted, UndoStep step = UndoStep::New);
    // A new document: the whole text is replaced and the undo history cleared. Rule 3. `whileEmpty` runs once the
    // old text is gone and before the new one goes in, for changes of the view whose cost grows with the text.
    // With `afterPiece`, the text goes in a piece of whole lines at a time (see TextPieces); the Change comes
    // once, at the end.
    using Pieces = TextPieces;
    void replaceAll(const QString& text, const std::function<void()>& whileEmpty = {}, const Pieces& pieces = {});

    std::function<void()> onChange;
    // After setText changed the text: the document position where the changed span starts.
    std::function<void(int position)> onSpanReplaced;

private:
    void watchDocument();
    void readWholeText();
    void takeWholeText(const QString& text);
    void documentChanged(int position, int removed, int added);
    void textChanged();
    qsizetype textPosition(int documentPosition) const;
    struct Span {
        qsizetype position;
        qsizetype removed;
    };
    static Span differingSpan(const QString& oldText, const QString& newText);
    int documentPositionOf(qsizetype textPosition) const;
    void edit(int start, int end, const QString& inserted, bool joinPrevious);
    void finishEdit(int start);
    bool nothingChangedSinceSetText() const;
    void textChangedByQt();
    void insertWholeText(const QString& text, const Pieces& pieces);
    QPlainTextEdit* edit_;
    QTextDocument* document_ = nullptr; // the document text_ mirrors
    LineMap* lines_ = nullptr;          // its lines
    QString text_;                      // the document's text with CR LF line ends
    int documentLength_ = 0;            // the characters of the document text_ stands for (CR LF counts once)
    bool changed_ = false;              // the text changed since the last Change
    bool editing_ = false;              // our own edit: its Change is raised by the call that made it
    bool replacing_ = false;            // a new document: read whole once it is in
    bool newDocument_ = false;          // the Change being raised is a new document's
    unsigned revision_ = 0;             // counts the changes of the text
    // The document's undo steps, the text's revision and (after setText) the text itself right after the last edit.
    int undoStepsAfterSetText_ = -1;
    unsigned revisionAfterSetText_ = 0;
    QString textAfterSetText_;
};

class Label {
public:
    explicit Label(QLabel* label) : label_(label) {}
    QLabel* widget() const { return label_; }
    QString caption() const;
    void setCaption(const QString& caption); // the label sizes itself to its caption

private:
    QLabel* label_;
};

class Button : public QObject {
    Q_OBJECT
public:
    explicit Button(QPushButton* button);
    QPushButton* widget() const { return button_; }
    bool isShown() const;
    void setShown(bool shown);
    void click(); // as if the user clicked it
    std::function<void()> onClick;

private:
    QPushButton* button_;
};

} // namespace quorvel::ui
