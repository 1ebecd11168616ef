// Shows a text read-only in `editor` as the program shows a new document: through the text box, which shows the
// long lines of a read-only text in pieces.
#pragma once

#include "ui/controls/Controls.h"

#include <QPlainTextEdit>

namespace quorvel::test {

inline void showInPieces(QPlainTextEdit* editor, const QString& text) {
    editor->setReadOnly(true);
    auto* box = editor->findChild<ui::TextBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (box == nullptr) {
        box = new ui::TextBox(editor);
        box->setParent(editor); // lives as long as the editor
    }
    box->replaceAll(text);
}

} // namespace quorvel::test
