/*
 * Compares each commit with the remembered selector, property and time of the one before.
 */
#include "CommitMerge.h"

#include <chrono>

namespace quorvel::panel {

CommitMerge::CommitMerge()
    : clock_([] {
          using namespace std::chrono;
          return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
      }) {}

bool CommitMerge::joinsPrevious(const QString& selector, const QString& property) {
    const std::int64_t now = clock_();
    // The pause counts from the latest commit, not the first: commits 1000 ms apart keep joining.
    const bool joins = last_ && now - *last_ <= pauseMs && selector == selector_ && property == property_;
    selector_ = selector;
    property_ = property;
    last_ = now;
    return joins;
}

void CommitMerge::interrupt() {
    last_.reset();
}

} // namespace quorvel::panel
