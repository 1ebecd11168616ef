// The record of the breaks between the pieces of the long lines a document shows (see PiecedText), kept with the
// document. A text in pieces holds no line break inside a block: it is read-only and never put several lines to
// a block (LineMap counts its lines through DocumentLines).
#pragma once

#include "PiecedText.h"

#include <QObject>

#include <vector>

class QTextDocument;

namespace quorvel::ui {

class LinePieces : public QObject {
    Q_OBJECT
public:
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

} // namespace quorvel::ui
