/*
 * Checks reading a document file while the calling thread keeps handling its events. Each test
 * writes a file into its own temporary folder, calls readDocumentFile and looks at the returned
 * result. A small file must come back without a progress report, a 48 MiB one with timer ticks and
 * rising progress in between, and failures must arrive in the same result as a success would.
 */
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "documents/BackgroundRead.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

using namespace quorvel::documents;
using quorvel::fileio::ReadResult;
using quorvel::test::writeBytes;

namespace {

// Numbered rules are added until the size is reached, so the result can run over by part of one
// rule; the 64 spare bytes hold that.
QByteArray sheetOf(qint64 bytes) {
    QByteArray sheet;
    sheet.reserve(bytes + 64);
    for (int i = 0; sheet.size() < bytes; ++i)
        sheet += ".c" + QByteArray::number(i) + " {\r\n  color : red;\r\n}\r\n";
    return sheet;
}

} // namespace

class TestBackgroundRead : public QObject {
    Q_OBJECT

private slots:
    void init();
    void smallFileIsReadAtOnce();
    void largeFileKeepsTheThreadRunning();
    void failuresComeBackAsTheyWould();
};

void TestBackgroundRead::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestBackgroundRead::smallFileIsReadAtOnce() {
    QTemporaryDir dir;
    writeBytes(dir.filePath("a.css"), "a {\r\n}\r\n");
    int reports = 0;
    const ReadResult read = readDocumentFile(dir.filePath("a.css"), {}, [&](qint64, qint64) { ++reports; });
    QVERIFY(read.ok);
    QCOMPARE(read.text, QStringLiteral("a {\r\n}\r\n"));
    QCOMPARE(reports, 0);
}

// While a large file is read, this thread goes on with its events (a timer here; painting in the program) and
// hears how far the reading has come.
void TestBackgroundRead::largeFileKeepsTheThreadRunning() {
    QTemporaryDir dir;
    const QByteArray sheet = sheetOf(48 * quorvel::fileio::kMiB);
    writeBytes(dir.filePath("big.css"), sheet);

    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start();
    QList<qint64> done;
    const ReadResult read = readDocumentFile(dir.filePath("big.css"), {}, [&](qint64 now, qint64 total) {
        // A failed compare leaves just this lambda, so that report is then missing from the list.
        QCOMPARE(total, sheet.size());
        done << now;
    });
    QVERIFY(read.ok);
    // The sheet is plain ASCII, so characters and bytes count alike.
    QCOMPARE(read.text.size(), sheet.size());
    QVERIFY(read.text.endsWith(QStringLiteral("color : red;\r\n}\r\n")));
    // The timer lives on this thread and fires only if events are handled during the call.
    QVERIFY(ticks > 0);
    QVERIFY(!done.isEmpty());
    QVERIFY(std::is_sorted(done.cbegin(), done.cend()));
}

void TestBackgroundRead::failuresComeBackAsTheyWould() {
    QTemporaryDir dir;
    QFile huge(dir.filePath("huge.css"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(quorvel::fileio::kMaxFileBytes + 1));
    huge.close();
    // An empty progress function is allowed.
    const ReadResult tooLarge = readDocumentFile(dir.filePath("huge.css"), {}, {});
    QCOMPARE(tooLarge.access, quorvel::fileio::Access::TooLarge);

    writeBytes(dir.filePath("binary.css"), QByteArray(5 * quorvel::fileio::kMiB, '\xFF'));
    const ReadResult binary = readDocumentFile(dir.filePath("binary.css"), {}, {});
    QVERIFY(!binary.ok);
    QVERIFY(binary.undecodable);
}

QTEST_GUILESS_MAIN(TestBackgroundRead)
#include "tst_backgroundread.moc"
