#include "Controls.h"
#include "DocumentLines.h"
#include "LineMap.h"
#include "LinePieces.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace quorvel::ui {

namespace {

// The characters a document uses for the start and end of a frame; given as text, they become line breaks.
constexpr char16_t frameStart = u'\xFDD0';
constexpr char16_t frameEnd = u'\xFDD1';

bool isLineBreak(QChar ch) {
    return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator;
}

// The document's characters as text() has them: every line break, between blocks or inside one, becomes CR LF.
// toPlainText() would also turn no-break spaces into spaces; the raw characters keep every one.
QString withCrLf(const QString& raw) {
    const auto lineBreaks = std::count_if(raw.cbegin(), raw.cend(), isLineBreak);
    if (lineBreaks == 0)
        return raw;
    QString text(raw.size() + lineBreaks, Qt::Uninitialized);
    QChar* out = text.data();
    for (const QChar ch : raw) {
        if (isLineBreak(ch)) {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = ch;
        }
    }
    return text;
}

// The piece of the text as the document takes it with `linesPerBlock` lines to a block: every CR LF but each
// `linesPerBlock`-th becomes a line break inside the block. `lineEnds` counts the line ends of the pieces so far.
QString packed(QStringView piece, int linesPerBlock, qsizetype& lineEnds) {
    QString out(piece.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] == u'\r' && i + 1 < piece.size() && piece[i + 1] == u'\n' && ++lineEnds % linesPerBlock != 0) {
            *to++ = QChar::LineSeparator;
            ++i;
        } else {
            *to++ = piece[i];
        }
    }
    out.truncate(to - out.constData());
    return out;
}

// How many characters of `text`, from `from`, stand for `count` characters of the document (a CR LF is one), or
// -1 when the text ends first.
qsizetype spanLength(const QString& text, qsizetype from, int count) {
    qsizetype at = from;
    for (int i = 0; i < count; ++i) {
        if (at >= text.size())
            return -1;
        at += text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    }
    return at - from;
}

// Every line end of text() is CR LF and stands for one character of the document, so a position in the text
// maps to the document by dropping one character per CR before it.
int documentPosition(const QString& text, qsizetype from, qsizetype to, int startPosition) {
    const auto crs = std::count(text.cbegin() + from, text.cbegin() + to, u'\r');
    return startPosition + static_cast<int>(to - from - crs);
}

} // namespace

TextBox::TextBox(QPlainTextEdit* edit) : edit_(edit) {
    watchDocument();
    connect(edit_, &QPlainTextEdit::textChanged, this, &TextBox::textChangedByQt);
}

void TextBox::watchDocument() {
    if (document_)
        disconnect(document_, nullptr, this, nullptr);
    document_ = edit_->document();
    lines_ = &LineMap::of(document_); // follows each change before this reads it
    connect(document_, &QTextDocument::contentsChange, this, &TextBox::documentChanged);
    readWholeText();
}

// The breaks between the pieces of a long line are the document's alone: the text has none.
void TextBox::readWholeText() {
    const DocumentLines lines(document_);
    const int length = document_->characterCount() - 1;
    text_ = withCrLf(lines.hasPieces() ? lines.plainText(0, length) : document_->toRawText());
    documentLength_ = document_->characterCount() - 1; // without the separator that closes every document
}

// After a new document: the text it was given is text() already, unless the document changed a line break or a
// character of its own structure on the way in; then the document is read back.
void TextBox::takeWholeText(const QString& text) {
    qsizetype lineEnds = 0;
    const qsizetype size = text.size();
    const QChar* chars = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t ch = chars[i].unicode();
        if (ch == u'\r' && i + 1 < size && chars[i + 1] == u'\n') {
            ++lineEnds;
            ++i;
        } else if (ch == u'\r' || ch == u'\n' || isLineBreak(QChar(ch)) || ch == frameStart || ch == frameEnd) {
            readWholeText();
            return;
        }
    }
    const LinePieces* pieces = LinePieces::of(document_);
    const auto breaks = static_cast<qsizetype>(pieces ? pieces->breaks().size() : 0);
    if (document_->characterCount() - 1 != size - lineEnds + breaks) {
        readWholeText();
        return;
    }
    text_ = text;
    documentLength_ = static_cast<int>(size - lineEnds + breaks);
}

// Applies one change of the document to text_: only the changed span is read, so an edit costs what it changed.
void TextBox::documentChanged(int position, int removed, int added) {
    if (replacing_)
        return;
    const int length = document_->characterCount() - 1;
    // A change that reaches the document's end may count its closing separator in both numbers.
    removed = std::min(removed, documentLength_ - position);
    added = std::min(added, length - position);
    if (LinePieces* pieces = LinePieces::of(document_)) {
        // A text shown in pieces is read-only: only a program edits it, seldom. Reading it whole is sure.
        pieces->documentChanged(position, removed, added);
        const QString before = text_;
        readWholeText();
        if (text_ != before)
            textChanged();
        return;
    }
    const qsizetype start = position >= 0 && removed >= 0 && added >= 0 ? textPosition(position) : -1;
    const qsizetype oldLength = start >= 0 ? spanLength(text_, start, removed) : -1;
    if (oldLength < 0 || documentLength_ - removed + added != length) {
        // Numbers that do not add up: read the document whole rather than trust them.
        const QString before = text_;
        readWholeText();
        if (text_ != before)
            textChanged();
        return;
    }

    QTextCursor span(document_);
    span.setPosition(position);
    span.setPosition(position + added, QTextCursor::KeepAnchor);
    const QString inserted = withCrLf(span.selectedText());
    documentLength_ = length;
    // A change of formats alone (a highlighter's pass) leaves the text as it was.
    if (QStringView(text_).sliced(start, oldLength) != inserted) {
        text_.replace(start, oldLength, inserted);
        textChanged();
    }
}

void TextBox::textChanged() {
    changed_ = true;
    ++revision_;
}

// Where a position of the document stands in text_: one character more for every line break before it, one less
// for every break between the pieces of a line.
qsizetype TextBox::textPosition(int documentPosition) const {
    const int line = lines_->lineAt(documentPosition);
    return line < 0 ? -1 : DocumentLines(document_).plainPosition(documentPosition) + qsizetype(line);
}

bool TextBox::isReadOnly() const {
    return edit_->isReadOnly();
}

void TextBox::setText(const QString& text, UndoStep step) {
    if (text == text_)
        return;
    const bool join = step == UndoStep::JoinPrevious && nothingChangedSinceSetText();
    const Span span = differingSpan(text_, text);
    const int plainStart = documentPosition(text_, 0, span.position, 0);
    const int plainEnd = documentPosition(text_, span.position, span.position + span.removed, plainStart);
    const DocumentLines lines(document_);
    const int start = lines.documentPosition(plainStart);
    const int end = std::max(start, lines.documentPosition(plainEnd, true));
    edit(start, end, text.mid(span.position, text.size() - (text_.size() - span.removed)), join);
    textAfterSetText_ = text; // the caller's string, so that text_ stays the only owner of its own
    finishEdit(start);
}

void TextBox::replaceSpan(qsizetype position, qsizetype removed, const QString& inserted, UndoStep step) {
    position = std::clamp<qsizetype>(position, 0, text_.size());
    removed = std::clamp<qsizetype>(removed, 0, text_.size() - position);
    // A CR LF is one character of the document: a span never starts or ends between its two halves.
    QString replacement = inserted;
    if (position > 0 && position < text_.size() && text_[position - 1] == u'\r' && text_[position] == u'\n') {
        --position;
        ++removed;
        replacement.prepend(u'\r');
    }
    const qsizetype end = position + removed;
    if (end > 0 && end < text_.size() && text_[end - 1] == u'\r' && text_[end] == u'\n') {
        ++removed;
        replacement.append(u'\n');
    }
    if (QStringView(text_).sliced(position, removed) == replacement)
        return;
    const bool join = step == UndoStep::JoinPrevious && nothingChangedSinceSetText();
    const int start = documentPositionOf(position);
    edit(start, std::max(start, documentPositionOf(position + removed)), replacement, join);
    textAfterSetText_.clear(); // not kept: a copy of the whole text is what this call is spared
    finishEdit(start);
}

// The span between the common start and the common end of the two texts, never splitting a CR LF.
TextBox::Span TextBox::differingSpan(const QString& oldText, const QString& newText) {
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype prefix = 0;
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    if (prefix > 0 && oldText[prefix - 1] == u'\r')
        --prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && oldText[oldText.size() - suffix] == u'\n')
        --suffix;
    return {prefix, oldText.size() - suffix - prefix};
}

// The document position of a position in text_ that is not inside a CR LF. Line n begins n characters later in
// text_ than in the document without the breaks between pieces (one LF more per line end before it), so the line
// is found by bisection.
int TextBox::documentPositionOf(qsizetype textPosition) const {
    const DocumentLines lines(document_);
    int low = 0;
    int high = lines_->lineCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (lines.plainPosition(lines_->lineStart(middle)) + middle <= textPosition)
            low = middle;
        else
            high = middle - 1;
    }
    return lines.documentPosition(static_cast<int>(textPosition - low));
}

// Replaces [start, end) of the document in one edit block through a cursor of its own: the user's caret and
// scroll position stay, and one undo step reverts it (or the previous setText's step with it). An undo puts the
// caret where the edit block's cursor stood when the block began, so that cursor starts at the edit: undoing a
// change made from the panel shows the change, not the place the caret had then.
//
// A text shown in pieces keeps no undo step: an undo would bring back breaks between pieces that the record of
// the pieces has let go, and they would become line breaks of the text.
void TextBox::edit(int start, int end, const QString& inserted, bool joinPrevious) {
    const QScopedValueRollback editing(editing_, true);
    const bool undo = document_->isUndoRedoEnabled();
    if (LinePieces::of(document_))
        document_->setUndoRedoEnabled(false);
    QTextCursor cursor(document_);
    cursor.setPosition(start);
    if (joinPrevious)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    if (inserted.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(inserted);
    cursor.endEditBlock();
    document_->setUndoRedoEnabled(undo);
}

void TextBox::finishEdit(int start) {
    changed_ = false;
    undoStepsAfterSetText_ = document_->availableUndoSteps();
    revisionAfterSetText_ = revision_;
    if (onSpanReplaced)
        onSpanReplaced(start);
    if (onChange)
        onChange();
}

// The last undo step is still that edit's, and the text is still what it left (a highlighter's pass is no edit;
// an undo and its redo leave the text as setText left it).
bool TextBox::nothingChangedSinceSetText() const {
    return undoStepsAfterSetText_ >= 0 && document_->availableUndoSteps() == undoStepsAfterSetText_ &&
           (revision_ == revisionAfterSetText_ || (!textAfterSetText_.isNull() && text_ == textAfterSetText_));
}

void TextBox::replaceAll(const QString& text, const std::function<void()>& whileEmpty, const Pieces& pieces) {
    const QString old = text_;
    const bool packing = pieces.linesPerBlock > 1;
    {
        const QScopedValueRollback editing(editing_, true);
        const QScopedValueRollback replacing(replacing_, true);
        lines_->beginNewText();
        delete LinePieces::of(document_);
        edit_->clear(); // a new document: caret to the start, undo history cleared
        if (whileEmpty)
            whileEmpty();
        insertWholeText(text, pieces);
    }
    takeWholeText(text);
    lines_->endNewText(packing || text.contains(QChar::LineSeparator));
    changed_ = false;
    ++revision_;
    undoStepsAfterSetText_ = -1;
    textAfterSetText_.clear();
    if (text_ != old && onChange) {
        const QScopedValueRollback newDocument(newDocument_, true);
        onChange();
    }
}

// What setPlainText does, without its second pass that sets the default format on every line once more, and
// without an undo record of the insertion. A piece ends after a LF or a break between the pieces of a long line,
// so that no CR LF is cut in two. A text shown read-only shows its long lines in pieces (see PiecedText).
void TextBox::insertWholeText(const QString& text, const Pieces& pieces) {
    QTextDocument* document = edit_->document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    const bool packing = pieces.linesPerBlock > 1;
    const PiecedText pieced = edit_->isReadOnly() && !packing ? PiecedText::cut(text) : PiecedText{};
    if (!pieced.breaks.empty())
        new LinePieces(document, pieced); // the document's child, known before the first piece is painted
    const QString& shown = pieced.breaks.empty() ? text : pieced.shown;
    if (!pieces.afterPiece && !packing) {
        end.insertText(shown);
    } else {
        const auto isBreak = [](QChar ch) { return ch == u'\n' || ch == QChar::ParagraphSeparator; };
        qsizetype lineEnds = 0;
        for (qsizetype at = 0; at < shown.size();) {
            const qsizetype from = std::min(shown.size(), at + std::max<qsizetype>(1, pieces.pieceSize)) - 1;
            const qsizetype next = std::find_if(shown.cbegin() + from, shown.cend(), isBreak) - shown.cbegin();
            const qsizetype to = std::min(shown.size(), next + 1);
            const QStringView piece = QStringView(shown).sliced(at, to - at);
            end.insertText(packing ? packed(piece, pieces.linesPerBlock, lineEnds) : piece.toString());
            at = to;
            if (pieces.afterPiece)
                pieces.afterPiece(std::min(at, text.size()));
        }
    }
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    edit_->setTextCursor(QTextCursor(document)); // the caret, moved along by the insertion, back to the start
}

void TextBox::textChangedByQt() {
    if (document_ != edit_->document()) {
        const QString before = text_;
        watchDocument(); // the edit was given another document
        if (text_ != before)
            textChanged();
    }
    // Qt also reports a change when nothing changed (a highlighter, a format); only a new text is a Change.
    if (editing_ || !changed_)
        return;
    changed_ = false;
    if (onChange)
        onChange();
}

} // namespace quorvel::ui
