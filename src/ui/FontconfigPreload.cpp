#include "FontconfigPreload.h"

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <cstdlib>
#include <system_error>

#include <sched.h>

namespace quorvel::ui {

namespace {

// A new thread starts on its parent's core and stays there for a while, taking turns with the window's thread
// instead of running beside it; one kept off the parent's core runs beside it from the start.
void leaveCore(int core) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (core < 0 || sched_getaffinity(0, sizeof cores, &cores) != 0 || CPU_COUNT(&cores) < 2)
        return;
    CPU_CLR(core, &cores);
    sched_setaffinity(0, sizeof cores, &cores);
}

// Fontconfig reads the numbers of its configuration through the C locale functions, while QApplication sets the
// process's locale on the other thread; a locale of this thread's own keeps the two apart. Every locale reads
// those numbers alike, since fontconfig puts the locale's decimal point in before it reads one.
void loadFontconfig(int parentCore) {
    leaveCore(parentCore);
    const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (classic == locale_t(nullptr))
        return; // Qt loads fontconfig itself when the first text needs it
    const locale_t previous = uselocale(classic);
    FcInit();
    uselocale(previous);
    freelocale(classic);
}

// Qt takes the desktop's start-up notice out of the environment while QApplication is made, and fontconfig reads
// the environment as it loads: no thread may read the environment while another changes it.
bool environmentChangesAtStart() {
    return std::getenv("DESKTOP_STARTUP_ID") != nullptr || std::getenv("XDG_ACTIVATION_TOKEN") != nullptr;
}

} // namespace

FontconfigPreload::FontconfigPreload() {
    if (environmentChangesAtStart())
        return; // Qt loads fontconfig itself when the first text needs it
    try {
        thread_ = std::thread(loadFontconfig, sched_getcpu());
    } catch (const std::system_error&) {
        // No thread to spare: Qt loads fontconfig itself when the first text needs it.
    }
}

FontconfigPreload::~FontconfigPreload() {
    wait();
}

void FontconfigPreload::wait() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace quorvel::ui
