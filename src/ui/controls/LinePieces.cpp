#include "LinePieces.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace quorvel::ui {

namespace {

// What the document takes as the end of a block (CR LF is one).
bool endsBlock(QChar ch) {
    const char16_t code = ch.unicode();
    return code == u'\r' || code == u'\n' || code == QChar::ParagraphSeparator || code == u'\xFDD0' ||
           code == u'\xFDD1';
}

qsizetype lineEnd(QStringView text, qsizetype from) {
    const auto end = std::find_if(text.begin() + from, text.end(), endsBlock);
    return end - text.begin();
}

bool hasLongLine(QStringView text) {
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = lineEnd(text, start);
        if (end - start > LinePieces::longestPiece)
            return true;
        start = end + 1;
    }
    return false;
}

// Where the piece that starts at `from` ends, in a line that ends at `end`.
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype end) {
    const qsizetype limit = std::min(end, from + LinePieces::longestPiece);
    const qsizetype earliest = from + LinePieces::shortestPiece;
    if (earliest < limit) {
        if (const qsizetype brace = text.sliced(earliest, limit - earliest).indexOf(u'}'); brace >= 0)
            return earliest + brace + 1;
    }
    if (limit == end)
        return end;
    if (const qsizetype semicolon = text.sliced(from, limit - from).lastIndexOf(u';');
        semicolon >= 0 && from + semicolon + 1 >= earliest)
        return from + semicolon + 1;
    if (text[limit - 1].isHighSurrogate() && text[limit].isLowSurrogate())
        return limit - 1;
    return limit;
}

} // namespace

PiecedText LinePieces::cut(const QString& text) {
    PiecedText pieced;
    if (!hasLongLine(text))
        return pieced;
    pieced.shown.reserve(text.size() + text.size() / shortestPiece + 1);
    int position = 0; // in the document being made
    int block = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = lineEnd(text, start);
        const bool cutUp = end - start > longestPiece;
        for (qsizetype from = start;;) {
            const qsizetype to = cutUp ? pieceEnd(text, from, end) : end;
            pieced.shown += QStringView(text).sliced(from, to - from);
            position += static_cast<int>(to - from);
            if (to >= end)
                break;
            pieced.shown += QChar::ParagraphSeparator;
            pieced.breaks.push_back(position++);
            pieced.continuing.push_back(++block);
            from = to;
        }
        if (end == text.size())
            break;
        const bool crLf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
        pieced.shown += QStringView(text).sliced(end, crLf ? 2 : 1);
        end += crLf ? 2 : 1;
        ++position;
        ++block;
        start = end;
    }
    return pieced;
}

LinePieces::LinePieces(QTextDocument* document, const PiecedText& pieces)
    : document_(document), breaks_(pieces.breaks), continuing_(pieces.continuing) {
    delete of(document);
    setParent(document);
}

LinePieces* LinePieces::of(const QTextDocument* document) {
    return document ? document->findChild<LinePieces*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void LinePieces::documentChanged(int position, int removed, int added) {
    std::vector<int> kept;
    kept.reserve(breaks_.size());
    for (const int at : breaks_) {
        const int moved = at < position ? at : at >= position + removed ? at + added - removed : -1;
        if (moved >= 0 && document_->characterAt(moved) == QChar::ParagraphSeparator)
            kept.push_back(moved);
    }
    breaks_ = std::move(kept);
    continuing_.clear();
    for (const int at : breaks_)
        continuing_.push_back(document_->findBlock(at + 1).blockNumber());
}

DocumentLines::DocumentLines(const QTextDocument* document) : document_(document), pieces_(LinePieces::of(document)) {}

int DocumentLines::count() const {
    const int blocks = document_->blockCount();
    return pieces_ ? blocks - static_cast<int>(pieces_->continuing().size()) : blocks;
}

int DocumentLines::lineOf(const QTextBlock& block) const {
    const int number = block.blockNumber();
    if (!pieces_)
        return number;
    const auto& continuing = pieces_->continuing();
    return number -
           static_cast<int>(std::upper_bound(continuing.begin(), continuing.end(), number) - continuing.begin());
}

bool DocumentLines::startsLine(const QTextBlock& block) const {
    return !pieces_ ||
           !std::binary_search(pieces_->continuing().begin(), pieces_->continuing().end(), block.blockNumber());
}

QTextBlock DocumentLines::firstBlock(int line) const {
    if (!pieces_)
        return document_->findBlockByNumber(line);
    // The k-th continuing block (from 0) continues the line its number less k + 1 names.
    const auto& continuing = pieces_->continuing();
    std::size_t low = 0;
    std::size_t high = continuing.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (continuing[middle] - static_cast<int>(middle + 1) < line)
            low = middle + 1;
        else
            high = middle;
    }
    return document_->findBlockByNumber(line + static_cast<int>(low));
}

QTextBlock DocumentLines::nextLine(const QTextBlock& block) const {
    return pieces_ ? firstBlock(lineOf(block) + 1) : block.next();
}

QString DocumentLines::text(const QTextBlock& first) const {
    if (!pieces_)
        return first.text();
    const QTextBlock next = nextLine(first);
    const int end = next.isValid() ? next.position() - 1 : document_->characterCount() - 1;
    return plainText(first.position(), end);
}

int DocumentLines::plainPosition(int documentPosition) const {
    if (!pieces_)
        return documentPosition;
    const auto& breaks = pieces_->breaks();
    return documentPosition -
           static_cast<int>(std::lower_bound(breaks.begin(), breaks.end(), documentPosition) - breaks.begin());
}

int DocumentLines::documentPosition(int plainPosition, bool atPieceEnd) const {
    if (!pieces_)
        return plainPosition;
    // The k-th break (from 0) stands at the plain position its document position less k names.
    const auto& breaks = pieces_->breaks();
    std::size_t low = 0;
    std::size_t high = breaks.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int at = breaks[middle] - static_cast<int>(middle);
        if (at < plainPosition || (at == plainPosition && !atPieceEnd))
            low = middle + 1;
        else
            high = middle;
    }
    return plainPosition + static_cast<int>(low);
}

int DocumentLines::positionInLine(const QTextBlock& first, qsizetype offset, bool atPieceEnd) const {
    return documentPosition(plainPosition(first.position()) + static_cast<int>(offset), atPieceEnd);
}

QString DocumentLines::plainText(int from, int to) const {
    if (!pieces_) {
        QTextCursor span(const_cast<QTextDocument*>(document_));
        span.setPosition(from);
        span.setPosition(to, QTextCursor::KeepAnchor);
        return span.selectedText();
    }
    const auto& breaks = pieces_->breaks();
    auto nextBreak = std::lower_bound(breaks.begin(), breaks.end(), from);
    QString text;
    text.reserve(std::max(0, to - from));
    // A long span is cut from the document's whole text, which Qt copies in one pass; a short one block by block,
    // each block's separator a paragraph separator unless it is a break between pieces.
    if (to - from >= document_->characterCount() / 4) {
        const QString whole = document_->toRawText();
        int copied = from;
        for (; nextBreak != breaks.end() && *nextBreak < to; ++nextBreak) {
            text += QStringView(whole).sliced(copied, *nextBreak - copied);
            copied = *nextBreak + 1;
        }
        text += QStringView(whole).sliced(copied, std::max(0, to - copied));
        return text;
    }
    for (QTextBlock block = document_->findBlock(from); block.isValid(); block = block.next()) {
        const int start = block.position();
        const int separator = start + block.length() - 1;
        const int begin = std::max(from, start) - start;
        const int end = std::min(to, separator) - start;
        if (end > begin)
            text += QStringView(block.text()).sliced(begin, end - begin);
        if (separator >= to)
            break;
        nextBreak = std::lower_bound(nextBreak, breaks.end(), separator);
        if (separator >= from && (nextBreak == breaks.end() || *nextBreak != separator))
            text += QChar::ParagraphSeparator;
    }
    return text;
}

} // namespace quorvel::ui
