// The live refresh through the real window (view "T/P"): a commit changes the colour of the last rule of a long
// sheet, and the refresh that the wait after it runs is timed from its start until the page is painted with the
// new colour (its computed style shows the colour and the engine has drawn two frames since). The wait itself
// (300 ms) is not counted: the refresh is started as the wait's end starts it.
//
//   quorvel_live_refresh_bench [--chars N] [--refreshes N]   prints chars=… first_ms=… warm_ms=… (median of N)
#include "support/Arguments.h"
#include "ui/frmMain.h"
#include "ui/platform/QtPlatform.h"
#include "ui/preview/WebViewInterface.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

using quorvel::bench::intArgument;
using quorvel::bench::median;

constexpr int timeoutMs = 60000;

// About `chars` characters of rules shaped like a real sheet's, then the rule the commits change.
QString sheet(int chars, int round) {
    QString text;
    text.reserve(chars + 64);
    for (int i = 0; text.size() < chars; ++i)
        text += QStringLiteral(".item%1 > a:hover {\r\n  color : #%2;\r\n  margin : %3px 0;\r\n}\r\n")
                    .arg(i)
                    .arg(i % 0x1000000, 6, 16, QLatin1Char('0'))
                    .arg(i % 17);
    return text + QStringLiteral("H1 {\r\n  color : #%1;\r\n}\r\n").arg(round, 6, 16, QLatin1Char('0'));
}

QString rgb(int round) {
    return QStringLiteral("rgb(%1, %2, %3)").arg((round >> 16) & 0xFF).arg((round >> 8) & 0xFF).arg(round & 0xFF);
}

// Runs `script` in the engine's own world and waits for its value. (QTest::qWaitFor would sleep between its
// looks, which slows the engine's own work on this thread tenfold.)
QVariant evaluate(quorvel::ui::PreviewPane& pane, const QString& script) {
    bool done = false;
    QVariant value;
    pane.runScript(script, [&](const QVariant& result) {
        value = result;
        done = true;
    });
    QEventLoop loop;
    while (!done)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return value;
}

// Milliseconds from the refresh's start to the page painted with round `round`'s colour, or -1.
double timeRefresh(frmMain& window, int chars, int round) {
    window.textBox().setText(sheet(chars, round)); // the commit; it starts the wait
    window.liveRefresh().cancel();
    quorvel::ui::PreviewPane& pane = *window.previewPane();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    const auto finished = QObject::connect(&pane, &quorvel::ui::PreviewPane::loadFinished, &loop, &QEventLoop::quit);
    window.RefreshPreview();
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(finished);
    const QString styled = QStringLiteral("getComputedStyle(document.querySelector('h1')).color === '%1' && "
                                          "(window.quorvelFrames || (window.quorvelFrames = 1, requestAnimationFrame("
                                          "() => requestAnimationFrame(() => window.quorvelFrames = 2)), 1)) === 2")
                               .arg(rgb(round));
    while (!evaluate(pane, styled).toBool()) {
        if (clock.elapsed() > timeoutMs)
            return -1;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const int chars = intArgument(argc, argv, "--chars", 300000);
    const int refreshes = std::max(1, intArgument(argc, argv, "--refreshes", 10));

    QTemporaryDir folder;
    const QString page = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("temp.htm"));
    if (!folder.isValid() || !QFile::copy(page, folder.filePath(QStringLiteral("temp.htm")))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(page));
        return 2;
    }
    quorvel::QtPlatform platform;
    frmMain window(folder.path(), platform);
    platform.attach(&window, window.statusLabel());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    window.mnuView_Click(3);

    const double first = timeRefresh(window, chars, 1);
    std::vector<double> warm;
    for (int round = 2; round < refreshes + 2; ++round)
        warm.push_back(timeRefresh(window, chars, round));
    if (first < 0 || std::any_of(warm.begin(), warm.end(), [](double ms) { return ms < 0; })) {
        std::fprintf(stderr, "a refresh did not show its colour in time\n");
        return 1;
    }
    std::printf("chars=%d first_ms=%.1f warm_ms=%.1f\n", chars, first, median(warm));
    return 0;
}
