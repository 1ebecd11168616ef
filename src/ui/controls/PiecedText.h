// A line of many thousand characters costs the text box a pass over the whole line each time the caret is placed
// in it or the focus comes or goes: Qt measures a caret's place (`QTextLine::cursorToX`) from the character
// attributes of its whole block. A text shown read-only may therefore show its long lines in pieces, each piece a
// block of its own of at most a few thousand characters, cut after a "}" (or a ";") where there is one, so that a
// minified sheet reads about a rule a row. The text itself stays the file's: the breaks between the pieces belong
// to the document alone (LinePieces records them, DocumentLines maps positions through them).
#pragma once

#include <QString>

#include <vector>

namespace quorvel::ui {

// A text as the document is to show it: `shown` is the text with a paragraph separator at every break between
// two pieces of a line; `breaks` are the document positions of those separators (the document turns a CR LF into
// one character), and `continuing` the numbers of the blocks that continue the line before them.
struct PiecedText {
    QString shown;
    std::vector<int> breaks;
    std::vector<int> continuing;

    // A line is cut where it is longer than `longestPiece`; a piece ends after the first "}" once it holds
    // `shortestPiece` characters, else after its last ";", else at `longestPiece` (never inside a surrogate pair).
    // A text with no line that long gives no breaks and no `shown` text: it is shown as it is.
    static constexpr qsizetype longestPiece = 4000;
    static constexpr qsizetype shortestPiece = 120;
    static PiecedText cut(const QString& text);
};

} // namespace quorvel::ui
