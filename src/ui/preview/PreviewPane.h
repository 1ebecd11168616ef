// The live preview's place in the window. It is cheap to create: the web engine is loaded from its module and
// started only when a page must first be shown, and only once the pane has been painted, so a window that never
// shows the preview never pays for it and one that starts with it shows itself first.
//
// The engine's view draws through OpenGL, and a window holding it among its widgets would be composed through
// OpenGL as a whole: made anew as an OpenGL window when the view joins it, and every small repaint of it (a caret's
// blink) drawn again with the page. So the view is a window of its own, made as an OpenGL window from the start, and
// the pane holds it as a native child window; the window around it stays as it is.
#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

class QLabel;

#include <functional>
#include <memory>

namespace quorvel::ui {

class WebView;

class PreviewPane : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget* parent = nullptr);
    // `modulePath` is the web view module, with or without its file suffix.
    PreviewPane(const QString& modulePath, QWidget* parent);
    ~PreviewPane() override;

    // quorvel_webview beside the executable, or in the installed tree's lib/quorvel2.
    static QString defaultModulePath();

    // Loads the page at `htmlPath` afresh from disk, with the style sheet it links. While the pane is hidden the
    // load waits until it is shown; the page shown is the same, since only a new navigation rewrites the sheet.
    void navigate(const QString& htmlPath);

    // Links of the page into `folder`'s tree are followed (an empty URL: none); `source` is run in the engine's
    // own world on every page as its document is ready. Both take effect from the next navigation.
    void setLinkFolder(const QUrl& folder);
    void setReadyScript(const QString& source);

    // Runs `source` in the engine's own world on the page shown; `done` receives its value, or an invalid value
    // when there is no engine. `done` is not called once the pane is gone.
    void runScript(const QString& source, const std::function<void(const QVariant&)>& done);

    // The picking mode: the element under the mouse is outlined, and a click gives its selector (picked) and
    // ends the mode; Esc ends it too. The page takes no mouse clicks meanwhile.
    void setPicking(bool on);
    bool isPicking() const { return picking_; }

    // Keeps the page between `before` and `after` in the tab order, also after the engine replaces the widget
    // that takes its keyboard focus; Tab and Shift+Tab at the page's end lead to them.
    void setTabNeighbours(QWidget* before, QWidget* after);

    // The bottom `rows` of the pane lie under a widget in front of it (the status bar): the page leaves them to it,
    // since a native window would cover that widget.
    void setBottomCovered(int rows);

    // An opaque panel saying `reason` over the whole pane, in place of a page that cannot be shown; "" takes it
    // away. While it shows, the pane takes the keyboard focus itself (when shown) and keeps it from Tab, so that no
    // key goes to a box hidden behind the pane.
    void showReason(const QString& reason);
    QString reason() const;

    // False once the module could not be loaded.
    bool isAvailable() const { return available_; }
    bool hasEngine() const { return view_ != nullptr; }
    // The widget that holds the page's keyboard focus, or nullptr before the engine has one.
    QWidget* focusTarget() const { return proxy_; }

signals:
    // The keyboard focus entered the page from outside it: a mouse click, Tab or Shift+Tab.
    void gotFocus();
    // The module could not be loaded (emitted once).
    void unavailable(const QString& reason);
    // The engine's own report for the last load; a burst of loads reports only the last one.
    void loadFinished(bool ok);
    // A click in the picking mode: the selector of the element clicked ("#id", "p.note" or "p").
    void picked(const QString& selector);
    // The picking mode has ended: by a click, by Esc, or because it was turned off.
    void pickingEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void followFocusProxy();
    void leavePage(bool next);

private:
    bool ensureView();
    void embedView();
    void placePage();
    bool passToPage(QEvent* event);
    void keepKeyboardInWindow();
    void takeFocusForReason();
    void loadPending();
    void applyTabOrder();
    bool filterPicking(QObject* watched, QEvent* event);
    void pickAt(QPoint place);

    QString modulePath_;
    QString pendingPath_;
    bool available_ = true;
    QWidget* view_ = nullptr;
    QWidget* container_ = nullptr; // holds the view's window in the pane
    int bottomCovered_ = 0;
    bool painted_ = false;
    WebView* webView_ = nullptr;
    QPointer<QWidget> proxy_;
    QLabel* reason_ = nullptr;
    QPointer<QWidget> tabBefore_;
    QPointer<QWidget> tabAfter_;
    QUrl linkFolder_;
    QString readyScript_;
    bool picking_ = false;
    class EscapeWatcher;
    class SharedActivation;
    SharedActivation* sharedActivation_ = nullptr; // owned by the pane
    std::unique_ptr<EscapeWatcher> escapeWatcher_;
};

} // namespace quorvel::ui
