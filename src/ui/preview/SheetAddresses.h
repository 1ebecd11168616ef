// The addresses a style sheet names (url(…) and the string of an @import), made absolute for a copy of the sheet
// that lies in another folder than the sheet itself, so that the copy loads what the sheet would load.
#pragma once

#include <QString>
#include <QUrl>

namespace quorvel::ui {

// `text` with every relative address made absolute against `sheetFile`, the file: URL of the sheet's own place.
// Absolute addresses (with a scheme: http:, file:, data:, …), addresses within the page (#id), empty ones and
// ones written with CSS escapes are left as they are, and so is everything in comments and other strings. The
// new address is percent-encoded, so it fits where the old one stood, quoted or not.
QString absoluteAddresses(const QString& text, const QUrl& sheetFile);

} // namespace quorvel::ui
