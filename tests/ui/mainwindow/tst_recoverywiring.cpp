// The recovery copy as the main window keeps it: written while the text is unsaved, removed once the user saves
// or drops it, offered at the next start.
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "ScriptedPlatform.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using quorvel::Platform;
using quorvel::documents::RecoveryCopy;
using quorvel::documents::RecoveryStore;
using quorvel::test::readBytes;
using quorvel::test::writeBytes;

namespace {

const QString kQuestion = u"前回保存されなかった内容があります。復元しますか？"_s;

std::optional<RecoveryCopy> copyIn(const QString& path) {
    return RecoveryStore::parse(readBytes(path));
}

// A copy left by a program that was killed: written from a process that dies holding its lock.
void leaveBehind(const QString& folder, const RecoveryCopy& copy) {
    // The QVERIFY and QCOMPARE here return only from this helper, so after a failure the calling
    // test runs on and its own checks have to notice.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Never deleted, and _exit skips destructors and exit handlers, so nothing in the child
        // can tidy the copy away. The exit code tells the parent whether the write worked.
        auto* store = new RecoveryStore(folder);
        ::_exit(store->write(copy) ? 0 : 1);
    }
    int status = 0;
    // Waits until the child is gone, so the window built afterwards meets a copy whose writer is
    // dead.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QCOMPARE(WEXITSTATUS(status), 0);
}

} // namespace

// Each test declares folder, platform and window in that order, so the window is destroyed first,
// while the other two still exist.
class RecoveryWiringTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void unsavedTextIsCopiedUntilSaved();
    void closeWithNoRemovesTheCopyCancelKeepsIt();
    void leftBehindTextIsRestoredAsModified();
    void declinedCopyIsRemoved();
    void nothingLeftBehindAsksNothing();
};

void RecoveryWiringTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void RecoveryWiringTest::unsavedTextIsCopiedUntilSaved() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"site.css"_s);
    writeBytes(path, "P {\r\n}\r\n");
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    // The answer is queued before the trigger, since the menu action asks for the file while it
    // runs.
    platform.openAnswers.push_back(path);
    w.mnuFile(1)->trigger();

    // Called directly, so the test need not wait for the window to do it. The text still equals
    // the file here, so no copy may appear; the same call after the edit must write one.
    w.keepRecoveryCopy();
    QVERIFY(!w.recovery().hasCopy()); // nothing unsaved

    w.textBox().setText(u"P {\r\n  color : red;\r\n}\r\n"_s);
    w.keepRecoveryCopy();
    // Read back from disk before Save, which removes the file. This checks what a later start
    // would find, not what the window holds in memory.
    const std::optional<RecoveryCopy> copy = copyIn(w.recovery().copyPath());
    QVERIFY(copy);
    QCOMPARE(copy->fileName, path);
    QCOMPARE(copy->text, u"P {\r\n  color : red;\r\n}\r\n"_s);
    QCOMPARE(copy->encoding, quorvel::fileio::Encoding::Cp932);

    w.mnuFile(4)->trigger(); // Save
    QVERIFY(!QFileInfo::exists(w.recovery().copyPath()));
}

void RecoveryWiringTest::closeWithNoRemovesTheCopyCancelKeepsIt() {
    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    w.show();
    w.textBox().setText(u"H1 {\r\n}\r\n"_s);
    w.keepRecoveryCopy();
    QVERIFY(QFileInfo::exists(w.recovery().copyPath()));

    platform.answers = {Platform::Answer::Cancel};
    // A refused close returns false and leaves the text unsaved, so the same window can be closed
    // again below with No.
    QVERIFY(!w.close());
    QVERIFY(QFileInfo::exists(w.recovery().copyPath()));

    platform.answers = {Platform::Answer::No};
    QVERIFY(w.close());
    QVERIFY(!QFileInfo::exists(w.recovery().copyPath()));
}

void RecoveryWiringTest::leftBehindTextIsRestoredAsModified() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kana.css"_s);
    writeBytes(path, "/* \x83\x4A\x83\x69 */\r\n"); // カナ in code page 932
    // The copy has an H1 rule that the file lacks, so the checks can tell the restored text from
    // the saved one.
    leaveBehind(dir.path(), {path, quorvel::fileio::Encoding::Cp932, quorvel::fileio::LineStyle::CrLf,
                             u"/* カナ */\r\nH1 {\r\n}\r\n"_s});

    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    platform.answers = {Platform::Answer::Yes};
    w.offerRecovery();
    // The size is checked first because last() must not be called on an empty list; a failing
    // QCOMPARE leaves the test before that.
    QCOMPARE(platform.asked.size(), 1);
    QCOMPARE(platform.asked.last().kind, u"yesno"_s);
    QCOMPARE(platform.asked.last().text, kQuestion);
    QCOMPARE(w.textBox().text(), u"/* カナ */\r\nH1 {\r\n}\r\n"_s);
    QCOMPARE(w.FileName(), path);
    QCOMPARE(w.SavedText(), u"/* カナ */\r\n"_s); // what the file holds: the text counts as modified
    QCOMPARE(w.windowTitle(), u"Quorvel 2 - ["_s + path + u"]"_s);
    QCOMPARE(platform.status(), u"復元しました。　["_s + path + u"]"_s);
    // The dead process's copy goes, but only in exchange for one under this window's own path, so
    // the restored text is still on disk if this run dies too.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"Recovery-1.dat"_s)));
    QVERIFY(QFileInfo::exists(w.recovery().copyPath())); // this run keeps the text from now on

    // The restored text is unsaved, so closing asks once more; No lets the window close without
    // writing to kana.css.
    platform.answers = {Platform::Answer::No};
    QVERIFY(w.close());
}

void RecoveryWiringTest::declinedCopyIsRemoved() {
    QTemporaryDir dir;
    // The empty file name stands for text that was never saved to a file.
    leaveBehind(dir.path(), {QString(), quorvel::fileio::Encoding::Cp932, quorvel::fileio::LineStyle::CrLf, u"x"_s});
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    platform.answers = {Platform::Answer::No};
    w.offerRecovery();
    QCOMPARE(platform.asked.size(), 1);
    QCOMPARE(w.textBox().text(), QString());
    // The pattern takes in every number, so neither the old copy nor one of this window's own may
    // remain.
    QVERIFY(QDir(dir.path()).entryList({u"Recovery-*.dat"_s}).isEmpty());
}

void RecoveryWiringTest::nothingLeftBehindAsksNothing() {
    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    w.offerRecovery();
    QVERIFY(platform.asked.isEmpty());
}

QTEST_MAIN(RecoveryWiringTest)
#include "tst_recoverywiring.moc"
