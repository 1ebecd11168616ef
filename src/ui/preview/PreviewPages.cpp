/*
 * Keeps one choice of page per document, in the state store under a key made from the path, or in
 * a single string while the document has no path. An empty choice means the sample page
 * throughout.
 */
#include "ui/preview/PreviewPages.h"

#include "settings/StateStore.h"

#include <QFileInfo>

namespace quorvel::ui {

PreviewPages::PreviewPages(settings::StateStore& state) : state_(state) {}

QString PreviewPages::keyFor(const QString& documentPath) {
    return QStringLiteral("preview/page/") + settings::StateStore::pathKey(documentPath);
}

QString PreviewPages::chosen(const QString& documentPath) const {
    return documentPath.isEmpty() ? unsaved_ : state_.value(keyFor(documentPath)).toString();
}

QString PreviewPages::pageFor(const QString& documentPath) const {
    const QString page = chosen(documentPath);
    // The stored choice is not erased when its file is missing, so it counts again once the file
    // is back.
    return !page.isEmpty() && QFileInfo(page).isFile() ? page : QString();
}

bool PreviewPages::choose(const QString& documentPath, const QString& page) {
    if (documentPath.isEmpty()) {
        unsaved_ = page;
        return true;
    }
    // The sample page is stored as no entry at all, which chosen reads back as an empty string.
    if (page.isEmpty())
        state_.remove(keyFor(documentPath));
    else
        state_.setValue(keyFor(documentPath), page);
    return state_.sync();
}

bool PreviewPages::documentMoved(const QString& from, const QString& to) {
    // Read before unsaved_ is cleared, or a first save would lose the choice. A named `from` keeps
    // its own entry, so both files then have the page.
    const QString page = chosen(from);
    if (from.isEmpty())
        unsaved_.clear();
    return choose(to, page);
}

} // namespace quorvel::ui
