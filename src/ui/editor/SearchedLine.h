// One line of the text as the find bar reads it: a block may hold several lines, each after a U+2028 (see
// LineMap), and a line shown in pieces spans several blocks (see LinePieces). A no-break space reads as a space,
// as in the document's own search. A line is read once; positions map between it and the document.
#pragma once

#include "ui/controls/DocumentLines.h"

#include <QString>
#include <QTextBlock>

#include <cstddef>
#include <vector>

class QTextDocument;

namespace quorvel::ui {

class SearchedLine {
public:
    // The line that `position` stands in (at a U+2028, the line it ends).
    SearchedLine(QTextDocument* document, int position);

    bool isValid() const { return block_.isValid(); }
    const QString& text() const { return text_; }
    // Where `offset` of the line stands in the document; at a break between pieces, before it `atPieceEnd`.
    int position(qsizetype offset, bool atPieceEnd = false) const;
    qsizetype offsetOf(int position) const;

    // The line after this one, or before it; invalid past the document's ends.
    void next();
    void previous();

private:
    // A line inside the block: its start in the block's text, and its length.
    struct Span {
        int start;
        int length;
    };
    static std::vector<Span> linesOf(const QString& blockText);
    void readBlock(const QTextBlock& block);
    void takeSpan();
    void readPieces(const QTextBlock& first);

    DocumentLines lines_;
    QTextBlock block_; // the line's block, or its first piece
    QString blockText_;
    std::vector<Span> spans_;
    std::size_t span_ = 0;
    QString text_;
};

} // namespace quorvel::ui
