#include "ui/preview/PreviewPane.h"

#include "ui/preview/InstallLayout.h"
#include "ui/preview/WebViewInterface.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QPluginLoader>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvel::ui {

namespace {

bool entersFromOutside(Qt::FocusReason reason) {
    // Window activation, a closed dialog or popup, and the engine moving focus to a new widget of its own
    // are not the user entering the page.
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

} // namespace

PreviewPane::PreviewPane(QWidget* parent) : PreviewPane(defaultModulePath(), parent) {}

PreviewPane::PreviewPane(const QString& modulePath, QWidget* parent) : QWidget(parent), modulePath_(modulePath) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QString PreviewPane::defaultModulePath() {
    return webViewModulePath(QCoreApplication::applicationDirPath());
}

void PreviewPane::navigate(const QString& htmlPath) {
    pendingPath_ = htmlPath;
    if (isVisible())
        loadPending();
}

void PreviewPane::setTabNeighbours(QWidget* before, QWidget* after) {
    tabBefore_ = before;
    tabAfter_ = after;
    applyTabOrder();
}

void PreviewPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadPending();
}

void PreviewPane::loadPending() {
    if (pendingPath_.isEmpty() || !ensureView())
        return;
    const QUrl page = QUrl::fromLocalFile(QFileInfo(pendingPath_).absoluteFilePath());
    pendingPath_.clear();
    webView_->showPage(page);
    followFocusProxy();
}

bool PreviewPane::ensureView() {
    if (view_)
        return true;
    if (!available_)
        return false;

    QPluginLoader loader(modulePath_);
    auto* factory = qobject_cast<WebViewFactory*>(loader.instance());
    QWidget* view = factory ? factory->createView(this) : nullptr;
    auto* webView = qobject_cast<WebView*>(view);
    if (!webView) {
        delete view;
        available_ = false;
        pendingPath_.clear();
        emit unavailable(factory ? QStringLiteral("the module made no web view") : loader.errorString());
        return false;
    }

    view_ = view;
    webView_ = webView;
    layout()->addWidget(view_);
    view_->installEventFilter(this);
    connect(view_, SIGNAL(loadFinished(bool)), this, SIGNAL(loadFinished(bool)));
    connect(view_, SIGNAL(loadStarted()), this, SLOT(followFocusProxy()));
    connect(view_, SIGNAL(loadFinished(bool)), this, SLOT(followFocusProxy()));
    return true;
}

void PreviewPane::followFocusProxy() {
    QWidget* current = view_ ? view_->focusProxy() : nullptr;
    if (current == proxy_)
        return;
    if (proxy_)
        proxy_->removeEventFilter(this);
    proxy_ = current;
    if (proxy_)
        proxy_->installEventFilter(this);
    applyTabOrder();
}

void PreviewPane::applyTabOrder() {
    if (!proxy_ || !view_)
        return;
    // Tab treats a widget with a focus proxy as the proxy itself, so the engine's view, created at the end of the
    // window's focus chain, would catch Tab from wherever precedes that end. The view goes to its place in the
    // chain too: setTabOrder moves only widgets that take the focus themselves, so lend it a policy meanwhile.
    const Qt::FocusPolicy policy = view_->focusPolicy();
    view_->setFocusProxy(nullptr);
    view_->setFocusPolicy(Qt::StrongFocus);
    if (tabBefore_)
        QWidget::setTabOrder(tabBefore_, view_);
    QWidget::setTabOrder(view_, proxy_);
    view_->setFocusPolicy(policy);
    view_->setFocusProxy(proxy_);
    if (tabAfter_)
        QWidget::setTabOrder(proxy_, tabAfter_);
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        // The engine puts a new widget in front of the page on some navigations and makes it the focus proxy.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished ||
            event->type() == QEvent::ChildRemoved)
            followFocusProxy();
    } else if (watched == proxy_ && event->type() == QEvent::FocusIn) {
        if (entersFromOutside(static_cast<QFocusEvent*>(event)->reason()))
            emit gotFocus();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel::ui
