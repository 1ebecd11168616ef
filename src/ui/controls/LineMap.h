// Where the lines of the text stand in the document that shows it. A block of the document is not always one
// line: every block separator is a line break of the text, and so is every U+2028 inside a block (a forced line
// break), which a large text is given for most of its line ends, several lines to a block, since each block costs
// the document many times the memory of a short line. The open refuses or escapes a U+2028 found in a file, so
// inside the document one is always a line break the program or the user (Shift+Return) put there. A text shown
// read-only may show a long line in pieces, blocks of its own (see LinePieces): the separator between two pieces
// is no line break.
//
// A line of the text is counted from 0; its place is a document position. While no block holds a second line,
// lines are block numbers and nothing is kept; otherwise the first line of every block is kept, updated from the
// document's own change reports, so that each answer costs a bisection and a look into one block.
#pragma once

#include <QObject>

#include <vector>

class QTextBlock;
class QTextDocument;

namespace quorvel::ui {

class LineMap : public QObject {
    Q_OBJECT
public:
    // The map of `document`, made on first use and kept with the document. It follows the document's changes
    // from then on: make it before anything that reads it while the document reports a change.
    static LineMap& of(QTextDocument* document);

    int lineCount() const;
    // The line that `position` stands in: how many line breaks come before it. -1 for a position outside.
    int lineAt(int position) const;
    // The position where `line` begins, `line` clamped to the document's lines.
    int lineStart(int line) const;
    // Some block holds more than one line.
    bool hasLinesInBlocks() const { return inBlocks_; }

    // Where the lines after the first begin inside `block`: the positions in the block just after each U+2028.
    static std::vector<int> breaksIn(const QTextBlock& block);

    // While a whole new text goes in, the changes are not followed and the old lines are forgotten (the blocks
    // are the lines meanwhile); `linesInBlocks` then says whether the new text has blocks of several lines (it is
    // read once) or none (nothing is kept).
    void beginNewText();
    void endNewText(bool linesInBlocks);

signals:
    void lineCountChanged();

private:
    explicit LineMap(QTextDocument* document);
    void documentChanged(int position, int removed, int added);
    void follow(int firstBlock, int lastBlock, int blockCountBefore);
    void rebuild();
    void recountFrom(std::size_t block);

    QTextDocument* document_;
    bool inBlocks_ = false;   // the lines below are kept
    bool newText_ = false;    // a new text is going in
    std::vector<int> breaks_; // per block: its U+2028
    std::vector<int> first_;  // per block: its first line
    int lineCount_ = 1;       // while kept
    int blockCount_ = 1;      // the document's blocks after its last change
};

} // namespace quorvel::ui
