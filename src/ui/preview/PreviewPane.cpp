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
#include <QProxyStyle>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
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

// Qt gives the keyboard focus only to widgets of the active window, and the window around the page is the active
// one: the page's view, a tool window of the pane, counts as active with it when its widgets ask this style.
class PreviewPane::SharedActivation : public QProxyStyle {
public:
    SharedActivation() : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Widget_ShareActivation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

PreviewPane::PreviewPane(QWidget* parent) : PreviewPane(defaultModulePath(), parent) {}

// The view goes before the container that holds its window, which would otherwise take the window with it.
PreviewPane::~PreviewPane() {
    delete view_;
}

PreviewPane::PreviewPane(const QString& modulePath, QWidget* parent) : QWidget(parent), modulePath_(modulePath) {
    setFocusPolicy(Qt::NoFocus);
    // Until the page is painted, the pane shows an empty page rather than the widgets behind it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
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

void PreviewPane::setBottomCovered(int rows) {
    bottomCovered_ = std::max(rows, 0);
    placePage();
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
        if (container_)
            container_->show();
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
    // The page's native window would stand in front of any widget of the pane.
    if (container_)
        container_->hide();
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
    placePage();
}

// The engine starts once the pane is first on screen, so the window shows itself before the engine's set-up.
void PreviewPane::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (painted_)
        return;
    painted_ = true;
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            loadPending();
    });
}

// With a reason shown, Tab stays here: every other box the pane's place in the tab order leads to may lie behind it.
bool PreviewPane::focusNextPrevChild(bool next) {
    if (reason_ && hasFocus())
        return true;
    return QWidget::focusNextPrevChild(next);
}

void PreviewPane::loadPending() {
    if (pendingPath_.isEmpty())
        return;
    // A module that is not there is said at once; one that is waits for the pane's first paint.
    if (!painted_ && !view_ && available_ && !QPluginLoader(modulePath_).fileName().isEmpty()) {
        update();
        return;
    }
    if (!ensureView())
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
    sharedActivation_ = new SharedActivation;
    sharedActivation_->setParent(this);
    webView_->setLinkFolder(linkFolder_);
    webView_->setReadyScript(readyScript_);
    view_->installEventFilter(this);
    connect(view_, SIGNAL(loadFinished(bool)), this, SIGNAL(loadFinished(bool)));
    connect(view_, SIGNAL(loadStarted()), this, SLOT(followFocusProxy()));
    connect(view_, SIGNAL(loadFinished(bool)), this, SLOT(followFocusProxy()));
    connect(view_, SIGNAL(tabbedOut(bool)), this, SLOT(leavePage(bool)));
    return true;
}

// Once the engine's widget is in the view, the view's window is made, as an OpenGL window since that widget needs
// one, and placed in the pane.
void PreviewPane::embedView() {
    if (container_ || !view_ || !view_->focusProxy())
        return;
    view_->winId();
    container_ = QWidget::createWindowContainer(view_->windowHandle(), this);
    // Only the page's own place becomes a native window; the window's other widgets stay as they are.
    container_->setAttribute(Qt::WA_DontCreateNativeAncestors);
    container_->setFocusPolicy(Qt::StrongFocus);
    container_->installEventFilter(this);
    placePage();
    container_->setVisible(!reason_);
    applyTabOrder();
}

void PreviewPane::placePage() {
    if (container_)
        container_->setGeometry(0, 0, width(), std::max(height() - bottomCovered_, 0));
}

// The desktop gives the keyboard to the window around the page, and Qt to the page's place in it, the container:
// the page's keys reach the engine's widget, which holds Qt's focus meanwhile, from there.
bool PreviewPane::passToPage(QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        if (proxy_)
            proxy_->setFocus(static_cast<QFocusEvent*>(event)->reason());
        // Kept from the container, which would hand the desktop's keyboard focus to the page's window: hidden, that
        // window would take it away with it, and the program would have none.
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
        if (proxy_)
            QCoreApplication::sendEvent(proxy_, event);
        return true;
    default:
        return false;
    }
}

// The engine hands the desktop's keyboard focus to the page's own window when it takes Qt's focus; the keys still
// reach the window around it, but a hidden page's window would take the keyboard away with it.
void PreviewPane::keepKeyboardInWindow() {
    QWindow* around = window()->windowHandle();
    if (around && window()->isActiveWindow())
        around->requestActivate();
}

// Tab and Shift+Tab past the page's last or first link: on from the page's place in the window's tab order.
void PreviewPane::leavePage(bool next) {
    QWidget::focusNextPrevChild(next);
}

void PreviewPane::followFocusProxy() {
    embedView();
    QWidget* current = view_ ? view_->focusProxy() : nullptr;
    if (current == proxy_)
        return;
    if (proxy_)
        proxy_->removeEventFilter(this);
    proxy_ = current;
    if (proxy_) {
        proxy_->installEventFilter(this);
        proxy_->setStyle(sharedActivation_);
    }
    applyTabOrder();
}

// In the window's tab order the page's place is its container, which hands the focus on to the page.
void PreviewPane::applyTabOrder() {
    if (!container_)
        return;
    if (tabBefore_)
        QWidget::setTabOrder(tabBefore_, container_);
    if (tabAfter_)
        QWidget::setTabOrder(container_, tabAfter_);
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (picking_ && filterPicking(watched, event))
        return true;
    // Only when the program hides the page: a window being minimised hides its widgets too, and must stay so.
    if (watched == container_ && event->type() == QEvent::Hide && !event->spontaneous())
        keepKeyboardInWindow();
    if (watched == container_ && passToPage(event))
        return true;
    if (watched == proxy_ && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The keys reach the page through its place in the window: that place takes the window's focus first (a
        // click, the program), and the focus comes back here through it.
        if (container_ && window()->focusWidget() != container_)
            container_->setFocus(reason);
        else if (entersFromOutside(reason))
            emit gotFocus();
    } else if (watched == view_ && event->type() == QEvent::Show && container_) {
        // Shown again with its container, the view comes back at the size it had before it was first placed; its
        // window has the container's size, which the view takes once the show is done.
        if (view_->size() != container_->size())
            QTimer::singleShot(0, this, [this] {
                if (container_)
                    view_->resize(container_->size());
            });
    } else if (watched == view_) {
        // The engine puts a new widget in front of the page on some navigations and makes it the focus proxy.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished ||
            event->type() == QEvent::ChildRemoved)
            followFocusProxy();
    }
    return QWidget::eventFilter(watched, event);
}

// In the picking mode the page's mouse goes to the outline and the pick instead; returns true for what the page
// must not see.
bool PreviewPane::filterPicking(QObject* watched, QEvent* event) {
    // The page's mouse reaches its own widget, or, where the platform does not route it into the page's window,
    // the container, at the same place.
    if (watched != proxy_ && (watched != container_ || !container_))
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
