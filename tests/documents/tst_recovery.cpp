/*
 * Checks that recovery copies survive being turned into bytes and back, and that RecoveryStore
 * objects sharing one folder keep their files apart. The format tests call the static serialize
 * and parse directly; the others let stores work in a temporary folder. A store writes to its own
 * copyPath, and a lock tells a copy whose owner still lives from one left by a dead process. A
 * left-behind copy is first claimed with takeLeftBehind and then deleted with dropLeftBehind.
 */
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "documents/Recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace quorvel::documents;
using quorvel::fileio::Encoding;
using quorvel::fileio::LineStyle;
using quorvel::test::readBytes;
using quorvel::test::writeBytes;

// Lets a RecoveryCopy be a test data column. The macro has to stand outside any namespace and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(quorvel::documents::RecoveryCopy)

namespace {

// A field added to RecoveryCopy must be compared here as well, or the round-trip tests would not
// notice its loss.
bool operator==(const RecoveryCopy& a, const RecoveryCopy& b) {
    return a.fileName == b.fileName && a.encoding == b.encoding && a.lineStyle == b.lineStyle && a.text == b.text;
}

const RecoveryCopy kCopy{QStringLiteral("/css/見出し.css"), Encoding::Cp932, LineStyle::CrLf,
                         QStringLiteral("H1 {\r\n  color : red;\r\n}\r\n")};

// A copy written by another process that then dies without cleaning up, as a killed program would.
void leaveBehind(const QString& folder, const RecoveryCopy& copy) {
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child reports the result of write through its exit code, and _exit skips destructors
        // and exit handlers, including those inherited from the test process.
        auto* store = new RecoveryStore(folder); // never destroyed: the lock stays as a dead process leaves it
        ::_exit(store->write(copy) ? 0 : 1);
    }
    int status = 0;
    // Waiting makes sure the owner is really dead before the caller looks for its copy. A failed
    // check only returns from this helper, so the caller goes on and tests for the file itself.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void roundTrips_data();
    void roundTrips();
    void refusesWhatIsNotACopy_data();
    void refusesWhatIsNotACopy();
    void writesAndRemovesItsOwnCopy();
    void eachInstanceHasItsOwnCopy();
    void runningInstanceCopyIsNotOffered();
    void leftBehindCopyIsOfferedOnceAndNotOverwritten();
    void unreadableCopyIsPassedOver();
};

void TestRecovery::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestRecovery::roundTrips_data() {
    QTest::addColumn<RecoveryCopy>("copy");
    QTest::newRow("Shift_JIS file") << kCopy;
    // Line style and text are independent: the style is LF, yet the CR LF inside the text must
    // come back unchanged.
    QTest::newRow("no file, UTF-8, LF") << RecoveryCopy{QString(), Encoding::Utf8, LineStyle::Lf,
                                                        QStringLiteral("a\r\n")};
    // The line break in the name must not end a header line, and the literal %20 must not come
    // back as a space.
    QTest::newRow("name with a line break and %")
        << RecoveryCopy{QStringLiteral("/a\nb%20c.css"), Encoding::Utf8Bom, LineStyle::CrLf, QStringLiteral("x")};
    QTest::newRow("empty text") << RecoveryCopy{QStringLiteral("/a.css"), Encoding::Cp932, LineStyle::CrLf, QString()};
}

void TestRecovery::roundTrips() {
    QFETCH(RecoveryCopy, copy);
    const std::optional<RecoveryCopy> back = RecoveryStore::parse(RecoveryStore::serialize(copy));
    QVERIFY(back);
    QVERIFY(*back == copy);
}

void TestRecovery::refusesWhatIsNotACopy_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a style sheet") << QByteArray("H1 {\r\n}\r\n\r\n\r\n");
    // A valid copy cut to its first 25 bytes must be refused, not given back in part.
    QTest::newRow("cut in the header") << RecoveryStore::serialize(kCopy).left(25);
    QTest::newRow("unknown encoding") << QByteArray("Quorvel 2 recovery 1\n\nEUC-JP\nCRLF\n");
}

void TestRecovery::refusesWhatIsNotACopy() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!RecoveryStore::parse(bytes));
}

void TestRecovery::writesAndRemovesItsOwnCopy() {
    // Declared before the store, so the folder is removed only after the store is destroyed.
    QTemporaryDir folder;
    RecoveryStore store(folder.path());
    QVERIFY(!store.hasCopy());
    QVERIFY(store.write(kCopy));
    QVERIFY(store.hasCopy());
    QCOMPARE(readBytes(store.copyPath()), RecoveryStore::serialize(kCopy));
    store.remove();
    QVERIFY(!QFileInfo::exists(store.copyPath()));
    QVERIFY(!store.hasCopy());
}

void TestRecovery::eachInstanceHasItsOwnCopy() {
    QTemporaryDir folder;
    RecoveryStore first(folder.path());
    RecoveryStore second(folder.path());
    // Without this check an empty first path would pass the comparison below.
    QVERIFY(!first.copyPath().isEmpty());
    QVERIFY(first.copyPath() != second.copyPath());
}

void TestRecovery::runningInstanceCopyIsNotOffered() {
    QTemporaryDir folder;
    RecoveryStore running(folder.path());
    QVERIFY(running.write(kCopy));
    RecoveryStore starting(folder.path());
    // Both stores live in this one process, so the lock has to tell stores apart, not just
    // processes.
    QVERIFY(!starting.takeLeftBehind());
    QVERIFY(QFileInfo::exists(running.copyPath()));
}

void TestRecovery::leftBehindCopyIsOfferedOnceAndNotOverwritten() {
    QTemporaryDir folder;
    leaveBehind(folder.path(), kCopy);
    // The child's store was the first in an empty folder, so it took number 1.
    const QString leftPath = QDir(folder.path()).filePath(QStringLiteral("Recovery-1.dat"));
    QVERIFY(QFileInfo::exists(leftPath));

    RecoveryStore starting(folder.path());
    QVERIFY(starting.copyPath() != leftPath); // its slot is not taken while the copy waits
    // The text differs from kCopy, so writing into the wrong file would show in the next
    // comparison.
    QVERIFY(starting.write(RecoveryCopy{QString(), Encoding::Cp932, LineStyle::CrLf, QStringLiteral("new")}));
    QCOMPARE(readBytes(leftPath), RecoveryStore::serialize(kCopy));

    const std::optional<RecoveryCopy> offered = starting.takeLeftBehind();
    QVERIFY(offered);
    QVERIFY(*offered == kCopy);
    RecoveryStore another(folder.path()); // another start meanwhile: the copy is taken
    QVERIFY(!another.takeLeftBehind());

    // Deletes the claimed copy only; the one this store wrote for itself stays.
    starting.dropLeftBehind();
    QVERIFY(!QFileInfo::exists(leftPath));
    QVERIFY(QFileInfo::exists(starting.copyPath()));
    QVERIFY(!RecoveryStore(folder.path()).takeLeftBehind()); // the starting instance still holds its own
}

void TestRecovery::unreadableCopyIsPassedOver() {
    QTemporaryDir folder;
    // The name fits the pattern but the content does not parse, so the store must offer nothing.
    writeBytes(QDir(folder.path()).filePath(QStringLiteral("Recovery-7.dat")), "not a copy");
    RecoveryStore store(folder.path());
    QVERIFY(!store.takeLeftBehind());
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
