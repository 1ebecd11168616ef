// The real program, ended by a signal (SIGTERM, SIGHUP, or SIGINT from Ctrl+C in a terminal) while its text is unsaved,
// keeps the text in its recovery copy; the next start offers it.
#include "ConnectionWarnings.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

constexpr int startTimeoutMs = 20000;

QByteArray recoveryCopies(const QString& folder) {
    QByteArray all;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("Recovery-*.dat")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

} // namespace

class RecoveryEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aSignalKeepsTheUnsavedText_data();
    void aSignalKeepsTheUnsavedText();

private:
    std::unique_ptr<quorvel::test::XSession> x_;
    QProcess program_;
};

void RecoveryEndToEndTest::init() {
    quorvel::test::failOnConnectionWarnings();
    if (!quorvel::test::XSession::xvfbInstalled())
        QSKIP("Xvfb is not installed");
    x_ = std::make_unique<quorvel::test::XSession>();
    QString error;
    QVERIFY2(x_->start(&error), qPrintable(error));
}

void RecoveryEndToEndTest::cleanup() {
    quorvel::test::stop(program_);
    x_.reset();
}

void RecoveryEndToEndTest::aSignalKeepsTheUnsavedText_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

void RecoveryEndToEndTest::aSignalKeepsTheUnsavedText() {
    QFETCH(int, signal);
    struct sigaction inherited {};
    if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
        QSKIP("the signal is ignored here, and so in the program this starts");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString executable = quorvel::test::copyProgramInto(folder.path(), QStringLiteral(QUORVEL2_EXECUTABLE));
    QVERIFY(!executable.isEmpty());

    const QProcessEnvironment env = x_->environment(folder.path());
    const QString window = x_->startProgram(program_, executable, env, startTimeoutMs);
    QVERIFY2(!window.isEmpty(), "no mapped window with the caption \"Quorvel 2\"");

    // Into the text box (below the panel, 96 pixels down the client area), and type.
    x_->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, env);
    x_->xdotool(
        {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("200"), QStringLiteral("200")},
        env);
    x_->xdotool({QStringLiteral("click"), QStringLiteral("1")}, env);
    x_->xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("qrvlkept")},
                env);
    // The guide's window opens once the program has read every key typed before F1, in the order typed.
    x_->xdotool({QStringLiteral("key"), QStringLiteral("F1")}, env);
    QVERIFY2(!x_->waitForWindow(QStringLiteral("^Quorvel 2 の説明$"), program_, env, startTimeoutMs).isEmpty(),
             "the guide did not open");

    QCOMPARE(::kill(static_cast<pid_t>(program_.processId()), signal), 0);
    QVERIFY2(program_.waitForFinished(10000), "quorvel2 did not end on the signal");
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QVERIFY2(recoveryCopies(folder.path()).contains("qrvlkept"), recoveryCopies(folder.path()).constData());

    // The next start asks before anything else.
    program_.start(executable, {});
    QVERIFY2(program_.waitForStarted(5000), "quorvel2 did not start again");
    const QString question = x_->waitForWindow(QStringLiteral("^内容の復元$"), program_, env, startTimeoutMs);
    QVERIFY2(!question.isEmpty(), "the recovery question did not come");
}

QTEST_GUILESS_MAIN(RecoveryEndToEndTest)
#include "tst_e2e_recovery.moc"
