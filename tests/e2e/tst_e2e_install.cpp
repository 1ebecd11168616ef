// Installs the build into a prefix of its own (cmake --install), checks that every file lands in its place, and
// starts the program from there: it keeps its files in the user's data folder, with the sample page brought
// over, and loads its web view module from the prefix's lib/quorvel2 to show the page.
#include "ConnectionWarnings.h"
#include "XSession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int startTimeoutMs = 20000;
constexpr int engineTimeoutMs = 30000;
constexpr int closeTimeoutMs = 10000;

QStringList filesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The command lines of the processes whose parent is `parent`.
QStringList childCommandLines(qint64 parent) {
    QStringList lines;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString& pid : pids) {
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        // pid (name) state ppid ...: the name may hold blanks, so count from its closing parenthesis.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            lines.append(QString::fromUtf8(readAll(QStringLiteral("/proc/%1/cmdline").arg(pid)).replace('\0', ' ')));
    }
    return lines;
}

} // namespace

class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void initTestCase();
    void cleanup();
    void everyFileInItsPlace();
    void startsFromTheInstalledTree();

private:
    QTemporaryDir prefix_;
    QProcess program_;
};

void InstallTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void InstallTest::initTestCase() {
    QVERIFY(prefix_.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(QUORVEL_CMAKE), {QStringLiteral("--install"), QStringLiteral(QUORVEL_BUILD_FOLDER),
                                                  QStringLiteral("--prefix"), prefix_.path()});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
}

void InstallTest::cleanup() {
    quorvel::test::stop(program_);
}

void InstallTest::everyFileInItsPlace() {
    const QString icons = QStringLiteral("share/icons/hicolor/%1/apps/org.quorvel.Quorvel2.%2");
    QStringList expected{
        QStringLiteral("bin/quorvel2"),
        QStringLiteral("lib/quorvel2/quorvel_webview.so"),
        QStringLiteral("share/quorvel2/temp.htm"),
        QStringLiteral("share/applications/org.quorvel.Quorvel2.desktop"),
        QStringLiteral("share/metainfo/org.quorvel.Quorvel2.metainfo.xml"),
        icons.arg(QStringLiteral("scalable"), QStringLiteral("svg")),
    };
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected.append(icons.arg(QStringLiteral("%1x%1").arg(size), QStringLiteral("png")));
    expected.sort();
    QCOMPARE(filesBelow(prefix_.path()), expected);
    QVERIFY(QFileInfo(prefix_.filePath(QStringLiteral("bin/quorvel2"))).isExecutable());
}

void InstallTest::startsFromTheInstalledTree() {
    if (!quorvel::test::XSession::xvfbInstalled())
        QSKIP("Xvfb is not installed");
    quorvel::test::XSession x;
    QString error;
    QVERIFY2(x.start(&error), qPrintable(error));

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString data = home.filePath(QStringLiteral("data/Quorvel2"));
    QVERIFY(QDir().mkpath(data));
    // The view "P": the page is shown at once, so the module is loaded at start.
    QFile options(data + QStringLiteral("/Option.dat"));
    QVERIFY(options.open(QIODevice::WriteOnly));
    options.write("load\r\nP\r\nload\r\n9630\r\n4750\r\nok\r\n\r\n");
    options.close();

    QProcessEnvironment env = x.environment(home.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(prefix_.filePath(QStringLiteral("bin/quorvel2")), {});
    QVERIFY2(program_.waitForStarted(5000), "quorvel2 did not start");
    const QString window = x.waitForWindow(QStringLiteral("^Quorvel 2$"), program_, env, startTimeoutMs);
    QVERIFY2(!window.isEmpty(), "no mapped window with the caption \"Quorvel 2\"");

    // The page: brought into the data folder, with the style sheet written beside it for the preview.
    QCOMPARE(readAll(data + QStringLiteral("/temp.htm")),
             readAll(prefix_.filePath(QStringLiteral("share/quorvel2/temp.htm"))));
    QVERIFY(QFile::exists(data + QStringLiteral("/temp.css")));
    // The module: the engine it links starts its own processes to draw the page.
    const auto engineRuns = [this] {
        const QStringList children = childCommandLines(program_.processId());
        return std::any_of(children.begin(), children.end(),
                           [](const QString& line) { return line.contains(QStringLiteral("QtWebEngineProcess")); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(engineRuns(), engineTimeoutMs);

    x.exitFromFileMenu(window, env);
    QVERIFY2(program_.waitForFinished(closeTimeoutMs), "the window did not close from its File menu");
    QCOMPARE(program_.exitCode(), 0);
    // Nothing was written beside the installed program.
    QCOMPARE(QDir(prefix_.filePath(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("quorvel2")});
    QVERIFY(QFile::exists(data + QStringLiteral("/Recent.dat")));
}

QTEST_GUILESS_MAIN(InstallTest)
#include "tst_e2e_install.moc"
