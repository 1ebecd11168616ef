/*
 * Tries the reading and writing functions of FileAccess on real objects in a temporary folder:
 * plain files, links, FIFOs, device nodes and folders. A test places its object, calls one
 * function, then compares both the returned Access and what is left on disk. Qt Test runs init()
 * before every test row, so a row starts with an empty folder and the same names can be used
 * again. Calls that might wait on a FIFO run through withinSeconds(), which keeps a blocking open
 * from hanging the run.
 */
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "fileio/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvel::fileio;
using quorvel::test::readBytes;
using quorvel::test::writeBytes;

// Makes Access known to Qt's meta-type system, which the test table's columns and QFETCH rely on.
Q_DECLARE_METATYPE(quorvel::fileio::Access)

namespace {

// What make() puts at a path. Missing leaves the path empty, and TooLarge is a plain file one byte
// over kSmallLimit.
enum class Kind { Regular, SymlinkToRegular, Fifo, DeviceNode, SymlinkToDevice, Folder, Missing, TooLarge };

// Must stay at or above the 11 bytes of kOld, because the rows that expect Ok read kOld under this
// limit.
constexpr qint64 kSmallLimit = 16;
// kOld and kNew are both 11 bytes long, so a test has to compare content: the size alone would not
// show that a write happened.
const QByteArray kOld = "old bytes\r\n";
const QByteArray kNew = "new bytes\r\n";

// Follows symlinks, so for a link it describes the target. The result of stat is dropped on
// purpose: for a missing path the caller gets the zeroed struct set up here. The word struct is
// needed because a function is also called stat.
struct stat statusOf(const QString& path) {
    struct stat status {};
    (void)::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Uses lstat, which looks at the link itself where stat would look at its target. A missing path
// gives false.
bool isSymlink(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Runs `operation`, which must not block on a FIFO. Should it block after all, the FIFO is opened from the other
// end so that the suite fails instead of hanging.
template <typename Result> Result withinSeconds(const QString& fifo, const std::function<Result()>& operation) {
    // Runs on another thread so that this one can watch the clock. The future of std::async waits
    // for its thread when destroyed, so a stuck operation must be released before this function
    // can return.
    auto future = std::async(std::launch::async, operation);
    if (future.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        const QByteArray name = QFile::encodeName(fifo);
        // Opens the FIFO as a writer on even tries and as a reader on odd ones, since a stuck
        // reader waits for a writer and the other way round. O_NONBLOCK keeps this thread from
        // getting stuck too. The loop goes on until the operation ends, as it may block more than
        // once.
        for (int tries = 0; future.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout; ++tries) {
            const int fd = ::open(name.constData(), (tries % 2 ? O_RDONLY : O_WRONLY) | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        qWarning("the operation blocked on the FIFO");
        return Result{};
    }
    return future.get();
}

} // namespace

class TestFileAccess : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readsOnlyRegularFiles_data();
    void readsOnlyRegularFiles();
    void writesOnlyRegularFiles_data();
    void writesOnlyRegularFiles();
    void ownFileReplacesSymlink_data();
    void ownFileReplacesSymlink();

    void readsWholeFileWithProgress();

    void keepsMode();
    void keepsHardLinks();
    void contentWrittenInPiecesIsWholeOrNothing_data();
    void contentWrittenInPiecesIsWholeOrNothing();
    void keepsOwnerAsRoot();
    void writesInPlaceWhenOnlyFileIsWritable();

    void reasonsAreJapanese();

private:
    QString make(Kind kind, const QString& name);
    QString path(const QString& name) const { return dir_->filePath(name); }
    // Replaced by init(). Destroying the old object removes its folder with the content.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestFileAccess::init() {
    quorvel::test::failOnConnectionWarnings();
    dir_ = std::make_unique<QTemporaryDir>();
    // A failure here makes Qt Test skip the test function that would follow.
    QVERIFY(dir_->isValid());
}

// Creates the wanted object under the given name in the temporary folder and returns its full
// path, also for Missing, where nothing is created.
QString TestFileAccess::make(Kind kind, const QString& name) {
    QString at = path(name);
    const QByteArray native = QFile::encodeName(at);
    switch (kind) {
    case Kind::Regular:
        writeBytes(at, kOld);
        break;
    case Kind::SymlinkToRegular:
        // The name "target" is fixed because ownFileReplacesSymlink() reads that file again
        // afterwards.
        writeBytes(path("target"), kOld);
        QFile::link(path("target"), at);
        break;
    case Kind::Fifo:
        if (::mkfifo(native.constData(), 0600) != 0)
            qWarning("mkfifo failed");
        break;
    case Kind::DeviceNode:
        // Root tries for a real node. If that fails too, the link is used, and the row then tests
        // the same thing as the /dev/null symlink row; both expect the same Access.
        if (::geteuid() != 0 || ::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QFile::link(QStringLiteral("/dev/null"), at); // a non-root user cannot make a node: its link will do
        break;
    case Kind::SymlinkToDevice:
        QFile::link(QStringLiteral("/dev/null"), at);
        break;
    case Kind::Folder:
        QDir().mkdir(at);
        break;
    case Kind::Missing:
        break;
    case Kind::TooLarge:
        // 16 + 1 = 17 bytes, the smallest size that the limit must refuse.
        writeBytes(at, QByteArray(kSmallLimit + 1, 'x'));
        break;
    }
    return at;
}

void TestFileAccess::readsOnlyRegularFiles_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Access>("access");

    QTest::newRow("regular") << Kind::Regular << Access::Ok;
    QTest::newRow("symlink to a regular file") << Kind::SymlinkToRegular << Access::Ok;
    // A plain blocking open for reading would wait here until a writer came, so the refusal has to
    // come without such an open.
    QTest::newRow("FIFO without a writer") << Kind::Fifo << Access::NotRegular;
    QTest::newRow("device node") << Kind::DeviceNode << Access::NotRegular;
    // The link is judged by what it points to: the same kind of link to a regular file is
    // accepted.
    QTest::newRow("symlink to /dev/null") << Kind::SymlinkToDevice << Access::NotRegular;
    QTest::newRow("folder") << Kind::Folder << Access::Folder;
    QTest::newRow("missing") << Kind::Missing << Access::Missing;
    QTest::newRow("too large") << Kind::TooLarge << Access::TooLarge;
}

void TestFileAccess::readsOnlyRegularFiles() {
    QFETCH(Kind, kind);
    QFETCH(Access, access);

    const QString at = make(kind, QStringLiteral("file.css"));
    // Capturing by reference is fine because withinSeconds() does not return before the operation
    // has ended.
    const FileBytes read = withinSeconds<FileBytes>(at, [&] { return readRegularFile(at, kSmallLimit); });
    QCOMPARE(read.access, access);
    // A refused read must hand back no bytes, not even the part below the limit.
    QCOMPARE(read.bytes, access == Access::Ok ? kOld : QByteArray());
    // The size is still the real one, 17, although no content was returned.
    if (kind == Kind::TooLarge)
        QCOMPARE(read.size, kSmallLimit + 1);
}

void TestFileAccess::writesOnlyRegularFiles_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Access>("access");

    QTest::newRow("regular") << Kind::Regular << Access::Ok;
    QTest::newRow("symlink to a regular file") << Kind::SymlinkToRegular << Access::Ok;
    QTest::newRow("FIFO without a reader") << Kind::Fifo << Access::NotRegular;
    QTest::newRow("device node") << Kind::DeviceNode << Access::NotRegular;
    QTest::newRow("symlink to /dev/null") << Kind::SymlinkToDevice << Access::NotRegular;
    QTest::newRow("folder") << Kind::Folder << Access::Folder;
    // Writing to a free name creates the file, whereas reading it gives Missing.
    QTest::newRow("missing") << Kind::Missing << Access::Ok;
}

void TestFileAccess::writesOnlyRegularFiles() {
    QFETCH(Kind, kind);
    QFETCH(Access, access);

    const QString at = make(kind, QStringLiteral("file.css"));
    // Taken before the write, to be compared with the state after a refusal.
    const struct stat before = statusOf(at);
    const bool wasLink = isSymlink(at);
    QCOMPARE(withinSeconds<Access>(at, [&] { return writeFile(at, kNew); }), access);

    // writeFile() writes through a symlink: the link stays a link and the new bytes are read
    // through it.
    QCOMPARE(isSymlink(at), wasLink);
    if (access == Access::Ok) {
        QCOMPARE(readBytes(at), kNew);
        return;
    }
    // Refused: what stands there is still what it was.
    const struct stat after = statusOf(at);
    // The type bits and the device number together show whether a node was swapped for a plain
    // file or another device.
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_rdev, before.st_rdev);
}

void TestFileAccess::ownFileReplacesSymlink_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Access>("access");

    QTest::newRow("regular") << Kind::Regular << Access::Ok;
    QTest::newRow("symlink to a regular file") << Kind::SymlinkToRegular << Access::Ok;
    // Accepted here although writeFile() refuses it: writeOwnFile() replaces the link itself, so
    // its target does not matter.
    QTest::newRow("symlink to /dev/null") << Kind::SymlinkToDevice << Access::Ok;
    QTest::newRow("FIFO") << Kind::Fifo << Access::NotRegular;
    QTest::newRow("missing") << Kind::Missing << Access::Ok;
}

void TestFileAccess::ownFileReplacesSymlink() {
    QFETCH(Kind, kind);
    QFETCH(Access, access);

    const QString at = make(kind, QStringLiteral("temp.css"));
    QCOMPARE(withinSeconds<Access>(at, [&] { return writeOwnFile(at, kNew); }), access);
    if (access != Access::Ok)
        return;
    QVERIFY(!isSymlink(at));
    QCOMPARE(readBytes(at), kNew);
    // The file the link pointed to must keep its old bytes.
    if (kind == Kind::SymlinkToRegular)
        QCOMPARE(readBytes(path("target")), kOld);
    // Matters most when run as root, where replacing the link's target would destroy the system's
    // own device.
    QVERIFY(S_ISCHR(statusOf(QStringLiteral("/dev/null")).st_mode));
}

void TestFileAccess::readsWholeFileWithProgress() {
    // More than one chunk, and not a whole number of them.
    QByteArray bytes(3 * 1024 * 1024 + 17, 'a');
    // A different last byte shows up a tail that was lost or filled from an earlier chunk.
    bytes[bytes.size() - 1] = 'z';
    writeBytes(path("big.css"), bytes);

    qint64 lastDone = 0;
    int calls = 0;
    // Progress must grow strictly and name the same total each time. A failing check leaves only
    // the lambda, but Qt Test still marks the test as failed.
    const FileBytes read = readRegularFile(path("big.css"), kMaxFileBytes, [&](qint64 done, qint64 total) {
        QVERIFY(done > lastDone);
        QCOMPARE(total, bytes.size());
        lastDone = done;
        ++calls;
    });
    QCOMPARE(read.access, Access::Ok);
    QCOMPARE(read.bytes, bytes);
    QCOMPARE(lastDone, bytes.size());
    // Chunks of 1 MiB give three full ones and one of 17 bytes, so four calls; smaller chunks give
    // more.
    QVERIFY(calls >= 4);
}

void TestFileAccess::keepsMode() {
    writeBytes(path("a.css"), kOld);
    // 0640 differs from the 0600 usual for temporary files and from the 0644 of a common umask, so
    // a mode that was not carried over shows.
    QVERIFY(::chmod(QFile::encodeName(path("a.css")).constData(), 0640) == 0);
    QCOMPARE(writeFile(path("a.css"), kNew), Access::Ok);
    QCOMPARE(statusOf(path("a.css")).st_mode & 07777, mode_t{0640});
    QCOMPARE(readBytes(path("a.css")), kNew);
}

void TestFileAccess::keepsHardLinks() {
    // The old content is 22 bytes and the new 11, so a write in place must also cut off the rest.
    writeBytes(path("a.css"), kOld + kOld);
    QVERIFY(::link(QFile::encodeName(path("a.css")).constData(), QFile::encodeName(path("b.css")).constData()) == 0);
    QCOMPARE(writeFile(path("a.css"), kNew), Access::Ok);
    QCOMPARE(readBytes(path("a.css")), kNew);
    QCOMPARE(readBytes(path("b.css")), kNew);
    // Same inode and a count of two: the file was rewritten, not replaced by a new one, which
    // would have left b.css with the old bytes.
    QCOMPARE(statusOf(path("a.css")).st_ino, statusOf(path("b.css")).st_ino);
    QCOMPARE(statusOf(path("a.css")).st_nlink, nlink_t{2});
}

// Content written a piece at a time: all of it when the writer goes through, nothing of it when the writer gives
// up halfway (the old file stays as it was), through a temporary file and in place.
void TestFileAccess::contentWrittenInPiecesIsWholeOrNothing_data() {
    QTest::addColumn<bool>("hardLinked");
    // A second name for the file is what selects the write in place, since replacing the file
    // would part the two names.
    QTest::addColumn<bool>("givesUp");
    QTest::newRow("through a temporary file") << false << false;
    QTest::newRow("through a temporary file, given up") << false << true;
    QTest::newRow("in place") << true << false;
    QTest::newRow("in place, given up") << true << true;
}

void TestFileAccess::contentWrittenInPiecesIsWholeOrNothing() {
    QFETCH(bool, hardLinked);
    QFETCH(bool, givesUp);
    writeBytes(path("a.css"), kOld + kOld + kOld);
    if (hardLinked)
        QVERIFY(::link(QFile::encodeName(path("a.css")).constData(), QFile::encodeName(path("b.css")).constData()) ==
                0);
    // When giving up, the first 11 bytes have already been handed over and the writer returns
    // false, so there is something to undo.
    const Access written = writeFile(path("a.css"), [&](QIODevice& file) {
        return file.write(kNew) == kNew.size() && !givesUp && file.write(kNew) == kNew.size();
    });
    // Only success or failure is compared; which Access a writer's refusal gives is left open.
    QCOMPARE(written == Access::Ok, !givesUp);
    QCOMPARE(readBytes(path("a.css")), givesUp ? kOld + kOld + kOld : kNew + kNew);
    QCOMPARE(statusOf(path("a.css")).st_nlink, nlink_t{hardLinked ? 2U : 1U});
}

void TestFileAccess::keepsOwnerAsRoot() {
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    writeBytes(path("a.css"), kOld);
    const QByteArray native = QFile::encodeName(path("a.css"));
    // A new file made by root would belong to root, so a save through one has to restore owner,
    // group and mode.
    QVERIFY(::chown(native.constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(native.constData(), 0604) == 0);
    QCOMPARE(writeFile(path("a.css"), kNew), Access::Ok);
    const struct stat after = statusOf(path("a.css"));
    QCOMPARE(after.st_uid, uid_t{65534});
    QCOMPARE(after.st_gid, gid_t{65534});
    QCOMPARE(after.st_mode & 07777, mode_t{0604});
    QCOMPARE(readBytes(path("a.css")), kNew);
}

// A folder the user may not write, holding a file the user may: the save goes into the file itself. Root may
// write anything, so as root the write runs in a child process as the user nobody.
void TestFileAccess::writesInPlaceWhenOnlyFileIsWritable() {
    const bool asRoot = ::geteuid() == 0;
    const uid_t user = asRoot ? 65534 : ::geteuid();
    const gid_t group = asRoot ? 65534 : ::getegid();
    // QTemporaryDir makes its folder for the owner alone; the child's user must be able to pass
    // through it.
    QVERIFY(::chmod(QFile::encodeName(dir_->path()).constData(), 0755) == 0);
    QVERIFY(QDir().mkdir(path("locked")));
    const QString file = path("locked/a.css");
    writeBytes(file, kOld);
    QVERIFY(::chown(QFile::encodeName(file).constData(), user, group) == 0);
    // Comes last: once the folder is locked, an ordinary user can no longer create the file in it.
    QVERIFY(::chmod(QFile::encodeName(path("locked")).constData(), 0555) == 0);

    Access access = Access::WriteFailed;
    if (asRoot) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The group goes first, because after setuid the process may no longer change it.
            // _exit skips destructors and exit handlers, so the child does not delete the folder
            // its parent still uses. The result travels as the exit status, which holds 8 bits;
            // 100 reports that the rights could not be dropped.
            const bool dropped = ::setgid(group) == 0 && ::setuid(user) == 0;
            ::_exit(dropped ? static_cast<int>(writeFile(file, kNew)) : 100);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status to turn into an Access.
        QVERIFY(WIFEXITED(status));
        access = static_cast<Access>(WEXITSTATUS(status));
    } else {
        access = writeFile(file, kNew);
    }
    (void)::chmod(QFile::encodeName(path("locked")).constData(), 0755);
    // Compared after the folder is writable again, since a failing QCOMPARE returns at once and
    // the temporary folder still has to be removed.
    QCOMPARE(access, Access::Ok);
    QCOMPARE(readBytes(file), kNew);
}

void TestFileAccess::reasonsAreJapanese() {
    QCOMPARE(accessReason(Access::Ok), QString());
    QCOMPARE(accessReason(Access::NotRegular), QStringLiteral("通常のファイルではありません。"));
    QCOMPARE(accessReason(Access::TooLarge), QStringLiteral("ファイルが大きすぎます（64 MiB まで）。"));
    // 60 KiB is 0.0586 MiB, so 70.0586 is rounded to 70.1, where cutting off would give 70.0.
    QCOMPARE(sizeText(70 * 1024 * 1024 + 60 * 1024), QStringLiteral("70.1 MiB"));
}

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"
