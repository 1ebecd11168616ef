// How long a preview refresh takes, from Preview::refresh until the page reports its load finished: the first
// one, which loads the web view module and starts the engine, and warm ones after it. Like the program, this
// links no web engine; the module beside it is loaded at run time.
//
//   quorvel_preview_bench [--share-gl] [--refreshes N]   prints first_ms=… warm_ms=… (warm: median of N)
//   quorvel_preview_bench [--share-gl] --idle            shows a plain window and waits (for start-up timing)
//   quorvel_preview_bench --idle --text                  the same with a menu bar and a line of Japanese text: what
//                                                        a window that shows any text pays beyond a blank one
//   quorvel_preview_bench --idle --preview               the same window with the preview shown at start, as a
//                                                        start in the view "P" does
#include "support/Arguments.h"
#include "ui/preview/Preview.h"
#include "ui/preview/PreviewPane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

using quorvel::fileio::Encoding;
using quorvel::ui::Preview;
using quorvel::ui::PreviewPane;

namespace {

using quorvel::bench::hasArgument;
using quorvel::bench::intArgument;
using quorvel::bench::median;

constexpr int loadTimeoutMs = 60000;

QString sheet(int round) {
    return QStringLiteral("H1 {\r\n  color : #%1;\r\n}\r\n").arg(round % 0x1000000, 6, 16, QLatin1Char('0'));
}

// Milliseconds from the refresh to the load's end, or -1 when it did not end in time or failed.
double timeRefresh(Preview& preview, PreviewPane& pane, int round) {
    QEventLoop loop;
    bool ok = false;
    const auto finished = QObject::connect(&pane, &PreviewPane::loadFinished, &loop, [&](bool success) {
        ok = success;
        loop.quit();
    });
    QTimer::singleShot(loadTimeoutMs, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    if (!preview.refresh(sheet(round), Encoding::Cp932))
        return -1;
    loop.exec();
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(finished);
    return ok ? elapsed : -1;
}

// fontconfig's start, its font list and one font with its fallback for Japanese, as any window with a menu pays.
void addTextTo(QWidget& window) {
    auto* menus = new QMenuBar(&window);
    menus->addMenu(QStringLiteral("ファイル(&F)"));
    menus->adjustSize();
    auto* label = new QLabel(QStringLiteral("セレクタ"), &window);
    label->move(8, menus->height() + 4);
    label->adjustSize();
}

} // namespace

int main(int argc, char** argv) {
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (hasArgument(argc, argv, "--share-gl"))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QWidget window;
    window.resize(634, 300);
    auto* pane = new PreviewPane(&window);
    pane->setGeometry(0, 0, 633, 248);
    const bool idle = hasArgument(argc, argv, "--idle");
    if (idle && !hasArgument(argc, argv, "--preview")) {
        if (hasArgument(argc, argv, "--text"))
            addTextTo(window);
        window.show();
        return QApplication::exec();
    }

    QTemporaryDir folder;
    const QString page = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("temp.htm"));
    if (!folder.isValid() || !QFile::copy(page, folder.filePath(QStringLiteral("temp.htm")))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(page));
        return 2;
    }
    QObject::connect(pane, &PreviewPane::unavailable,
                     [](const QString& reason) { std::fprintf(stderr, "web view module: %s\n", qPrintable(reason)); });
    Preview preview(folder.path(), pane);
    if (idle) {
        // As at a start in "P": the refresh comes first, and the page loads once the window shows.
        preview.refresh(sheet(1), Encoding::Cp932);
        window.show();
        return QApplication::exec();
    }

    window.show();
    const double first = timeRefresh(preview, *pane, 1);
    std::vector<double> warm;
    const int refreshes = std::max(1, intArgument(argc, argv, "--refreshes", 10));
    for (int round = 2; round < refreshes + 2; ++round)
        warm.push_back(timeRefresh(preview, *pane, round));
    if (first < 0 || std::any_of(warm.begin(), warm.end(), [](double ms) { return ms < 0; })) {
        std::fprintf(stderr, "a load failed or did not finish\n");
        return 1;
    }
    std::printf("first_ms=%.1f warm_ms=%.1f\n", first, median(warm));
    return 0;
}
