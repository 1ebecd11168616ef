// Starts the real program on an X server of its own, checks that its window maps with its caption, and closes it
// from the keyboard through the File menu, all within bounded time.
#include "ConnectionWarnings.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int startTimeoutMs = 20000;
constexpr int closeTimeoutMs = 10000;

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowMapsWithCaptionAndClosesFromMenu();

private:
    std::unique_ptr<quorvel::test::XSession> x_;
    QProcess program_;
};

void EndToEndTest::init() {
    quorvel::test::failOnConnectionWarnings();
    if (!quorvel::test::XSession::xvfbInstalled())
        QSKIP("Xvfb is not installed");
    x_ = std::make_unique<quorvel::test::XSession>();
    QString error;
    QVERIFY2(x_->start(&error), qPrintable(error));
}

void EndToEndTest::cleanup() {
    quorvel::test::stop(program_);
    x_.reset();
}

void EndToEndTest::windowMapsWithCaptionAndClosesFromMenu() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString executable = quorvel::test::copyProgramInto(folder.path(), QStringLiteral(QUORVEL2_EXECUTABLE));
    QVERIFY(!executable.isEmpty());

    const QProcessEnvironment env = x_->environment(folder.path());
    const QString window = x_->startProgram(program_, executable, env, startTimeoutMs);
    QVERIFY2(!window.isEmpty(), "no mapped window with the caption \"Quorvel 2\"");
    QCOMPARE(x_->xdotool({QStringLiteral("getwindowname"), window}, env), QStringLiteral("Quorvel 2"));
    const QString geometry = x_->xdotool({QStringLiteral("getwindowgeometry"), window}, env);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
    QVERIFY2(size.hasMatch(), qPrintable(geometry));
    // A first start: the default settings size the window to 9630 x 4750 twips, menu bar included.
    QCOMPARE(size.captured(1).toInt(), 642);
    QCOMPARE(size.captured(2).toInt(), 317);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Option.dat"))));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Recent.dat"))));

    x_->exitFromFileMenu(window, env);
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
