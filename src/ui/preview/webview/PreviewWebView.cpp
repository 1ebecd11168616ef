#include "ui/preview/webview/PreviewWebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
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

const QString readyScriptName = QStringLiteral("quorvel-ready");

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
    case NavigationTypeLinkClicked:
        if (!insideLinkFolder(url))
            return false;
        expected_ = url.adjusted(QUrl::RemoveFragment);
        emit linkFollowed(expected_);
        return true;
    default:
        return false;
    }
}

bool PreviewWebPage::insideLinkFolder(const QUrl& url) const {
    if (linkFolder_.isEmpty() || !url.isLocalFile())
        return false;
    // Cleaned, so "sub/../../elsewhere" is judged by where it really leads.
    const QString folder = QDir::cleanPath(linkFolder_.toLocalFile());
    const QString path = QDir::cleanPath(url.toLocalFile());
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

PreviewWebView::PreviewWebView(QWidget* parent)
    : QWebEngineView(parent), page_(new PreviewWebPage(previewProfile(), nullptr)) {
    // A window of its own before the engine puts its widget in: see WebViewFactory::createView.
    setWindowFlags(Qt::Tool);
    setPage(page_);
    setAcceptDrops(false);
    connect(page_, &PreviewWebPage::linkFollowed, this, &PreviewWebView::followLink);
    connect(page_, &QWebEnginePage::loadFinished, this, &PreviewWebView::restoreScroll);
}

PreviewWebView::~PreviewWebView() {
    // The page goes before the view that shows it. A question still waiting for the page's answer is dropped: the
    // page answers it while it is being taken apart.
    askingPlace_ = false;
    setPage(nullptr);
    delete page_;
}

void PreviewWebView::showPage(const QUrl& page) {
    if (page != requested_) {
        requested_ = page;
        shown_ = page;
        keepScroll_ = false;
        askingPlace_ = false;
        loadShown();
        return;
    }
    if (askingPlace_)
        return; // the load follows the answer, and reads the sheet as it is then
    if (keepScroll_) {
        loadShown(); // within a burst of loads the place before the first one counts
        return;
    }
    // The engine's own restoring of a reloaded page's place drifts a pixel each time, so the place is put back
    // when the load has finished. It is asked of the page itself: the view's scrollPosition() trails the page by
    // a report, and would hand back the drifted place of the reload before.
    askingPlace_ = true;
    const QPointer<PreviewWebView> self(this);
    page_->runJavaScript(QStringLiteral("[window.scrollX, window.scrollY]"), QWebEngineScript::ApplicationWorld,
                         [self](const QVariant& place) {
                             if (!self || !self->askingPlace_)
                                 return;
                             self->askingPlace_ = false;
                             const QVariantList xy = place.toList();
                             self->keepScroll_ = xy.size() == 2;
                             if (self->keepScroll_)
                                 self->scroll_ = QPointF(xy.at(0).toDouble(), xy.at(1).toDouble());
                             self->loadShown();
                         });
}

void PreviewWebView::loadShown() {
    page_->expect(shown_);
    // Local files are read from disk on every load, also a load of the page already shown; the profile keeps no
    // HTTP cache for what the style sheet fetches from the web.
    page_->load(shown_);
}

void PreviewWebView::followLink(const QUrl& page) {
    shown_ = page;
    keepScroll_ = false;
}

void PreviewWebView::restoreScroll(bool ok) {
    if (!keepScroll_ || askingPlace_)
        return;
    keepScroll_ = false;
    if (ok)
        page_->runJavaScript(QStringLiteral("window.scrollTo(%1, %2)").arg(scroll_.x()).arg(scroll_.y()),
                             QWebEngineScript::ApplicationWorld);
}

// The view is a window of its own, with no neighbours in its focus chain: whoever holds it leads the focus on.
bool PreviewWebView::focusNextPrevChild(bool next) {
    emit tabbedOut(next);
    return true;
}

void PreviewWebView::setLinkFolder(const QUrl& folder) {
    page_->setLinkFolder(folder);
}

void PreviewWebView::setReadyScript(const QString& source) {
    QWebEngineScriptCollection& scripts = page_->scripts();
    for (const QWebEngineScript& old : scripts.find(readyScriptName))
        scripts.remove(old);
    if (source.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(readyScriptName);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    scripts.insert(script);
}

void PreviewWebView::runScript(const QString& source, const std::function<void(const QVariant&)>& done) {
    page_->runJavaScript(source, QWebEngineScript::ApplicationWorld, done);
}

} // namespace quorvel::ui
