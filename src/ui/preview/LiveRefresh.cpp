/*
 * Turns a burst of edits into one call of the refresh callback: a real change restarts a
 * single-shot timer, and only its timeout refreshes.
 */
#include "ui/preview/LiveRefresh.h"

#include <QTextDocument>

#include <utility>

namespace quorvel::ui {

LiveRefresh::LiveRefresh(QTextDocument* document, std::function<bool()> isShown, std::function<void()> refresh)
    : document_(document), isShown_(std::move(isShown)), revision_(document->revision()) {
    timer_.setSingleShot(true);
    timer_.setInterval(waitMs);
    connect(&timer_, &QTimer::timeout, this, std::move(refresh));
    connect(document, &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) { contentsChanged(removed, added); });
}

void LiveRefresh::contentsChanged(int charsRemoved, int charsAdded) {
    // Colouring the text re-lays out a span without changing it: same length, same revision.
    const int revision = document_->revision();
    // Equal lengths alone prove nothing: typing "b" over "a" removes one and adds one, but moves
    // the revision on.
    if (charsRemoved == charsAdded && revision == revision_)
        return;
    // Recorded even while the preview is hidden, so a later recolouring is not taken for a change.
    revision_ = revision;
    if (isShown_())
        timer_.start();
}

} // namespace quorvel::ui
