#include "frmMain.h"
#include "ui/CommandLine.h"
#include "ui/FontconfigPreload.h"
#include "ui/ProgramFolder.h"
#include "ui/TerminationSignals.h"
#include "ui/platform/QtPlatform.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

#include <unistd.h>

namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The answers that need no window: help, version, a refused command line.
int answerWithoutWindow(const quorvel::ui::CommandLine& line) {
    using Action = quorvel::ui::CommandLine::Action;
    switch (line.action) {
    case Action::ShowHelp:
        print(stdout, line.usage);
        return 0;
    case Action::ShowVersion:
        print(stdout, quorvel::ui::versionText() + u'\n');
        return 0;
    case Action::Refuse:
        print(stderr, QStringLiteral("quorvel2: ") + line.error + QStringLiteral("\n\n") + line.usage);
        return quorvel::ui::usageExitStatus;
    case Action::Start:
        break;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const quorvel::ui::CommandLine line = quorvel::ui::parseCommandLine(argumentsOf(argc, argv));
    if (line.action != quorvel::ui::CommandLine::Action::Start)
        return answerWithoutWindow(line);

    // The web engine refuses to start as root with its sandbox on; ordinary users keep the sandbox.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // After the last change the program makes to the environment, which it reads.
    quorvel::ui::FontconfigPreload fonts;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel2"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel2"));
    quorvel::installQtTranslation(app);

    const QString folder = quorvel::ui::resolveProgramFolder(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    fonts.wait();
    quorvel::QtPlatform platform;
    frmMain window(folder, platform);
    platform.attach(&window, window.statusLabel());
    const quorvel::ui::TerminationSignals termination;
    QObject::connect(&termination, &quorvel::ui::TerminationSignals::received, &window, &frmMain::endWithoutPrompt);
    if (!line.file.isEmpty())
        window.openFromCommandLine(line.file, line.notOpened.size());
    window.show();
    window.offerRecovery();
    return QApplication::exec();
}
