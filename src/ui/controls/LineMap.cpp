/*
 * Turns document positions into line numbers and back, in one of two modes. While no block holds a
 * U+2028, answers come from the blocks themselves. Once one turns up, rebuild() keeps two parallel
 * vectors, the breaks in each block and each block's first line. From then on documentChanged()
 * hands every followed change to follow(), which replaces the entries of the touched blocks and
 * lets recountFrom() renumber the rest. Only beginNewText() and endNewText() go back to the first
 * mode.
 */
#include "LineMap.h"

#include "DocumentLines.h"
#include "LinePieces.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace quorvel::ui {

namespace {

int breaksInText(const QString& text) {
    return static_cast<int>(text.count(QChar::LineSeparator));
}

} // namespace

// The map is found again as a direct child of the document, so there is no registry to keep and it
// is deleted with its document.
LineMap& LineMap::of(QTextDocument* document) {
    auto* map = document->findChild<LineMap*>(QString(), Qt::FindDirectChildrenOnly);
    if (map == nullptr)
        map = new LineMap(document);
    return *map;
}

LineMap::LineMap(QTextDocument* document) : QObject(document), document_(document) {
    connect(document_, &QTextDocument::contentsChange, this, &LineMap::documentChanged);
    blockCount_ = document_->blockCount();
    // One block with a break is enough to stop the search, since rebuild() then reads all of them.
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(QChar::LineSeparator)) {
            rebuild();
            break;
        }
    }
}

// A text shown in pieces (see LinePieces) is read-only and holds no line break inside a block: its lines are its
// blocks less the pieces that continue a line.
int LineMap::lineCount() const {
    if (!inBlocks_ && LinePieces::of(document_))
        return DocumentLines(document_).count();
    return inBlocks_ ? lineCount_ : document_->blockCount();
}

int LineMap::lineAt(int position) const {
    if (position < 0 || position >= document_->characterCount())
        return -1;
    const QTextBlock block = document_->findBlock(position);
    if (!block.isValid())
        return -1;
    if (!inBlocks_)
        return DocumentLines(document_).lineOf(block);
    const auto number = static_cast<std::size_t>(block.blockNumber());
    if (number >= first_.size())
        return lineCount_ - 1; // inside an edit block whose report has not come yet
    const QString text = block.text();
    const auto inBlock = std::min<qsizetype>(position - block.position(), text.size());
    return first_[number] + static_cast<int>(std::count(text.cbegin(), text.cbegin() + inBlock, QChar::LineSeparator));
}

int LineMap::lineStart(int line) const {
    line = std::clamp(line, 0, lineCount() - 1);
    if (!inBlocks_)
        return DocumentLines(document_).firstBlock(line).position();
    const auto after = std::upper_bound(first_.cbegin(), first_.cend(), line);
    const auto blockNumber = static_cast<int>(after - first_.cbegin()) - 1;
    const QTextBlock block = document_->findBlockByNumber(blockNumber);
    const int inBlock = line - first_.at(static_cast<std::size_t>(blockNumber));
    if (inBlock == 0)
        return block.position();
    return block.position() + breaksIn(block).at(static_cast<std::size_t>(inBlock - 1));
}

std::vector<int> LineMap::breaksIn(const QTextBlock& block) {
    std::vector<int> starts;
    const QString text = block.text();
    for (qsizetype i = text.indexOf(QChar::LineSeparator); i >= 0; i = text.indexOf(QChar::LineSeparator, i + 1))
        starts.push_back(static_cast<int>(i + 1));
    return starts;
}

// The old text's lines go with it: until the new text is read, its blocks are taken as its lines.
void LineMap::beginNewText() {
    newText_ = true;
    inBlocks_ = false;
    breaks_ = {};
    first_ = {};
}

// Pass false only when no block holds a U+2028, as nothing is searched here. The block count is
// read afresh because the changes since beginNewText() were skipped.
void LineMap::endNewText(bool linesInBlocks) {
    newText_ = false;
    blockCount_ = document_->blockCount();
    if (linesInBlocks) {
        rebuild();
    } else {
        inBlocks_ = false;
        breaks_ = {};
        first_ = {};
    }
    emit lineCountChanged();
}

// Only the blocks the change reaches are read again: before them nothing changed, and the blocks after them are
// the old ones after the old span.
void LineMap::documentChanged(int position, int /*removed*/, int added) {
    if (newText_)
        return;
    const int before = blockCount_;
    blockCount_ = document_->blockCount();
    const int last = document_->characterCount() - 1;
    const QTextBlock first = document_->findBlock(std::clamp(position, 0, last));
    const QTextBlock end = document_->findBlock(std::clamp(position + std::max(added, 0), 0, last));
    if (!first.isValid() || !end.isValid()) {
        if (inBlocks_)
            rebuild();
        return;
    }
    if (inBlocks_) {
        follow(first.blockNumber(), end.blockNumber(), before);
        return;
    }
    // In this mode every block was free of breaks before the change, so only the touched ones can
    // bring the first. `end` is tested after its text is read, so it is included.
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block.text().contains(QChar::LineSeparator)) {
            rebuild();
            emit lineCountChanged();
            return;
        }
        if (block == end)
            break;
    }
    if (blockCount_ != before)
        emit lineCountChanged();
}

void LineMap::follow(int firstBlock, int lastBlock, int blockCountBefore) {
    // The last touched block under its old number. Splitting block 5 of 10 gives firstBlock 5,
    // lastBlock 6 and 11 blocks, so oldLast is 5 and one entry becomes two. Joining blocks 2 to 4
    // gives lastBlock 2 and 8 blocks, so oldLast is 4 and three entries become one.
    const int oldLast = lastBlock - (blockCount_ - blockCountBefore);
    if (oldLast < firstBlock || static_cast<std::size_t>(oldLast) >= breaks_.size()) {
        rebuild(); // numbers that do not add up: read the document whole rather than trust them
        emit lineCountChanged();
        return;
    }
    std::vector<int> counts;
    QTextBlock block = document_->findBlockByNumber(firstBlock);
    for (int number = firstBlock; number <= lastBlock && block.isValid(); ++number, block = block.next())
        counts.push_back(breaksInText(block.text()));
    const auto from = breaks_.begin() + firstBlock;
    breaks_.erase(from, breaks_.begin() + oldLast + 1);
    breaks_.insert(breaks_.begin() + firstBlock, counts.cbegin(), counts.cend());
    if (breaks_.size() != static_cast<std::size_t>(blockCount_)) {
        rebuild();
        emit lineCountChanged();
        return;
    }
    const int lines = lineCount_;
    recountFrom(static_cast<std::size_t>(firstBlock));
    // A U+2028 replaced by a block separator changes the entries but not the total, and is not
    // reported.
    if (lineCount_ != lines)
        emit lineCountChanged();
}

// Switches to kept lines and emits nothing itself.
void LineMap::rebuild() {
    inBlocks_ = true;
    blockCount_ = document_->blockCount();
    breaks_.clear();
    breaks_.reserve(static_cast<std::size_t>(blockCount_));
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next())
        breaks_.push_back(breaksInText(block.text()));
    recountFrom(0);
}

// Entries before `block` must already be right, as each is built on the one before. Breaks {2, 0,
// 1} give first lines {0, 3, 4} and 6 lines in all.
void LineMap::recountFrom(std::size_t block) {
    first_.resize(breaks_.size());
    if (first_.empty()) {
        lineCount_ = 1;
        return;
    }
    first_[0] = 0;
    for (std::size_t i = std::max<std::size_t>(block, 1); i < first_.size(); ++i)
        first_[i] = first_[i - 1] + breaks_[i - 1] + 1;
    lineCount_ = first_.back() + breaks_.back() + 1;
}

} // namespace quorvel::ui
