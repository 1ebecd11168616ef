#include "frmMain.h"
#include "ui/ProgramFolder.h"
#include "ui/platform/QtPlatform.h"

#include <QApplication>
#include <QStandardPaths>

#include <unistd.h>

int main(int argc, char* argv[]) {
    // The web engine refuses to start as root with its sandbox on; ordinary users keep the sandbox.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel2"));
    quorvel::installQtTranslation(app);

    const QString folder = quorvel::ui::resolveProgramFolder(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    quorvel::QtPlatform platform;
    frmMain window(folder, platform);
    platform.attach(&window, window.statusLabel());
    window.show();
    return QApplication::exec();
}
