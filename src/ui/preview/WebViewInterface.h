// What the preview asks of the web view module, which the program loads at run time so that it links no web
// engine itself. Both sides see only this header; the module's widget is a QWebEngineView and so also emits
// loadStarted() and loadFinished(bool), and it emits tabbedOut(bool next) when Tab or Shift+Tab leaves the page.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>

#include <functional>

class QWidget;

namespace quorvel::ui {

// The page view the module creates.
class WebView {
public:
    virtual ~WebView() = default;

    // Loads `page` afresh from disk, with every style sheet it links read again; loading the page shown again
    // keeps its scroll position. Only this page is ever shown: the view refuses form submissions, dropped files,
    // history moves and links, but for links into the folder set by setLinkFolder. While a page reached by such
    // a link is shown, showing `page` again reloads that one.
    virtual void showPage(const QUrl& page) = 0;

    // Links of the page that lead to a local file inside `folder` or below it are followed; an empty URL
    // follows none.
    virtual void setLinkFolder(const QUrl& folder) = 0;

    // A script run in the engine's own world (which the page's scripts, off or on, never reach) on every page
    // as soon as its document is parsed, before its style sheets are applied; "" runs none. It takes effect
    // from the next load.
    virtual void setReadyScript(const QString& source) = 0;

    // Runs `source` in the engine's own world on the page shown and hands its value to `done`.
    virtual void runScript(const QString& source, const std::function<void(const QVariant&)>& done) = 0;
};

// The module's entry point.
class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;

    // A new view, with JavaScript off, owned by `parent`; the widget also implements WebView. It is a window of
    // its own (Qt::Tool), not yet made: the engine's widget inside it draws through OpenGL, and a window made
    // once that widget is in is an OpenGL window from the start, where any window that takes that widget in later
    // is made anew. The caller shows it inside a window container.
    virtual QWidget* createView(QWidget* parent) = 0;
};

} // namespace quorvel::ui

#define QuorvelWebView_iid "org.quorvel.Quorvel2.WebView/3"
#define QuorvelWebViewFactory_iid "org.quorvel.Quorvel2.WebViewFactory/3"
Q_DECLARE_INTERFACE(quorvel::ui::WebView, QuorvelWebView_iid)
Q_DECLARE_INTERFACE(quorvel::ui::WebViewFactory, QuorvelWebViewFactory_iid)
