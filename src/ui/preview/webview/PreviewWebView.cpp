#include "ui/preview/webview/PreviewWebView.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace quorvel::ui {

namespace {

// One profile for every view: kept in memory only, with no HTTP cache, so a resource the user's style sheet
// names is fetched as a browser would fetch it, and nothing is left on disk.
QWebEngineProfile* previewProfile() {
    static QWebEngineProfile* profile = [] {
        // Parented to the application, so it outlives every page and goes before the engine shuts down.
        auto* created = new QWebEngineProfile(QCoreApplication::instance());
        created->setHttpCacheType(QWebEngineProfile::NoCache);
        created->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return created;
    }();
    return profile;
}

void configure(QWebEngineSettings* settings) {
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // A local page in a browser may show images and fonts from the web; so may the user's style sheet.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}

} // namespace

PreviewWebPage::PreviewWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    configure(settings());
}

void PreviewWebPage::expect(const QUrl& page) {
    expected_ = page;
}

bool PreviewWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame)
        return true;
    // A history move would bring back an older rendering; a form or a link (even one to our own page) is the
    // sample page's content, not a request of the program.
    switch (type) {
    case NavigationTypeTyped:
    case NavigationTypeReload:
        return url.adjusted(QUrl::RemoveFragment) == expected_;
    default:
        return false;
    }
}

PreviewWebView::PreviewWebView(QWidget* parent)
    : QWebEngineView(parent), page_(new PreviewWebPage(previewProfile(), nullptr)) {
    setPage(page_);
    setAcceptDrops(false);
}

PreviewWebView::~PreviewWebView() {
    // The page goes before the view that shows it.
    setPage(nullptr);
    delete page_;
}

void PreviewWebView::showPage(const QUrl& page) {
    page_->expect(page);
    // Local files are read from disk on every load, also a load of the page already shown; the profile keeps no
    // HTTP cache for what the style sheet fetches from the web.
    page_->load(page);
}

} // namespace quorvel::ui
