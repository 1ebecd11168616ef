// Opening large style sheets through the real window (offscreen): for sheets of 4, 16 and 64 MiB the time from
// the Open command to the text painted, the peak memory the open adds (as a multiple of the file's size), and the
// longest stall of the window's event loop meanwhile; then one keystroke in a 10 MB one-line sheet, shown
// read-only and wrapped (as opened when formatting is declined) and formatted.
//
// Each case runs in a process of its own, so that its peak memory is its own.
#include "documents/BackgroundRead.h"
#include "platform/Platform.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class BenchPlatform : public quorvel::Platform {
public:
    QString file;
    Answer formatAnswer = Answer::No;

    QString chooseOpenFile(const QString& /*initialPath*/, const QList<quorvel::FileFilter>& /*filters*/) override {
        return file;
    }
    QString chooseSaveFile(const QString& /*initialPath*/, const QList<quorvel::FileFilter>& /*filters*/) override {
        return {};
    }
    bool chooseColor(std::uint32_t /*initial*/, std::uint32_t& /*chosen*/) override { return false; }
    Answer askYesNoCancel(const QString& /*text*/, const QString& /*title*/) override { return Answer::No; }
    Answer askYesNo(const QString& /*text*/, const QString& /*title*/) override { return formatAnswer; }
    void showMessage(const QString& text, const QString& /*title*/) override {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    }
    void setStatusText(const QString& text) override { status_ = text; }
    QString statusText() const override { return status_; }

private:
    QString status_;
};

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void writeSheet(const QString& path, qint64 bytes, bool oneLine) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray chunk;
    for (int i = 0; chunk.size() < (1 << 20); ++i) {
        chunk += oneLine ? ".c" + QByteArray::number(i) + "{color:red;margin:0 auto;padding:2px}"
                         : ".c" + QByteArray::number(i) + " {\r\n  color : red;\r\n  margin : 0 auto;\r\n}\r\n";
    }
    for (qint64 written = 0; written < bytes; written += chunk.size())
        file.write(chunk.left(bytes - written));
}

// The longest gap between two turns of the event loop, seen by a 1 ms timer.
class StallWatch {
public:
    StallWatch() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { longest_ = std::max(longest_, clock_.restart()); });
    }
    void start() {
        clock_.start();
        timer_.start();
    }
    qint64 stop() {
        longest_ = std::max(longest_, clock_.elapsed());
        timer_.stop();
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

int openCase(int argc, char* argv[], qint64 mib) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchPlatform platform;
    platform.file = folder.filePath(QStringLiteral("big.css"));
    writeSheet(platform.file, mib * (1 << 20), false);
    frmMain window(folder.path(), platform);
    window.show();
    QApplication::processEvents();

    // The reading and decoding alone, as the open runs them: off the window's thread.
    StallWatch readStalls;
    readStalls.start();
    QElapsedTimer clock;
    clock.start();
    const bool read = quorvel::documents::readDocumentFile(platform.file, {}, {}).ok;
    const qint64 readMs = clock.elapsed();
    const qint64 readStall = readStalls.stop();

    const long before = statusKiB("VmRSS");
    resetPeak();
    StallWatch stalls;
    stalls.start();
    clock.restart();
    window.mnuFile(1)->trigger();
    window.txtCSS()->viewport()->repaint();
    const qint64 ms = clock.elapsed();
    const qint64 stall = stalls.stop();
    const long peak = statusKiB("VmHWM") - before;
    std::printf("| %lld MiB | %lld ms | %lld ms | %lld ms | %lld ms | %.1f x |\n", static_cast<long long>(mib),
                static_cast<long long>(readMs), static_cast<long long>(readStall), static_cast<long long>(ms),
                static_cast<long long>(stall), static_cast<double>(peak) / static_cast<double>(mib * 1024));
    if (!read)
        return 1;
    return window.textBox().text().size() > 0 ? 0 : 1;
}

int keystrokeCase(int argc, char* argv[], bool format) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchPlatform platform;
    platform.file = folder.filePath(QStringLiteral("min.css"));
    platform.formatAnswer = format ? quorvel::Platform::Answer::Yes : quorvel::Platform::Answer::No;
    writeSheet(platform.file, 10'000'000, true);
    frmMain window(folder.path(), platform);
    window.show();
    QElapsedTimer clock;
    clock.start();
    window.mnuFile(1)->trigger();
    window.txtCSS()->viewport()->repaint();
    const qint64 open = clock.restart();

    window.txtCSS()->setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(window.txtCSS(), &key);
    window.txtCSS()->viewport()->repaint();
    const qint64 keystroke = clock.elapsed();
    std::printf("| %s | %lld ms | %lld ms |\n", format ? "formatted" : "read-only, wrapped",
                static_cast<long long>(open), static_cast<long long>(keystroke));
    return 0;
}

template <class Case> void inChild(Case run) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const int code = run();
        std::fflush(stdout);
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::printf("| sheet | read and decode | its longest stall | open to painted | its longest stall | peak memory / "
                "file size |\n|---|---|---|---|---|---|\n");
    for (const qint64 mib : {4, 16, 64})
        inChild([&] { return openCase(argc, argv, mib); });
    std::printf("\n| 10 MB one-line sheet | open to painted | keystroke and repaint |\n|---|---|---|\n");
    for (const bool format : {false, true})
        inChild([&] { return keystrokeCase(argc, argv, format); });
    return 0;
}
