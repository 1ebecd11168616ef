// What the preview asks of the web view module, which the program loads at run time so that it links no web
// engine itself. Both sides see only this header; the module's widget is a QWebEngineView and so also emits
// loadStarted() and loadFinished(bool).
#pragma once

#include <QUrl>
#include <QtPlugin>

class QWidget;

namespace quorvel::ui {

// The page view the module creates.
class WebView {
public:
    virtual ~WebView() = default;

    // Loads `page` afresh from disk, with every style sheet it links read again. Only this page is ever shown:
    // the view refuses links, form submissions, dropped files and history moves.
    virtual void showPage(const QUrl& page) = 0;
};

// The module's entry point.
class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;

    // A new view, with JavaScript off, as a child of `parent`; the widget also implements WebView.
    virtual QWidget* createView(QWidget* parent) = 0;
};

} // namespace quorvel::ui

#define QuorvelWebView_iid "org.quorvel.Quorvel2.WebView/1"
#define QuorvelWebViewFactory_iid "org.quorvel.Quorvel2.WebViewFactory/1"
Q_DECLARE_INTERFACE(quorvel::ui::WebView, QuorvelWebView_iid)
Q_DECLARE_INTERFACE(quorvel::ui::WebViewFactory, QuorvelWebViewFactory_iid)
