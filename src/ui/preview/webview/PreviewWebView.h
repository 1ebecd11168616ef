// The web view inside the module: our page with the user's style sheet, and nothing else.
#pragma once

#include "ui/preview/WebViewInterface.h"

#include <QPointF>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace quorvel::ui {

// Follows only the loads its view asks for, and links into the folder it is given; the page cannot take the
// view elsewhere.
class PreviewWebPage : public QWebEnginePage {
    Q_OBJECT

public:
    PreviewWebPage(QWebEngineProfile* profile, QObject* parent);

    void expect(const QUrl& page);
    void setLinkFolder(const QUrl& folder) { linkFolder_ = folder; }

signals:
    // A link of the page led to `page` inside the link folder, and the page now goes there.
    void linkFollowed(const QUrl& page);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    bool insideLinkFolder(const QUrl& url) const;

    QUrl expected_;
    QUrl linkFolder_;
};

class PreviewWebView : public QWebEngineView, public WebView {
    Q_OBJECT
    Q_INTERFACES(quorvel::ui::WebView)

public:
    explicit PreviewWebView(QWidget* parent);
    ~PreviewWebView() override;

    void showPage(const QUrl& page) override;
    void setLinkFolder(const QUrl& folder) override;
    void setReadyScript(const QString& source) override;
    void runScript(const QString& source, const std::function<void(const QVariant&)>& done) override;

signals:
    // Tab (`next`) or Shift+Tab went past the page's last or first link: the focus leaves the view.
    void tabbedOut(bool next);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void followLink(const QUrl& page);
    void restoreScroll(bool ok);
    void loadShown();

    PreviewWebPage* page_;
    QUrl requested_; // the page last asked for
    QUrl shown_;     // the page loaded for it: the same, or one its links led to
    QPointF scroll_; // where the page shown stood before it was loaded again
    bool keepScroll_ = false;
    bool askingPlace_ = false; // the page is being asked where it stands; the load waits for the answer
};

} // namespace quorvel::ui
