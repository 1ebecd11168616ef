// The lines of the text that a document shows, whether it shows some in pieces or not, its blocks taken as lines
// or pieces of lines (LineMap knows the lines inside blocks). A "plain" position counts the document's characters
// without the breaks between pieces (see LinePieces): the text's own position, every line end one character.
#pragma once

#include <QString>
#include <QTextBlock>

class QTextDocument;

namespace quorvel::ui {

class LinePieces;

class DocumentLines {
public:
    explicit DocumentLines(const QTextDocument* document);

    bool hasPieces() const { return pieces_ != nullptr; }
    int count() const;
    // The line (from 0) that `block` shows, or a piece of.
    int lineOf(const QTextBlock& block) const;
    bool startsLine(const QTextBlock& block) const;
    QTextBlock firstBlock(int line) const;
    // The block that starts the line after the one `block` shows.
    QTextBlock nextLine(const QTextBlock& block) const;
    // The whole line that starts at `first`, its pieces joined.
    QString text(const QTextBlock& first) const;

    int plainPosition(int documentPosition) const;
    // Where a break stands, the position `atPieceEnd` is the end of the piece before it, else the start of the
    // piece after it.
    int documentPosition(int plainPosition, bool atPieceEnd = false) const;
    // The document position of `offset` in the line that starts at `first`.
    int positionInLine(const QTextBlock& first, qsizetype offset, bool atPieceEnd = false) const;
    // The document's characters in [from, to) without the breaks between pieces.
    QString plainText(int from, int to) const;

private:
    const QTextDocument* document_;
    const LinePieces* pieces_;
};

} // namespace quorvel::ui
