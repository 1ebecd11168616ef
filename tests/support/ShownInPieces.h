// Shows a text read-only in `editor` with its long lines in pieces, as the text box does for a new document.
#pragma once

#include "ui/controls/LinePieces.h"

#include <QPlainTextEdit>

namespace quorvel::test {

inline void showInPieces(QPlainTextEdit* editor, const QString& text) {
    editor->setReadOnly(true);
    const ui::PiecedText pieced = ui::LinePieces::cut(text);
    editor->setPlainText(pieced.breaks.empty() ? text : pieced.shown);
    if (!pieced.breaks.empty())
        new ui::LinePieces(editor->document(), pieced); // owned by the document
}

} // namespace quorvel::test
