// RefreshPreview as the main window runs it: write temp.css beside the program, then show temp.htm from the
// same folder in the pane. The window keeps only this object and the pane.
#pragma once

#include "fileio/TextFile.h"

#include <QString>

namespace quorvel::ui {

class PreviewPane;

class Preview {
public:
    // `folder` is the program's folder, which holds temp.htm and receives temp.css.
    Preview(QString folder, PreviewPane* pane);

    // Writes `text` to temp.css and reloads the page. When temp.css cannot be written the page shown stays as it
    // was and false is returned.
    bool refresh(const QString& text, fileio::Encoding documentEncoding);

    // `commandStatus`, the status text of the command that refreshed, followed by what went wrong with the
    // preview: the last refresh could not write temp.css, or the pane is shown but has no web engine.
    QString statusText(const QString& commandStatus) const;

    QString pagePath() const;
    bool lastRefreshFailed() const { return lastWriteFailed_; }

    static QString cannotUpdateText(); // "プレビューを更新できません。（temp.css を書き込めません）"
    static QString cannotShowText(); // "プレビューを表示できません。"

private:
    QString folder_;
    PreviewPane* pane_;
    bool lastWriteFailed_ = false;
};

} // namespace quorvel::ui
