/*
 * Maps between a document's blocks and the text lines they stand for, where one line may be split
 * over several blocks. Two ascending lists from LinePieces drive it: the numbers of the blocks
 * that continue a line, and the positions of the separators between pieces. Going from document to
 * text subtracts the entries passed; going back finds by binary search how many to add. Without
 * pieces, blocks and lines are the same.
 */
#include "DocumentLines.h"

#include "LinePieces.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace quorvel::ui {

DocumentLines::DocumentLines(const QTextDocument* document) : document_(document), pieces_(LinePieces::of(document)) {}

int DocumentLines::count() const {
    const int blocks = document_->blockCount();
    return pieces_ ? blocks - static_cast<int>(pieces_->continuing().size()) : blocks;
}

// The upper bound counts the block itself, so a continuing block gets its line's number: with 2
// and 3 continuing, block 3 gives 3 - 2 = 1 and block 4 gives 2.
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
    // A line ends before the separator in front of the next one; the last ends before the closing
    // separator that Qt counts in characterCount().
    const int end = next.isValid() ? next.position() - 1 : document_->characterCount() - 1;
    return plainText(first.position(), end);
}

// A break at 5 makes positions 5 and 6 both plain 5, as only breaks before the position count.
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
        // With a break at 5, plain 5 is two places: `atPieceEnd` stops before the break and gives
        // 5, otherwise it is passed and gives 6, the next piece's start.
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
        // Offsets in the raw text equal document positions, so a break at 5 cuts the span from 3
        // to 8 into characters 3-4 and 6-7.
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
        // `to` is exclusive, so a separator standing on it is left out.
        if (separator >= to)
            break;
        nextBreak = std::lower_bound(nextBreak, breaks.end(), separator);
        if (separator >= from && (nextBreak == breaks.end() || *nextBreak != separator))
            text += QChar::ParagraphSeparator;
    }
    return text;
}

} // namespace quorvel::ui
