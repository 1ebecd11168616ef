#include "WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quorvel {

namespace {

// What the desktop puts around the window: its title bar and borders.
QSize decorationOf(const QWidget& window) {
    return window.frameGeometry().size() - window.geometry().size();
}

// Watches its window for the first show the program asks for and centres it then. The desktop may tell the
// frame it puts around the window only once the window is on screen: when the frame then turns out different,
// the window is fitted and centred once more.
class FirstShowCentring : public QObject {
public:
    explicit FirstShowCentring(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        if (!shown_ && event->type() == QEvent::Show && !event->spontaneous()) {
            shown_ = true;
            centreOnScreen(window_);
            decoration_ = decorationOf(window_);
        } else if (shown_ && event->spontaneous() &&
                   (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            window_.removeEventFilter(this);
            if (decorationOf(window_) != decoration_)
                centreOnScreen(window_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    bool shown_ = false;
    QSize decoration_;
};

// No larger, frame included, than `area`, and no smaller than the window allows.
void fitInto(QWidget& window, const QRect& area) {
    const QSize room = (area.size() - decorationOf(window)).expandedTo(window.minimumSize());
    const QSize fitted = window.size().boundedTo(room);
    if (fitted != window.size())
        window.resize(fitted);
}

} // namespace

void centreOnScreen(QWidget& window) {
    // A maximized or full-screen window is placed by the desktop; its normal size stays as it is.
    if (window.isMaximized() || window.isFullScreen())
        return;
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    fitInto(window, available);
    QRect frame = window.frameGeometry();
    frame.moveCenter(available.center());
    // Wholly on the screen: a window that cannot be made small enough keeps its top left corner in reach.
    frame.moveTopLeft(QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    window.move(frame.topLeft());
}

void centreWhenFirstShown(QWidget& window) {
    new FirstShowCentring(window);
}

} // namespace quorvel
