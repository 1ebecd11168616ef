// The real program's command line. The answers that need no window are given without a display: the program
// runs here with neither DISPLAY nor a platform set. The starts that open a window run on an X server of the
// test's own.
#include "ConnectionWarnings.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The status stays -1 for a run that gave no usable exit code, which matches neither the 0 nor the
// 2 the rows expect.
struct Ran {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built program in place and collects both output streams. A run that does not start,
// takes over 10 seconds or crashes gives a default Ran, so the caller fails on the status.
Ran runProgram(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVEL2_EXECUTABLE), arguments);
    if (!program.waitForFinished(10000)) {
        program.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        program.waitForFinished();
        return {};
    }
    if (program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// Only the first line of the usage text: the outputs are compared by their start, so the option
// list below it can change freely.
const QString usageLine = QStringLiteral("使い方: quorvel2 [オプション] [ファイル]\n");

} // namespace

// QtTest takes the rows for a test from the slot of the same name with _data added, and calls
// init() before each row. One test looks only at exit status and output; the other follows a
// window from start to close and then reads the file left behind.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void answersWithoutWindow_data();
    void answersWithoutWindow();
    void startsWithWindow_data();
    void startsWithWindow();
};

void CommandLineTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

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
    // Help wins whatever the order: --version comes first here, yet the usage text is expected.
    QTest::newRow("help before version") << QStringList{QStringLiteral("--version"), QStringLiteral("--help")} << 0
                                         << usageLine << none;
    QTest::newRow("unknown long option") << QStringList{QStringLiteral("--bogus")} << 2 << none
                                         << QStringLiteral("quorvel2: 不明なオプションです: --bogus\n\n") + usageLine;
    // An unknown option outweighs --help: the status is 2, and the usage text follows the message
    // on standard error, with nothing on standard output.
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
    // An empty expectation is checked apart, because every string starts with an empty one and
    // stray output would pass.
    QVERIFY2(outStart.isEmpty() ? ran.out.isEmpty() : ran.out.startsWith(outStart), qPrintable(ran.out));
    QVERIFY2(errStart.isEmpty() ? ran.err.isEmpty() : ran.err.startsWith(errStart), qPrintable(ran.err));
}

void CommandLineTest::startsWithWindow_data() {
    QTest::addColumn<QStringList>("arguments"); // names in the program's folder
    QTest::addColumn<QString>("opened");        // "" when none is

    QTest::newRow("no argument") << QStringList{} << "";
    QTest::newRow("one file") << QStringList{QStringLiteral("a.css")} << "a.css";
    // A missing file does not stop the start: the window comes up with the plain caption and the
    // program still exits with 0.
    QTest::newRow("a missing file") << QStringList{QStringLiteral("gone.css")} << "";
    QTest::newRow("two files") << QStringList{QStringLiteral("a.css"), QStringLiteral("b.css")} << "a.css";
}

// The caption names the opened file; closing writes it at the head of Recent.dat.
void CommandLineTest::startsWithWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, opened);
    if (!quorvel::test::XSession::xvfbInstalled())
        QSKIP("Xvfb is not installed");
    quorvel::test::XSession x;
    QString error;
    QVERIFY2(x.start(&error), qPrintable(error));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString executable = quorvel::test::copyProgramInto(folder.path(), QStringLiteral(QUORVEL2_EXECUTABLE));
    QVERIFY(!executable.isEmpty());
    // Both files exist for every row, so "two files" shows that the first is chosen, while
    // gone.css is never made. Each QFile closes at the end of its turn, so the text is on disk
    // before the program starts.
    for (const char* name : {"a.css", "b.css"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("body { color : red; }\r\n");
    }

    const QProcessEnvironment env = x.environment(folder.path());
    // Declared after the X server and the folder, so on an early return it is destroyed first,
    // which kills the program while both still exist.
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder.path()); // the names are relative to it
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // XSession::startProgram() does not fit here, as it passes no arguments and waits for the
    // plain caption only.
    program.start(executable, arguments);
    QVERIFY2(program.waitForStarted(5000), "quorvel2 did not start");

    const QString path = opened.isEmpty() ? QString() : QDir(folder.path()).filePath(opened);
    const QString caption = path.isEmpty() ? QStringLiteral("Quorvel 2") : QStringLiteral("Quorvel 2 - [%1]").arg(path);
    // The search takes a regular expression, so the brackets and dots of the caption are escaped.
    // The anchors keep a plain "Quorvel 2" from matching "Quorvel 2 - [...]".
    const QString window =
        x.waitForWindow(QLatin1Char('^') + QRegularExpression::escape(caption) + QLatin1Char('$'), program, env, 20000);
    QVERIFY2(!window.isEmpty(), qPrintable(QStringLiteral("no mapped window with the caption ") + caption));
    x.exitFromFileMenu(window, env);
    QVERIFY2(program.waitForFinished(10000), "the window did not close from its File menu");
    QCOMPARE(program.exitCode(), 0);

    QFile recent(folder.filePath(QStringLiteral("Recent.dat")));
    QVERIFY(recent.open(QIODevice::ReadOnly));
    // The trim drops the line end. With no file opened the path is empty, so the first line must
    // be blank, as for gone.css.
    QCOMPARE(QString::fromUtf8(recent.readLine()).trimmed(), path);
}

// The test has no window of its own; only the programs it starts need a display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_e2e_commandline.moc"
