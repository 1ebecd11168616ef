// One undo step per value: the commits made while one value is typed or chosen ("2", "24", then "px") join into
// one step, so that undo brings back the text from before the value. A commit joins the one before it when it
// names the same selector and property, follows it within a short pause, and no selector or property event came
// between them. Whether the text was changed in any other way meanwhile is for the text box to tell.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quorvel::panel {

class CommitMerge {
public:
    using Clock = std::function<std::int64_t()>; // milliseconds on a clock that never goes back
    static constexpr std::int64_t pauseMs = 1500;

    CommitMerge();

    // Whether a commit to `selector` and `property` now joins the one before; it becomes the one before.
    bool joinsPrevious(const QString& selector, const QString& property);
    // A selector or property event: the next commit starts a step of its own.
    void interrupt();
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    Clock clock_;
    QString selector_;
    QString property_;
    std::optional<std::int64_t> last_;
};

} // namespace quorvel::panel
