// Fontconfig reads its configuration and its font caches the first time the window measures a text, and that
// reading is the largest single piece of a start. Done on a thread of its own while QApplication connects to
// the display, it is ready when the first text needs it; Qt's font database then comes up as before, on the
// window's thread, and finds fontconfig loaded. A start that the desktop announced (the start-up notice Qt takes out
// of the environment meanwhile) leaves the reading to Qt, as the environment may not change under another thread.
#pragma once

#include <thread>

namespace quorvel::ui {

class FontconfigPreload {
public:
    FontconfigPreload(); // starts the reading
    ~FontconfigPreload();
    FontconfigPreload(const FontconfigPreload&) = delete;
    FontconfigPreload& operator=(const FontconfigPreload&) = delete;

    // Returns once the reading is done, so that only one thread ever loads fontconfig.
    void wait();
    // Whether the reading runs beside the window's thread (it does not for an announced start, or with no thread).
    bool started() const { return thread_.joinable(); }

private:
    std::thread thread_;
};

} // namespace quorvel::ui
