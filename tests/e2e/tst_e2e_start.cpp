// Starts the real program on an X server of its own, checks that its window maps with its caption, and closes it
// from the keyboard through the File menu, all within bounded time.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

constexpr int startTimeoutMs = 20000;
constexpr int closeTimeoutMs = 10000;

// Runs one command to its end and returns what it printed, trimmed.
QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowMapsWithCaptionAndClosesFromMenu();

private:
    bool startXServer();

    QProcess xServer_;
    QProcess program_;
    QString display_;
    QString xdotool_;
};

void EndToEndTest::init() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!xdotool_.isEmpty(), "xdotool is needed to look at the window");
    xServer_.setProgram(xvfb);
    QVERIFY2(startXServer(), "Xvfb did not start");
}

void EndToEndTest::cleanup() {
    for (QProcess* process : {&program_, &xServer_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

// Xvfb picks a free display itself and tells its number on the descriptor given.
bool EndToEndTest::startXServer() {
    xServer_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
    xServer_.start();
    if (!xServer_.waitForStarted(5000))
        return false;
    QByteArray said;
    const QDeadlineTimer deadline(10000);
    while (!said.contains('\n') && !deadline.hasExpired() && xServer_.state() == QProcess::Running) {
        xServer_.waitForReadyRead(200);
        said += xServer_.readAllStandardOutput();
    }
    bool ok = false;
    const int number = said.trimmed().toInt(&ok);
    if (!ok)
        return false;
    display_ = QStringLiteral(":%1").arg(number);
    return true;
}

void EndToEndTest::windowMapsWithCaptionAndClosesFromMenu() {
    // The program keeps its files beside its executable: give it a folder of its own.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString executable = folder.filePath(QStringLiteral("quorvel2"));
    QVERIFY(QFile::copy(QStringLiteral(QUORVEL2_EXECUTABLE), executable));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(executable, {});
    QVERIFY2(program_.waitForStarted(5000), "quorvel2 did not start");

    const QStringList search{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                             QStringLiteral("^Quorvel 2$")};
    QString window;
    const QDeadlineTimer mapped(startTimeoutMs);
    while (window.isEmpty() && !mapped.hasExpired() && program_.state() == QProcess::Running) {
        window = run(xdotool_, search, env).section(QLatin1Char('\n'), 0, 0);
        if (window.isEmpty())
            QThread::msleep(100);
    }
    QVERIFY2(!window.isEmpty(), "no mapped window with the caption \"Quorvel 2\"");
    QCOMPARE(run(xdotool_, {QStringLiteral("getwindowname"), window}, env), QStringLiteral("Quorvel 2"));
    const QString geometry = run(xdotool_, {QStringLiteral("getwindowgeometry"), window}, env);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
    QVERIFY2(size.hasMatch(), qPrintable(geometry));
    // A first start: the default settings size the window to 9630 x 4750 twips, menu bar included.
    QCOMPARE(size.captured(1).toInt(), 642);
    QCOMPARE(size.captured(2).toInt(), 317);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Option.dat"))));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Recent.dat"))));

    // "終了(&X)" in "ファイル(&F)", by its access keys.
    run(xdotool_, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, env);
    run(xdotool_, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")}, env);
    QThread::msleep(300);
    run(xdotool_, {QStringLiteral("key"), QStringLiteral("x")}, env);
    QVERIFY2(program_.waitForFinished(closeTimeoutMs), "the window did not close from its File menu");
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_.exitCode(), 0);

    // Closing wrote both files in their full forms.
    QFile recent(folder.filePath(QStringLiteral("Recent.dat")));
    QVERIFY(recent.open(QIODevice::ReadOnly));
    QCOMPARE(recent.readAll(), QByteArray("\r\n\r\n\r\n\r\n\r\n"));
    QFile options(folder.filePath(QStringLiteral("Option.dat")));
    QVERIFY(options.open(QIODevice::ReadOnly));
    QCOMPARE(options.readAll(), QByteArray("load\r\nE/T\r\nload\r\n9630\r\n4750\r\nok\r\n\r\n"));
}

QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_e2e_start.moc"
