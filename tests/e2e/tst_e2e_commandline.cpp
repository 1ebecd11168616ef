// The real program's command line. The answers that need no window are given without a display: the program
// runs here with neither DISPLAY nor a platform set.
#include <QProcess>
#include <QTest>

namespace {

struct Ran {
    int status = -1;
    QString out;
    QString err;
};

Ran runProgram(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL2_EXECUTABLE), arguments);
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    if (program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

const QString usageLine = QStringLiteral("使い方: quorvel2 [オプション] [ファイル]\n");

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutWindow_data();
    void answersWithoutWindow();
};

void CommandLineTest::answersWithoutWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outStart"); // what standard output starts with
    QTest::addColumn<QString>("errStart"); // what standard error starts with

    const QString version = QStringLiteral("quorvel2 " QUORVEL_VERSION "\n");
    const QString none;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << usageLine << none;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << usageLine << none;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version << none;
    QTest::newRow("-v, after a file") << QStringList{QStringLiteral("a.css"), QStringLiteral("-v")} << 0 << version
                                      << none;
    QTest::newRow("help before version") << QStringList{QStringLiteral("--version"), QStringLiteral("--help")} << 0
                                         << usageLine << none;
    QTest::newRow("unknown long option") << QStringList{QStringLiteral("--bogus")} << 2 << none
                                         << QStringLiteral("quorvel2: 不明なオプションです: --bogus\n\n") + usageLine;
    QTest::newRow("unknown short option, with help")
        << QStringList{QStringLiteral("-x"), QStringLiteral("--help")} << 2 << none
        << QStringLiteral("quorvel2: 不明なオプションです: -x\n\n") + usageLine;
}

void CommandLineTest::answersWithoutWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, outStart);
    QFETCH(QString, errStart);

    const Ran ran = runProgram(arguments);
    QCOMPARE(ran.status, status);
    QVERIFY2(outStart.isEmpty() ? ran.out.isEmpty() : ran.out.startsWith(outStart), qPrintable(ran.out));
    QVERIFY2(errStart.isEmpty() ? ran.err.isEmpty() : ran.err.startsWith(errStart), qPrintable(ran.err));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_e2e_commandline.moc"
