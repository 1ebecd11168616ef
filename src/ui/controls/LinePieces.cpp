/*
 * Keeps the piece breaks and the continuing block numbers as a child of the document, and works
 * both out anew after an edit.
 */
#include "LinePieces.h"

#include <QTextBlock>
#include <QTextDocument>

namespace quorvel::ui {

LinePieces::LinePieces(QTextDocument* document, const PiecedText& pieces)
    : document_(document), breaks_(pieces.breaks), continuing_(pieces.continuing) {
    // Must come before setParent(), or of() could find this new record.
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
        // With position 10, removed 4 and added 1, a break at 20 moves to 17 and one at 12 is
        // dropped.
        const int moved = at < position ? at : at >= position + removed ? at + added - removed : -1;
        if (moved >= 0 && document_->characterAt(moved) == QChar::ParagraphSeparator)
            kept.push_back(moved);
    }
    breaks_ = std::move(kept);
    continuing_.clear();
    for (const int at : breaks_)
        continuing_.push_back(document_->findBlock(at + 1).blockNumber());
}

} // namespace quorvel::ui
