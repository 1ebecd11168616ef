// A function run once, soon, after the events already waiting. Qt's own repaints wait as events of low priority,
// so a call asked for after a widget changed runs after that widget has been repainted and shown: what the user
// waits to see comes first, and what may follow a moment later comes after it. Asking again before the call has
// run gives still one call.
#pragma once

#include <QObject>

#include <functional>

namespace quorvel::panel {

class DeferredCall : public QObject {
public:
    explicit DeferredCall(std::function<void()> function) : function_(std::move(function)) {}

    void request();
    bool isPending() const { return pending_; }
    // Forgets a request not yet run, as when its work was just done another way.
    void cancel() { pending_ = false; }

protected:
    void customEvent(QEvent* event) override;

private:
    std::function<void()> function_;
    bool pending_ = false; // a request waits to be run
    bool posted_ = false;  // an event for it is in the queue
};

} // namespace quorvel::panel
