// A line of many thousand characters costs the text box a pass over the whole line each time the caret is placed
// in it or the focus comes or goes: Qt measures a caret's place (`QTextLine::cursorToX`) from the character
// attributes of its whole block. A text shown read-only may therefore show its long lines in pieces, each piece a
// block of its own of at most a few thousand characters, cut after a "}" (or a ";") where there is one, so that a
// minified sheet reads about a rule a row. The text itself stays the file's: the breaks between the pieces belong
// to the document alone. LinePieces records them; DocumentLines maps positions through them and answers in the
// lines of a document that holds no line break inside a block (a text in pieces never does: it is read-only and
// never put several lines to a block; LineMap counts its lines through DocumentLines).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBlock>

#include <vector>

class QTextDocument;

namespace quorvel::ui {

// A text as the document is to show it: `shown` is the text with a paragraph separator at every break between
// two pieces of a line; `breaks` are the document positions of those separators (the document turns a CR LF into
// one character), and `continuing` the numbers of the blocks that continue the line before them.
struct PiecedText {
    QString shown;
    std::vector<int> breaks;
    std::vector<int> continuing;
};

class LinePieces : public QObject {
    Q_OBJECT
public:
    // A line is cut where it is longer than `longestPiece`; a piece ends after the first "}" once it holds
    // `shortestPiece` characters, else after its last ";", else at `longestPiece` (never inside a surrogate pair).
    static constexpr qsizetype longestPiece = 4000;
    static constexpr qsizetype shortestPiece = 120;
    static PiecedText cut(const QString& text);

    // Records the breaks of `pieces` for `document`, which shows `pieces.shown`; it lives as long as the document
    // or until it is deleted, and replaces any record the document had.
    LinePieces(QTextDocument* document, const PiecedText& pieces);
    // The record of `document`'s pieces, or null when it shows every line whole.
    static LinePieces* of(const QTextDocument* document);

    const std::vector<int>& breaks() const { return breaks_; }
    const std::vector<int>& continuing() const { return continuing_; }
    // The document changed (as QTextDocument::contentsChange tells it): the breaks inside the removed span are
    // gone, the ones after it moved.
    void documentChanged(int position, int removed, int added);

private:
    QTextDocument* document_;
    std::vector<int> breaks_;
    std::vector<int> continuing_;
};

// The lines of the text that a document shows, whether it shows some in pieces or not, its blocks taken as lines
// or pieces of lines (LineMap knows the lines inside blocks). A "plain" position counts the document's characters
// without the breaks between pieces: the text's own position, every line end one character.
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
