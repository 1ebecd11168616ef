// The web view inside the module: our page with the user's style sheet, and nothing else.
#pragma once

#include "ui/preview/WebViewInterface.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace quorvel::ui {

// Follows only the loads its view asks for; the page cannot take the view elsewhere.
class PreviewWebPage : public QWebEnginePage {
    Q_OBJECT

public:
    PreviewWebPage(QWebEngineProfile* profile, QObject* parent);

    void expect(const QUrl& page);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QUrl expected_;
};

class PreviewWebView : public QWebEngineView, public WebView {
    Q_OBJECT
    Q_INTERFACES(quorvel::ui::WebView)

public:
    explicit PreviewWebView(QWidget* parent);
    ~PreviewWebView() override;

    void showPage(const QUrl& page) override;

private:
    PreviewWebPage* page_;
};

} // namespace quorvel::ui
