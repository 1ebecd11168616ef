// Opening large style sheets through the real window (offscreen): for a sheet of 3 M characters and sheets of 4,
// 16 and 64 MiB the time from the Open command to the text painted, the peak memory the open adds (as a multiple
// of the file's size), and the longest stall of the window's event loop meanwhile; then a 10 MB one-line sheet,
// shown read-only and wrapped (as opened when formatting is declined), with the longest stall of the loop while
// the caret moves, the text scrolls, Ctrl+F searches it and a selector is typed; and the same sheet formatted,
// with one keystroke; then keys typed in the 16 MiB sheet, in the text and in the value box.
//
// `--sheet PATH` opens a file of one's own instead, as the open cases do (a real style sheet, tried by hand); with
// `--case read-only` it is used as that case uses its sheet.
// Each case runs in a process of its own, so that its peak memory is its own; `--case NAME` runs one case in
// this process (for a profiler): "3M", "4", "16", "64", "floor", "read-only", "keys", "formatted". "floor" is a bare
// text document of the text box's kind given the 4 MiB sheet's text: the least the text box can cost.
#include "documents/BackgroundRead.h"
#include "platform/Platform.h"
#include "ui/editor/CssHighlighter.h"
#include "ui/editor/EditCommands.h"
#include "ui/editor/FindBar.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

// Runs `act` from the event loop and lets the loop turn for `settleMs` after it: the longest stall meanwhile, the
// act's own work, what it left queued and the repaint included.
qint64 longestStall(const std::function<void()>& act, int settleMs = 300) {
    StallWatch stalls;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, act);
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    stalls.start();
    loop.exec();
    return stalls.stop();
}

void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

// `sheet`: a file of the user's to open instead of the generated sheet of `bytes`.
int openCase(int argc, char* argv[], const char* name, qint64 bytes, const QString& sheet = {}) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchPlatform platform;
    platform.file = sheet.isEmpty() ? folder.filePath(QStringLiteral("big.css")) : sheet;
    if (sheet.isEmpty())
        writeSheet(platform.file, bytes, false);
    else
        bytes = QFileInfo(sheet).size();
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
    // The colours come in idle slices after the open, each line's layout with them.
    auto* colours = window.txtCSS()->document()->findChild<quorvel::ui::CssHighlighter*>();
    QElapsedTimer colouring;
    colouring.start();
    while (colours && !colours->isIdle() && colouring.elapsed() < 120'000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const long peakColoured = statusKiB("VmHWM") - before;
    const auto share = [bytes](long kib) { return static_cast<double>(kib) * 1024 / static_cast<double>(bytes); };
    std::printf("| %s | %s | %lld ms | %lld ms | %lld ms | %lld ms | %.1f x | %.1f x |\n", name,
                window.documents().isColoured() ? "yes" : "no", static_cast<long long>(readMs),
                static_cast<long long>(readStall), static_cast<long long>(ms), static_cast<long long>(stall),
                share(peak), share(peakColoured));
    if (!read)
        return 1;
    return window.textBox().text().size() > 0 ? 0 : 1;
}

// What a bare text document of the text box's kind costs for the same text, put in as the text box puts it.
int floorCase(int argc, char* argv[], qint64 bytes) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.css"));
    writeSheet(path, bytes, false);
    const QString text = quorvel::documents::readDocumentFile(path, {}, {}).text;
    const long before = statusKiB("VmRSS");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    document.setUndoRedoEnabled(false);
    QTextCursor(&document).insertText(text);
    const qint64 ms = clock.elapsed();
    const double share = static_cast<double>(statusKiB("VmHWM") - before) * 1024 / static_cast<double>(bytes);
    std::printf("| a bare text document, 4 MiB | | | | %lld ms | | %.1f x | |\n", static_cast<long long>(ms), share);
    return document.blockCount() > 1 ? 0 : 1;
}

// The 10 MB one-line sheet, opened read-only: what the user does in it never stalls the window for long.
// `sheet`: a file of the user's with a long line, to open instead.
int readOnlyCase(int argc, char* argv[], const QString& sheet = {}) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchPlatform platform;
    platform.file = sheet.isEmpty() ? folder.filePath(QStringLiteral("min.css")) : sheet;
    if (sheet.isEmpty())
        writeSheet(platform.file, 10'000'000, true);
    frmMain window(folder.path(), platform);
    window.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    window.mnuFile(1)->trigger();
    window.txtCSS()->viewport()->repaint();
    const qint64 open = clock.elapsed();

    QWidget* text = window.txtCSS();
    text->setFocus();
    qint64 caret = 0;
    for (const auto& [key, modifiers] :
         std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{{Qt::Key_Right, {}},
                                                                          {Qt::Key_Down, {}},
                                                                          {Qt::Key_PageDown, {}},
                                                                          {Qt::Key_End, {}},
                                                                          {Qt::Key_Right, Qt::ShiftModifier},
                                                                          {Qt::Key_End, Qt::ControlModifier},
                                                                          {Qt::Key_Home, Qt::ControlModifier}}) {
        caret = std::max(caret, longestStall([&] { press(text, key, modifiers); }, 100));
    }
    qint64 scroll = 0;
    QScrollBar* bar = window.txtCSS()->verticalScrollBar();
    for (const double share : {0.001, 0.3, 0.7, 1.0, 0.0})
        scroll = std::max(scroll, longestStall([&] { bar->setValue(static_cast<int>(bar->maximum() * share)); }, 100));

    qint64 find = longestStall([&] { press(text, Qt::Key_F, Qt::ControlModifier); });
    QWidget* field = window.findBar()->searchField();
    for (const QChar letter : QStringLiteral("color"))
        find = std::max(find, longestStall([&] { press(field, Qt::Key_A, {}, QString(letter)); }, 600));
    find = std::max(find, longestStall([&] { press(field, Qt::Key_Return); }));
    find = std::max(find, longestStall([&] { press(field, Qt::Key_Escape); }));

    QWidget* selector = window.cmbStyle(0)->lineEdit();
    selector->setFocus();
    qint64 selectorKey = 0;
    for (const QChar letter : QStringLiteral(".c1"))
        selectorKey = std::max(selectorKey, longestStall([&] { press(selector, Qt::Key_A, {}, QString(letter)); }));
    const bool valueBoxOff = !window.cmbStyle(2)->isEnabled();
    std::printf("| read-only, wrapped | %lld ms | %lld ms | %lld ms | %lld ms | %lld ms | %s |\n",
                static_cast<long long>(open), static_cast<long long>(caret), static_cast<long long>(scroll),
                static_cast<long long>(find), static_cast<long long>(selectorKey),
                valueBoxOff ? "off" : "on (writes into the text)");
    return 0;
}

// Keys in the 16 MiB sheet once it is open (several lines to a block): a letter typed in the middle of the text,
// and a letter typed in the value box for a rule in the middle, each timed from the key to the text box
// repainted (the panel's display of the value included), the median and the longest of a run of keys.
int keysCase(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchPlatform platform;
    platform.file = folder.filePath(QStringLiteral("big.css"));
    writeSheet(platform.file, qint64(16) << 20, false);
    frmMain window(folder.path(), platform);
    window.resize(900, 700);
    window.show();
    window.mnuFile(1)->trigger();
    QApplication::processEvents();
    const auto timeKeys = [&](QWidget* target, int count) {
        std::vector<double> ms;
        for (int i = 0; i < count; ++i) {
            QElapsedTimer clock;
            clock.start();
            press(target, Qt::Key_A, {}, QStringLiteral("b"));
            QApplication::processEvents();
            window.txtCSS()->viewport()->repaint();
            ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return std::pair<double, double>(ms[ms.size() / 2], ms.back());
    };
    window.txtCSS()->setFocus();
    const auto lines = static_cast<int>(window.textBox().text().count(u'\n') + 1);
    window.txtCSS()->goToLine(lines / 2 + 2); // inside a rule, in the middle of the text
    QApplication::processEvents();
    const auto typed = timeKeys(window.txtCSS(), 30);

    QLineEdit* selector = window.cmbStyle(0)->lineEdit();
    selector->setFocus();
    selector->selectAll();
    press(selector, Qt::Key_A, {}, QStringLiteral(".c100000"));
    QApplication::processEvents();
    QLineEdit* value = window.cmbStyle(2)->lineEdit();
    value->setFocus();
    value->selectAll();
    const auto valueKeys = timeKeys(value, 30);
    const bool landed = window.textBox().text().contains(QStringLiteral(".c100000 {\r\n  color : bbb"));
    std::printf("| %d lines, %d blocks | %.2f / %.2f ms | %.2f / %.2f ms | %s |\n", lines,
                window.txtCSS()->document()->blockCount(), typed.first, typed.second, valueKeys.first, valueKeys.second,
                landed ? "yes" : "no");
    return landed ? 0 : 1;
}

int formattedCase(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    BenchPlatform platform;
    platform.file = folder.filePath(QStringLiteral("min.css"));
    platform.formatAnswer = quorvel::Platform::Answer::Yes;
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
    std::printf("| formatted (one declaration a line) | %lld ms | %lld ms |\n", static_cast<long long>(open),
                static_cast<long long>(keystroke));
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

struct OpenCase {
    const char* name;
    const char* row;
    qint64 bytes;
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QByteArray only;
    QString sheet;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--case") == 0)
            only = argv[i + 1];
        if (qstrcmp(argv[i], "--sheet") == 0)
            sheet = QString::fromLocal8Bit(argv[i + 1]);
    }
    // `--sheet PATH` opens that file alone, as the open cases open theirs (with `--case read-only`, as that case
    // opens its sheet, and uses it as it does).
    if (!sheet.isEmpty()) {
        if (only == "read-only")
            inChild([&] { return readOnlyCase(argc, argv, sheet); });
        else
            inChild([&] { return openCase(argc, argv, "the given sheet", 0, sheet); });
        return 0;
    }
    // Run in a process of its own, or in this one when it is the one case asked for.
    const auto runCase = [&](const char* name, const std::function<int()>& run) {
        if (only.isEmpty())
            inChild(run);
        else if (only == name)
            run();
    };
    const auto table = [&](const QByteArray& firstCase, const char* header) {
        if (only.isEmpty() || only == firstCase)
            std::printf("%s", header);
    };
    table("3M", "| sheet | colours | read and decode | its longest stall | open to painted | its longest stall | "
                "peak memory / file size | the same, once coloured |\n|---|---|---|---|---|---|---|---|\n");
    for (const OpenCase& sheet :
         {OpenCase{"3M", "3 M characters", 3'000'000}, OpenCase{"4", "4 MiB", qint64(4) << 20},
          OpenCase{"16", "16 MiB", qint64(16) << 20}, OpenCase{"64", "64 MiB", qint64(64) << 20}})
        runCase(sheet.name, [&] { return openCase(argc, argv, sheet.row, sheet.bytes); });
    runCase("floor", [&] { return floorCase(argc, argv, qint64(4) << 20); });
    table("read-only",
          "\n| 10 MB one-line sheet | open to painted | longest stall: caret moves | scrolling | Ctrl+F, "
          "\"color\" typed, Return, Esc | a selector typed | value box |\n|---|---|---|---|---|---|---|\n");
    runCase("read-only", [&] { return readOnlyCase(argc, argv); });
    table("keys",
          "\n| 16 MiB sheet | a letter typed: median / longest | a letter in the value box | landed on its line "
          "|\n|---|---|---|---|\n");
    runCase("keys", [&] { return keysCase(argc, argv); });
    table("formatted", "\n| 10 MB one-line sheet | open to painted | keystroke and repaint |\n|---|---|---|\n");
    runCase("formatted", [&] { return formattedCase(argc, argv); });
    return 0;
}
