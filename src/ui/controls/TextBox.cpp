#include "Controls.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace quorvel::ui {

namespace {

// Every line end of text() is CR LF and stands for one character of the document, so a position in the text
// maps to the document by dropping one character per CR before it.
int documentPosition(const QString& text, qsizetype from, qsizetype to, int startPosition) {
    const auto crs = std::count(text.cbegin() + from, text.cbegin() + to, u'\r');
    return startPosition + static_cast<int>(to - from - crs);
}

} // namespace

TextBox::TextBox(QPlainTextEdit* edit) : edit_(edit) {
    last_ = text();
    connect(edit_, &QPlainTextEdit::textChanged, this, &TextBox::textChangedByQt);
}

QString TextBox::text() const {
    // A keystroke in the panel reads the text several times while nothing changes it: read it once per change.
    if (!textKnown_) {
        text_ = readText();
        textKnown_ = true;
    }
    return text_;
}

QString TextBox::readText() const {
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps every character.
    const QString raw = edit_->document()->toRawText();
    const auto isLineEnd = [](QChar ch) { return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator; };
    const auto lineEnds = std::count_if(raw.cbegin(), raw.cend(), isLineEnd);
    QString text(raw.size() + lineEnds, Qt::Uninitialized);
    QChar* out = text.data();
    for (const QChar ch : raw) {
        if (isLineEnd(ch)) {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = ch;
        }
    }
    return text;
}

void TextBox::setText(const QString& text, UndoStep step) {
    const QString old = this->text();
    if (text == old)
        return;
    const bool join = step == UndoStep::JoinPrevious && nothingChangedSinceSetText();
    int position = 0;
    {
        const QScopedValueRollback editing(editing_, true);
        position = replaceSpan(old, text, join);
    }
    undoStepsAfterSetText_ = edit_->document()->availableUndoSteps();
    textKnown_ = false;
    last_ = this->text();
    textAfterSetText_ = last_;
    if (onSpanReplaced)
        onSpanReplaced(position);
    if (onChange)
        onChange();
}

// The last undo step is still that edit's, and the text is still what it left (a highlighter's pass is no edit).
bool TextBox::nothingChangedSinceSetText() const {
    return undoStepsAfterSetText_ >= 0 && edit_->document()->availableUndoSteps() == undoStepsAfterSetText_ &&
           text() == textAfterSetText_;
}

void TextBox::replaceAll(const QString& text) {
    const QString old = this->text();
    {
        const QScopedValueRollback editing(editing_, true);
        edit_->setPlainText(text); // a new document: caret to the start, undo history cleared
    }
    undoStepsAfterSetText_ = -1;
    textKnown_ = false;
    last_ = this->text();
    if (last_ != old && onChange)
        onChange();
}

// Replaces only the span between the common start and the common end of the two texts, through a copy of the
// caret's cursor in one edit block: the user's caret and scroll position stay, and one undo step reverts it.
// Returns the document position where the span starts.
int TextBox::replaceSpan(const QString& oldText, const QString& newText, bool joinPrevious) {
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype prefix = 0;
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    if (prefix > 0 && oldText[prefix - 1] == u'\r')
        --prefix; // never split a CR LF: it is one character of the document
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && oldText[oldText.size() - suffix] == u'\n')
        --suffix;

    const qsizetype oldEnd = oldText.size() - suffix;
    const int start = documentPosition(oldText, 0, prefix, 0);
    const int end = documentPosition(oldText, prefix, oldEnd, start);

    QTextCursor cursor = edit_->textCursor();
    if (joinPrevious)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    const QString inserted = newText.mid(prefix, newText.size() - suffix - prefix);
    if (inserted.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(inserted);
    cursor.endEditBlock();
    return start;
}

void TextBox::textChangedByQt() {
    textKnown_ = false; // every change of the document passes here
    if (editing_)
        return;
    // Qt also reports a change when nothing changed (a highlighter, a format); only a new text is a Change.
    QString now = text();
    if (now == last_)
        return;
    last_ = std::move(now);
    if (onChange)
        onChange();
}

} // namespace quorvel::ui
