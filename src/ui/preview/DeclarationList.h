// The declarations of a style sheet that the browser is asked about: property and value as the engine's scanner
// reads them, with where they stand.
#pragma once

#include <QList>
#include <QString>

namespace quorvel::ui {

struct ListedDeclaration {
    QString property;
    QString value;   // trimmed, !important included
    qsizetype begin; // the property's first character, in the text
    qsizetype end;   // one past the value's last character (past the ":" when the value is empty)
};

// The declarations of the style rules of `text` (at any depth: inside @media as well), in text order. Left out
// are the descriptors of at-rules such as @font-face and @page, which CSS.supports does not judge, custom
// properties (--name), which every browser accepts, and names that hold a comment or a CSS escape.
QList<ListedDeclaration> listDeclarations(const QString& text);

} // namespace quorvel::ui
