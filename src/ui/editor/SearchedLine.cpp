/*
 * Walks a document line by line in one of two ways, chosen by whether its lines are shown in
 * pieces. With pieces, block_ is the line's first block and lines_ supplies the text and the
 * positions; without, a block's text is cut into spans at each U+2028 and span_ tells which one is
 * current. Past either end block_ is invalid and the text empty.
 */
#include "SearchedLine.h"

#include <QTextDocument>

namespace quorvel::ui {

namespace {

// One character replaces one, so offsets in the searched text still fit the document.
QString searched(QString text) {
    text.replace(QChar::Nbsp, u' ');
    return text;
}

} // namespace

SearchedLine::SearchedLine(QTextDocument* document, int position) : lines_(document) {
    const QTextBlock block = document->findBlock(position);
    if (lines_.hasPieces()) {
        readPieces(lines_.firstBlock(lines_.lineOf(block)));
        return;
    }
    readBlock(block);
    const int offset = position - block.position();
    // In "ab", U+2028, "cd" the spans are {0, 2} and {3, 2}: offset 2, the separator, stays in the
    // first, and offset 3 moves to the second.
    while (span_ + 1 < spans_.size() && spans_[span_].start + spans_[span_].length < offset)
        ++span_;
    takeSpan();
}

int SearchedLine::position(qsizetype offset, bool atPieceEnd) const {
    if (lines_.hasPieces())
        return lines_.positionInLine(block_, offset, atPieceEnd);
    return block_.position() + spans_[span_].start + static_cast<int>(offset);
}

qsizetype SearchedLine::offsetOf(int position) const {
    if (lines_.hasPieces())
        return lines_.plainPosition(position) - lines_.plainPosition(block_.position());
    // Negative or beyond the text's length when the position lies outside this line, which callers
    // have to check.
    return position - block_.position() - spans_[span_].start;
}

void SearchedLine::next() {
    if (lines_.hasPieces()) {
        readPieces(lines_.nextLine(block_));
    } else if (span_ + 1 < spans_.size()) {
        ++span_;
        takeSpan();
    } else {
        readBlock(block_.next());
        takeSpan();
    }
}

void SearchedLine::previous() {
    if (lines_.hasPieces()) {
        const int line = lines_.lineOf(block_);
        readPieces(line == 0 ? QTextBlock() : lines_.firstBlock(line - 1));
    } else if (span_ > 0) {
        --span_;
        takeSpan();
    } else {
        readBlock(block_.previous());
        // Going backwards enters a block at its last line, while readBlock() leaves span_ at the
        // first.
        span_ = spans_.size() - 1;
        takeSpan();
    }
}

std::vector<SearchedLine::Span> SearchedLine::linesOf(const QString& blockText) {
    std::vector<Span> lines;
    qsizetype start = 0;
    for (qsizetype end = blockText.indexOf(QChar::LineSeparator); end >= 0;
         end = blockText.indexOf(QChar::LineSeparator, start)) {
        lines.push_back({static_cast<int>(start), static_cast<int>(end - start)});
        start = end + 1;
    }
    // Added even when empty, so there is at least one span: an empty block gives {0, 0}.
    lines.push_back({static_cast<int>(start), static_cast<int>(blockText.size() - start)});
    return lines;
}

void SearchedLine::readBlock(const QTextBlock& block) {
    block_ = block;
    blockText_ = block.isValid() ? searched(block.text()) : QString();
    spans_ = linesOf(blockText_);
    span_ = 0;
}

void SearchedLine::takeSpan() {
    text_ = block_.isValid() ? blockText_.mid(spans_[span_].start, spans_[span_].length) : QString();
}

void SearchedLine::readPieces(const QTextBlock& first) {
    block_ = first;
    text_ = first.isValid() ? searched(lines_.text(first)) : QString();
}

} // namespace quorvel::ui
