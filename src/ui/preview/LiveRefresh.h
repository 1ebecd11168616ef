// The preview following the text: one refresh a short wait after the last change of the text, while the
// preview is shown. A change costs no more than restarting the wait; the refresh itself runs when it is over.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QTextDocument;

namespace quorvel::ui {

class LiveRefresh : public QObject {
public:
    static constexpr int waitMs = 300;

    // Watches `document`; `isShown` tells whether the preview is on screen, `refresh` runs the refresh.
    LiveRefresh(QTextDocument* document, std::function<bool()> isShown, std::function<void()> refresh);

    // A refresh ran for another reason: the one waiting is not needed.
    void cancel() { timer_.stop(); }
    bool isWaiting() const { return timer_.isActive(); }

private:
    void contentsChanged(int charsRemoved, int charsAdded);

    QTextDocument* document_;
    std::function<bool()> isShown_;
    QTimer timer_;
    int revision_;
};

} // namespace quorvel::ui
