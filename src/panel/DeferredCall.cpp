#include "DeferredCall.h"

#include <QCoreApplication>
#include <QEvent>

namespace quorvel::panel {

namespace {

const QEvent::Type runEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

void DeferredCall::request() {
    pending_ = true;
    if (posted_)
        return;
    posted_ = true;
    // The same priority as the repaints Qt has already scheduled, and after them in the queue.
    QCoreApplication::postEvent(this, new QEvent(runEvent), Qt::LowEventPriority);
}

void DeferredCall::customEvent(QEvent* event) {
    if (event->type() != runEvent)
        return;
    posted_ = false;
    if (!pending_)
        return;
    pending_ = false;
    function_();
}

} // namespace quorvel::panel
