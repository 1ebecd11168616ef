// The scripts the preview runs in the web engine's own world: they read and change the page's document, which
// that world shares, while the page's own scripts stay off. Every text handed in is embedded as a JSON string.
#pragma once

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>

namespace quorvel::ui::pageScripts {

// Run as the page's document is ready: every <link rel="stylesheet"> whose address is the local file
// `documentPath` is pointed at `sheet` instead. How many were is kept for reachedOnlyByImport.
QString pointLinksAt(const QString& documentPath, const QString& sheet);

// True when no link was pointed elsewhere but a style sheet of the page imports `documentPath`, directly or
// through other imports.
QString reachedOnlyByImport(const QString& documentPath);

// Outlines the element at `place` (the view's pixels), or takes the outline away.
QString outlineAt(QPoint place);
QString clearOutline();

// The selector of the element at `place`: "#id" when it has an id, else its element name in lower case and
// its first class ("p.note"), else its element name; "" when there is none.
QString selectorAt(QPoint place);

// The indexes, in an array, of the (property, value) pairs the browser does not accept; a trailing !important
// is not part of the value it judges.
QString rejectedDeclarations(const QList<QPair<QString, QString>>& declarations);

} // namespace quorvel::ui::pageScripts
