// Which page the preview shows for each document: a page of the user's, or the sample page. The choice is kept
// in State.ini by the document's path, so it survives a restart; a document without a file keeps its choice in
// memory until it gets one or another document takes its place.
#pragma once

#include <QString>

namespace quorvel::settings {
class StateStore;
}

namespace quorvel::ui {

class PreviewPages {
public:
    explicit PreviewPages(settings::StateStore& state);

    // The page chosen for the document at `documentPath` ("" for a document without a file), or "" for the
    // sample page, also when the chosen page no longer exists.
    QString pageFor(const QString& documentPath) const;

    // Chooses `page` ("" for the sample page) for the document. False when State.ini could not be written; the
    // choice holds for this run all the same.
    bool choose(const QString& documentPath, const QString& page);

    // The document has moved from `from` to `to` (saved under another name, or saved for the first time): its
    // choice goes with it.
    bool documentMoved(const QString& from, const QString& to);

    // Another document without a file has taken the place of the last one.
    void forgetUnsaved() { unsaved_.clear(); }

    static QString keyFor(const QString& documentPath);

private:
    QString chosen(const QString& documentPath) const;

    settings::StateStore& state_;
    QString unsaved_;
};

} // namespace quorvel::ui
