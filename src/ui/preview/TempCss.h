// The style sheet file the preview page links: the editor's text as it stands, saved or not.
#pragma once

#include "fileio/TextFile.h"

#include <QString>
#include <QUrl>

namespace quorvel::ui {

// temp.css in `folder`.
QString tempCssPath(const QString& folder);

// Writes `text` (CR LF line ends already) followed by CR LF to temp.css in `folder`, whole or not at all. A code
// page 932 document whose text code page 932 holds exactly is written so; anything else is UTF-8 with a byte-order
// mark, which the engine honours over the page's own declaration and any @charset, so no character is lost.
// When the document has a file, `documentFile` is its file: URL, and the relative addresses of the text (url(…),
// @import) are written absolute against it, so temp.css loads what the document loads; the text itself is not
// changed. Returns false when the file could not be written; the old one is then left as it was.
bool writeTempCss(const QString& folder, const QString& text, fileio::Encoding documentEncoding,
                  const QUrl& documentFile = {});

} // namespace quorvel::ui
