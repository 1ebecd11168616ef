// RefreshPreview as the main window runs it: write temp.css beside the program, then show the page, the sample
// temp.htm from the same folder or a page of the user's own, in the pane. The window keeps only this object and
// the pane.
#pragma once

#include "fileio/TextFile.h"

#include <QObject>
#include <QString>

namespace quorvel::ui {

class PreviewPane;

class Preview : public QObject {
    Q_OBJECT

public:
    // `folder` is the program's folder, which holds temp.htm and receives temp.css.
    Preview(QString folder, PreviewPane* pane);

    // The document's file, "" for a document without one. The text's relative addresses lead where they lead
    // from the file's folder, and the links of a page of the user's to the file show the text.
    void setDocumentFile(const QString& path);
    // The page to show: an HTML file of the user's, or "" for the sample page. Both take effect at the next
    // refresh.
    void setPage(const QString& htmlPath);
    QString page() const { return page_; }

    // Writes `text` to temp.css and reloads the page. When temp.css cannot be written the page shown stays as it
    // was and false is returned.
    bool refresh(const QString& text, fileio::Encoding documentEncoding);

    // `commandStatus`, the status text of the command that refreshed, followed by what went wrong with the
    // preview: the last refresh could not write temp.css, or the pane is shown but has no web engine.
    QString statusText(const QString& commandStatus) const;

    QString pagePath() const;
    bool lastRefreshFailed() const { return lastWriteFailed_; }
    // The last refresh failed and the one before it had not: the failure is news.
    bool failureIsNew() const { return lastWriteFailed_ && !failedBefore_; }

    static QString cannotUpdateText(); // "プレビューを更新できません。（temp.css を書き込めません）"
    static QString cannotShowText();   // "プレビューを表示できません。"
    static QString shownAsSavedText(); // the page reaches the document only through an @import

signals:
    // Something to say in the status bar, said once for the page and document it concerns.
    void notice(const QString& text);
    // The page of the last refresh has loaded, styled by `text`.
    void pageShown(const QString& text);

private:
    void pageLoaded(bool ok);
    QString tempCssAddress();

    QString folder_;
    PreviewPane* pane_;
    QString documentFile_;
    QString page_;
    QString shownText_; // the text of the last refresh, while its page loads
    bool lastWriteFailed_ = false;
    bool failedBefore_ = false;
    bool shownAsSavedSaid_ = false;
    bool navigated_ = false; // a page has been asked for
    unsigned loads_ = 0;     // makes every temp.css address the page is pointed at a new one
};

} // namespace quorvel::ui
