#include "ui/preview/PreviewPane.h"

#include "ui/preview/InstallLayout.h"
#include "ui/preview/PageScripts.h"
#include "ui/preview/WebViewInterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPluginLoader>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace quorvel::ui {

namespace {

bool entersFromOutside(Qt::FocusReason reason) {
    // Window activation, a closed dialog or popup, and the engine moving focus to a new widget of its own
    // are not the user entering the page.
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

} // namespace

// Esc anywhere in the program, for as long as it is installed on the application.
class PreviewPane::EscapeWatcher : public QObject {
public:
    explicit EscapeWatcher(std::function<void()> pressed) : pressed_(std::move(pressed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            pressed_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pressed_;
};

PreviewPane::PreviewPane(QWidget* parent) : PreviewPane(defaultModulePath(), parent) {}

PreviewPane::~PreviewPane() = default;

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

void PreviewPane::setLinkFolder(const QUrl& folder) {
    linkFolder_ = folder;
    if (webView_)
        webView_->setLinkFolder(folder);
}

void PreviewPane::setReadyScript(const QString& source) {
    readyScript_ = source;
    if (webView_)
        webView_->setReadyScript(source);
}

void PreviewPane::runScript(const QString& source, const std::function<void(const QVariant&)>& done) {
    if (!webView_) {
        done(QVariant());
        return;
    }
    QPointer<PreviewPane> alive(this);
    webView_->runScript(source, [alive, done](const QVariant& value) {
        if (alive)
            done(value);
    });
}

void PreviewPane::setPicking(bool on) {
    if (on == picking_)
        return;
    picking_ = on;
    if (on) {
        // Esc ends the mode wherever the keyboard focus is in the program.
        escapeWatcher_ = std::make_unique<EscapeWatcher>([this] { setPicking(false); });
        qApp->installEventFilter(escapeWatcher_.get());
        return;
    }
    escapeWatcher_.reset();
    runScript(pageScripts::clearOutline(), [](const QVariant&) {});
    emit pickingEnded();
}

void PreviewPane::setTabNeighbours(QWidget* before, QWidget* after) {
    tabBefore_ = before;
    tabAfter_ = after;
    applyTabOrder();
}

void PreviewPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadPending();
    takeFocusForReason();
}

void PreviewPane::showReason(const QString& reason) {
    if (reason.isEmpty()) {
        delete reason_;
        reason_ = nullptr;
        setFocusPolicy(Qt::NoFocus);
        return;
    }
    if (!reason_) {
        reason_ = new QLabel(this);
        reason_->setAlignment(Qt::AlignCenter);
        reason_->setWordWrap(true);
        reason_->setAutoFillBackground(true); // opaque: nothing behind the pane shows through
        reason_->setBackgroundRole(QPalette::Window);
        reason_->setGeometry(rect());
    }
    reason_->setText(reason);
    reason_->show();
    reason_->raise();
    setFocusPolicy(Qt::StrongFocus);
    takeFocusForReason();
}

QString PreviewPane::reason() const {
    return reason_ ? reason_->text() : QString();
}

void PreviewPane::takeFocusForReason() {
    if (reason_ && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (reason_)
        reason_->setGeometry(rect());
}

// With a reason shown, Tab stays here: every other box the pane's place in the tab order leads to may lie behind it.
bool PreviewPane::focusNextPrevChild(bool next) {
    if (reason_ && hasFocus())
        return true;
    return QWidget::focusNextPrevChild(next);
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
    webView_->setLinkFolder(linkFolder_);
    webView_->setReadyScript(readyScript_);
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
    if (picking_ && filterPicking(watched, event))
        return true;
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

// In the picking mode the page's mouse goes to the outline and the pick instead; returns true for what the page
// must not see.
bool PreviewPane::filterPicking(QObject* watched, QEvent* event) {
    if (watched != proxy_)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint place = static_cast<QMouseEvent*>(event)->position().toPoint();
        runScript(pageScripts::outlineAt(place), [](const QVariant&) {});
        return false; // the page keeps its hover styles
    }
    case QEvent::Leave:
        runScript(pageScripts::clearOutline(), [](const QVariant&) {});
        return false;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pickAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

void PreviewPane::pickAt(QPoint place) {
    runScript(pageScripts::selectorAt(place), [this](const QVariant& value) {
        const QString selector = value.toString();
        if (selector.isEmpty() || !picking_)
            return;
        emit picked(selector);
        setPicking(false);
    });
}

} // namespace quorvel::ui
