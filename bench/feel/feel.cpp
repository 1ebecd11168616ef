// What a user sees, timed from outside the program: an X client that injects keys (XTEST) and watches the
// window's repaints (X DAMAGE). It knows nothing of Qt; the program under test is a window like any other.
//
//   feel steps PID STEP...      finds the window of process PID and runs the steps in order:
//     origin H                  window coordinates below are counted from (0, window height - H): the client
//                               area of a window H pixels high below its menu bar
//     click X Y                 a left click at (X, Y)
//     key NAME                  a key by its keysym name, with ctrl+, shift+, alt+ prefixes ("ctrl+End")
//     type TEXT                 the characters of TEXT (letters, digits and the punctuation of a US keyboard)
//     title TEXT                waits until the window's caption contains TEXT
//     quiet MS                  waits until the window has not been repainted for MS milliseconds
//     time LABEL N X Y W H KEY1 KEY2
//                               N keys, KEY1 and KEY2 in turn, each timed from its injection to the first repaint
//                               of at least 32 pixels' width inside the rectangle (a caret's blink is narrower);
//                               prints "LABEL,ms" per key
//   feel start LABEL H X Y W H2 IDLE_S KEY -- CMD...
//                               starts CMD, gives its first window the focus as a window manager would, and prints
//                               "LABEL,map_ms,paint_ms,page_ms,windows,idle_cpu_percent": the time to its first
//                               window mapped, and to its first repaint; with W > 0, to the first repaint after which
//                               the rectangle (counted as with origin H) shows the colour #336699 of the sample page's
//                               coloured text (-1 if it never does), counted from the start, or with a KEY other than
//                               "-" from that key, pressed a second after the window mapped; how many top-level windows
//                               it mapped; and, with IDLE_S > 0, the share of one core its process tree used in IDLE_S
//                               seconds after that (and 3 s to settle). The tree is killed (SIGKILL) at the end.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "feel: %s\n", why.c_str());
    std::exit(1);
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool intersects(const XRectangle& r) const {
        return r.x < x + w && x < r.x + r.width && r.y < y + h && y < r.y + r.height;
    }
};

class Display {
public:
    Display() : dpy_(XOpenDisplay(nullptr)) {
        if (!dpy_)
            fail("cannot open the display");
        int major = 0, minor = 0, error = 0;
        if (!XTestQueryExtension(dpy_, &error, &error, &major, &minor))
            fail("the X server has no XTEST");
        if (!XDamageQueryExtension(dpy_, &damageEvent_, &error))
            fail("the X server has no DAMAGE");
        pidAtom_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        // Windows come and go under a client that watches another program's: a request about one that is gone
        // fails, and that is no reason to stop.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
    }
    ~Display() { XCloseDisplay(dpy_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    ::Display* get() const { return dpy_; }

    // The next event, or nullopt after `timeoutMs`.
    std::optional<XEvent> next(double timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::microseconds(static_cast<long>(timeoutMs * 1000));
        while (!XPending(dpy_)) {
            const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left) + 1);
        }
        XEvent event;
        XNextEvent(dpy_, &event);
        return event;
    }

    long pidOf(Window window) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(dpy_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        if (data)
            XFree(data);
        return pid;
    }

    // A mapped top-level window of `pid`, if there is one already.
    Window mappedWindowOf(long pid) const {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(dpy_, children[i], &attributes) && attributes.map_state == IsViewable &&
                    pidOf(children[i]) == pid)
                    found = children[i];
            }
            XFree(children);
        }
        return found;
    }

    bool isDamage(const XEvent& event) const { return event.type == damageEvent_ + XDamageNotify; }

private:
    ::Display* dpy_;
    int damageEvent_ = 0;
    Atom pidAtom_;
};

class Session {
public:
    Session(Display& display, Window window) : d_(display), dpy_(display.get()), window_(window) {
        XDamageCreate(dpy_, window_, XDamageReportRawRectangles);
        XSelectInput(dpy_, window_, PropertyChangeMask | StructureNotifyMask);
        XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
        XSync(dpy_, False);
    }
    ~Session() = default; // the damage object goes with the window or the connection
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void setOrigin(int clientHeight) {
        XWindowAttributes attributes;
        XGetWindowAttributes(dpy_, window_, &attributes);
        originY_ = attributes.height - clientHeight;
    }

    void click(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, window_, DefaultRootWindow(dpy_), x, y + originY_, &rootX, &rootY, &child);
        XTestFakeMotionEvent(dpy_, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
        settle(60);
    }

    void key(const std::string& chord, bool wait = true) {
        std::vector<KeyCode> modifiers;
        std::string name = chord;
        for (const auto& [prefix, keysym] :
             {std::pair{"ctrl+", XK_Control_L}, std::pair{"shift+", XK_Shift_L}, std::pair{"alt+", XK_Alt_L}}) {
            const std::size_t length = std::strlen(prefix);
            while (name.size() > length && name.compare(0, length, prefix) == 0) {
                modifiers.push_back(XKeysymToKeycode(dpy_, keysym));
                name.erase(0, length);
            }
        }
        const KeySym keysym = XStringToKeysym(name.c_str());
        if (keysym == NoSymbol)
            fail("unknown key " + name);
        press(keysym, modifiers);
        if (wait)
            settle(30);
    }

    void type(const std::string& text) {
        static const std::pair<char, const char*> punctuation[] = {
            {'.', "period"},    {'-', "minus"}, {'#', "numbersign"}, {' ', "space"},  {':', "colon"},
            {';', "semicolon"}, {'/', "slash"}, {'_', "underscore"}, {'%', "percent"}};
        for (const char ch : text) {
            std::string name(1, ch);
            for (const auto& [c, keysymName] : punctuation)
                if (c == ch)
                    name = keysymName;
            press(XStringToKeysym(name.c_str()), {});
            settle(20);
        }
    }

    void waitForTitle(const std::string& part) {
        const auto start = Clock::now();
        while (title().find(part) == std::string::npos) {
            if (msSince(start) > 120000)
                fail("the caption never showed " + part);
            d_.next(50);
        }
    }

    // Waits until no repaint came for `ms` milliseconds (at most 30 s).
    void settle(double ms) {
        const auto start = Clock::now();
        while (msSince(start) < 30000) {
            const auto event = d_.next(ms);
            if (!event)
                return;
        }
    }

    void time(const std::string& label, int count, const Rect& area, const std::string& key1, const std::string& key2) {
        Rect place = area;
        place.y += originY_;
        for (int i = 0; i < count; ++i) {
            settle(40);
            const auto start = Clock::now();
            key(i % 2 ? key2 : key1, false);
            double elapsed = -1;
            while (elapsed < 0) {
                const auto event = d_.next(5000);
                if (!event)
                    fail(label + ": no repaint within 5 s");
                if (!d_.isDamage(*event))
                    continue;
                const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&*event);
                if (damage->area.width >= 32 && place.intersects(damage->area))
                    elapsed = msSince(start);
            }
            std::printf("%s,%.3f\n", label.c_str(), elapsed);
            std::fflush(stdout);
        }
    }

private:
    void press(KeySym keysym, const std::vector<KeyCode>& modifiers) {
        const KeyCode code = XKeysymToKeycode(dpy_, keysym);
        if (code == 0)
            fail("no key for a keysym");
        std::vector<KeyCode> held = modifiers;
        // A character on the shifted level needs Shift.
        if (XkbKeycodeToKeysym(dpy_, code, 0, 0) != keysym && XkbKeycodeToKeysym(dpy_, code, 0, 1) == keysym)
            held.push_back(XKeysymToKeycode(dpy_, XK_Shift_L));
        for (const KeyCode m : held)
            XTestFakeKeyEvent(dpy_, m, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
        for (auto m = held.rbegin(); m != held.rend(); ++m)
            XTestFakeKeyEvent(dpy_, *m, False, CurrentTime);
        XFlush(dpy_);
    }

    std::string title() const {
        XTextProperty property;
        std::string text;
        const Atom netName = XInternAtom(dpy_, "_NET_WM_NAME", False);
        if (XGetTextProperty(dpy_, window_, &property, netName) && property.value) {
            text.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            XFree(property.value);
        }
        return text;
    }

    Display& d_;
    ::Display* dpy_;
    Window window_;
    int originY_ = 0;
};

Window waitForWindow(Display& display, long pid, double timeoutMs) {
    const auto start = Clock::now();
    for (;;) {
        if (const Window window = display.mappedWindowOf(pid))
            return window;
        if (msSince(start) > timeoutMs)
            fail("no window of process " + std::to_string(pid));
        display.next(20);
    }
}

int runSteps(long pid, int argc, char** argv) {
    Display display;
    Session session(display, waitForWindow(display, pid, 60000));
    const auto arg = [&](int& i) -> std::string {
        if (i >= argc)
            fail("a step lacks its arguments");
        return argv[i++];
    };
    const auto number = [&](int& i) { return std::atoi(arg(i).c_str()); };
    for (int i = 0; i < argc;) {
        const std::string step = arg(i);
        if (step == "origin") {
            session.setOrigin(number(i));
        } else if (step == "click") {
            const int x = number(i);
            session.click(x, number(i));
        } else if (step == "key") {
            session.key(arg(i));
        } else if (step == "type") {
            session.type(arg(i));
        } else if (step == "title") {
            session.waitForTitle(arg(i));
        } else if (step == "quiet") {
            session.settle(number(i));
        } else if (step == "time") {
            const std::string label = arg(i);
            const int count = number(i);
            Rect area;
            area.x = number(i);
            area.y = number(i);
            area.w = number(i);
            area.h = number(i);
            const std::string key1 = arg(i);
            session.time(label, count, area, key1, arg(i));
        } else {
            fail("unknown step " + step);
        }
    }
    return 0;
}

// Pixels of the sample page's coloured text (#336699) inside `area` of `window`.
int pageColourPixels(::Display* dpy, Window window, const Rect& area) {
    XImage* image = XGetImage(dpy, window, area.x, area.y, static_cast<unsigned>(area.w), static_cast<unsigned>(area.h),
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int count = 0;
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int r = static_cast<int>((pixel >> 16) & 0xff), g = static_cast<int>((pixel >> 8) & 0xff),
                      b = static_cast<int>(pixel & 0xff);
            if (std::abs(r - 0x33) < 6 && std::abs(g - 0x66) < 6 && std::abs(b - 0x99) < 6)
                ++count;
        }
    }
    XDestroyImage(image);
    return count;
}

std::vector<pid_t> descendants(pid_t pid) {
    std::vector<pid_t> found;
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child = 0;
    while (children >> child) {
        found.push_back(child);
        for (const pid_t grandchild : descendants(child))
            found.push_back(grandchild);
    }
    return found;
}

// User and system time of the process, in clock ticks.
long long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

long long treeTicks(pid_t pid) {
    long long ticks = cpuTicks(pid);
    for (const pid_t child : descendants(pid))
        ticks += cpuTicks(child);
    return ticks;
}

// SIGKILL: a program that keeps recovery copies writes one on SIGTERM, and would offer it at the next start.
void killTree(pid_t pid) {
    const std::vector<pid_t> tree = descendants(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (const pid_t p : tree)
        kill(p, SIGKILL);
}

int runStart(const std::string& label, int clientHeight, const Rect& probe, int idleSeconds, const std::string& key,
             char** command) {
    Display display;
    XSync(display.get(), False);
    auto start = Clock::now();
    auto mappedAt = start;
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    std::set<Window> windows;
    Window window = 0;
    double mapMs = -1, paintMs = -1, pageMs = -1;
    Rect place = probe;
    bool keyPending = key != "-";
    const auto follow = [&](Window mapped) {
        windows.insert(mapped);
        if (window == mapped)
            return;
        window = mapped;
        XDamageCreate(display.get(), window, XDamageReportRawRectangles); // freed with the window
        XWindowAttributes attributes;
        XGetWindowAttributes(display.get(), window, &attributes);
        place.y = probe.y + attributes.height - clientHeight;
        XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
    };
    const auto deadline = start + std::chrono::seconds(60);
    while (Clock::now() < deadline && (paintMs < 0 || (probe.w > 0 && pageMs < 0))) {
        const auto event = display.next(50);
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            fail(label + ": the program ended");
        if (keyPending && mapMs >= 0 && msSince(mappedAt) > 1000) {
            keyPending = false;
            Session(display, window).key(key, false);
            start = Clock::now();
        }
        if (!event)
            continue;
        if (event->type == MapNotify && display.pidOf(event->xmap.window) == pid) {
            follow(event->xmap.window);
            if (mapMs < 0) {
                mapMs = msSince(start);
                mappedAt = Clock::now();
            }
        } else if (display.isDamage(*event) && window) {
            const auto* notify = reinterpret_cast<const XDamageNotifyEvent*>(&*event);
            if (paintMs < 0 && notify->drawable == window)
                paintMs = msSince(start);
            if (probe.w <= 0 || keyPending)
                continue;
            if (notify->drawable == window && place.intersects(notify->area) &&
                pageColourPixels(display.get(), window, place) >= 20)
                pageMs = msSince(start);
        }
    }
    if (mapMs < 0)
        fail(label + ": no window within 60 s");
    double idle = -1;
    if (idleSeconds > 0) {
        // Watch a little longer for a window made anew, then measure the quiet.
        const auto settleEnd = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < settleEnd) {
            if (const auto event = display.next(50);
                event && event->type == MapNotify && display.pidOf(event->xmap.window) == pid)
                follow(event->xmap.window);
        }
        const long long before = treeTicks(pid);
        const auto from = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        const long long ticks = treeTicks(pid) - before;
        idle = 100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / (msSince(from) / 1000);
    }
    std::printf("%s,%.1f,%.1f,%.1f,%zu,%.2f\n", label.c_str(), mapMs, paintMs, pageMs, windows.size(), idle);
    std::fflush(stdout);
    killTree(pid);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "steps" && argc > 2)
        return runSteps(std::atol(argv[2]), argc - 3, argv + 3);
    if (mode == "start" && argc > 11 && std::strcmp(argv[10], "--") == 0) {
        const Rect probe{std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
        return runStart(argv[2], std::atoi(argv[3]), probe, std::atoi(argv[8]), argv[9], argv + 11);
    }
    std::fprintf(stderr, "usage: feel steps PID STEP... | feel start LABEL H X Y W H2 IDLE_S KEY -- CMD...\n");
    return 2;
}
