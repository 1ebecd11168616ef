/*
 * Checks which folder resolveProgramFolder picks for the program's files, given the executable's
 * folder and the user's data folder, and what happens to the sample page temp.htm on the way. The
 * tests work on real folders in a temporary directory that init renews before each one. A folder
 * is made unusable by placing it below a plain file or by taking away its write permission, and an
 * installed program is imitated by a bin, lib and share tree. The helpers report failure through
 * their result, so a test has to check it before going on.
 */
#include "ConnectionWarnings.h"
#include "ui/ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using quorvel::ui::resolveProgramFolder;

namespace {

// Replaces what the file held. Missing parent folders are not created, so they have to be made
// first; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that can't be opened reads as empty, so a missing page fails against the non-empty text
// the tests expect.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool setModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    // setFileTime needs an open file. ReadWrite keeps the contents, where WriteOnly would empty
    // the page whose time is being set.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// An installed tree below `root`: prefix/bin (writable, and empty), prefix/lib/quorvel2 with the module,
// prefix/share/quorvel2 with the sample page. Returns the executable's folder.
QString makeInstalledTree(const QString& root, const QByteArray& page) {
    const QDir prefix(root + QStringLiteral("/prefix"));
    // The || chain stops at the first failure, and the folders come before the files because
    // writeFile can't make them. Any failure gives an empty string, which callers must check
    // before passing it on.
    if (!prefix.mkpath(QStringLiteral("bin")) || !prefix.mkpath(QStringLiteral("lib/quorvel2")) ||
        !prefix.mkpath(QStringLiteral("share/quorvel2")) ||
        !writeFile(prefix.filePath(QStringLiteral("lib/quorvel2/quorvel_webview.so")), "ELF") ||
        !writeFile(prefix.filePath(QStringLiteral("share/quorvel2/temp.htm")), page))
        return {};
    return prefix.filePath(QStringLiteral("bin"));
}

} // namespace

class ProgramFolderTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void executableFolderWhenWritable();
    void userFolderWhenExecutableFolderCannotBeWritten();
    void samplePageCopiedIntoUserFolder();
    void samplePageInUserFolderIsKept();
    void executableFolderWhenNeitherCanBeWritten();

    void installedProgramKeepsItsFilesInUserFolder();
    void installedSamplePageBroughtOver_data();
    void installedSamplePageBroughtOver();
    void installedDataFolderWhenUserFolderCannotBeMade();

private:
    std::unique_ptr<QTemporaryDir> scratch_;
    QString executable_;
    // Only a path after init: the folder is not created there, so a test can tell whether
    // resolveProgramFolder made it.
    QString user_;
};

void ProgramFolderTest::init() {
    quorvel::test::failOnConnectionWarnings();
    scratch_ = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch_->isValid());
    executable_ = scratch_->filePath(QStringLiteral("bin"));
    // Two levels that don't exist yet, so using this folder means creating its parent as well.
    user_ = scratch_->filePath(QStringLiteral("data/Quorvel2"));
    QVERIFY(QDir().mkpath(executable_));
    QVERIFY(writeFile(executable_ + QStringLiteral("/temp.htm"), "<html>sample</html>"));
}

void ProgramFolderTest::executableFolderWhenWritable() {
    QCOMPARE(resolveProgramFolder(executable_, user_), executable_);
    QVERIFY(!QDir(user_).exists());
    // Hidden files are listed too, so a file left over from trying whether the folder can be
    // written would show up.
    QCOMPARE(QDir(executable_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("temp.htm")});
}

// A folder below a plain file cannot be created or written, not even by root.
void ProgramFolderTest::userFolderWhenExecutableFolderCannotBeWritten() {
    QVERIFY(writeFile(scratch_->filePath(QStringLiteral("plain")), "x"));
    const QString impossible = scratch_->filePath(QStringLiteral("plain/bin"));
    QCOMPARE(resolveProgramFolder(impossible, user_), user_);
    QVERIFY(QDir(user_).exists());
}

void ProgramFolderTest::samplePageCopiedIntoUserFolder() {
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders; this needs an ordinary user");
    // Reading and entering stay allowed, so temp.htm can still be copied out, but nothing new can
    // be created in the folder.
    QVERIFY(QFile::setPermissions(executable_, QFile::ReadOwner | QFile::ExeOwner));
    const QString folder = resolveProgramFolder(executable_, user_);
    // Write permission comes back before the comparisons, since a failing QCOMPARE returns at once
    // and the temporary directory could not then delete temp.htm from the read-only folder.
    QFile::setPermissions(executable_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(folder, user_);
    QCOMPARE(readFile(user_ + QStringLiteral("/temp.htm")), QByteArray("<html>sample</html>"));
}

void ProgramFolderTest::samplePageInUserFolderIsKept() {
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders; this needs an ordinary user");
    QVERIFY(QDir().mkpath(user_));
    // The two pages differ in text, so the last comparison tells a kept page from one that was
    // copied over.
    QVERIFY(writeFile(user_ + QStringLiteral("/temp.htm"), "<html>mine</html>"));
    QVERIFY(QFile::setPermissions(executable_, QFile::ReadOwner | QFile::ExeOwner));
    const QString folder = resolveProgramFolder(executable_, user_);
    QFile::setPermissions(executable_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(folder, user_);
    QCOMPARE(readFile(user_ + QStringLiteral("/temp.htm")), QByteArray("<html>mine</html>"));
}

void ProgramFolderTest::executableFolderWhenNeitherCanBeWritten() {
    QVERIFY(writeFile(scratch_->filePath(QStringLiteral("plain")), "x"));
    const QString impossible = scratch_->filePath(QStringLiteral("plain/bin"));
    const QString alsoImpossible = scratch_->filePath(QStringLiteral("plain/data"));
    // With nowhere to write, the executable's folder is returned all the same, not an empty
    // string. The next line expects the same for an empty user folder.
    QCOMPARE(resolveProgramFolder(impossible, alsoImpossible), impossible);
    QCOMPARE(resolveProgramFolder(impossible, QString()), impossible);
}

// Even a writable bin/ (root's /usr/bin) stays clean: the files go to the user's data folder.
void ProgramFolderTest::installedProgramKeepsItsFilesInUserFolder() {
    const QString bin = makeInstalledTree(scratch_->path(), "<html>installed</html>");
    QVERIFY(!bin.isEmpty());
    QCOMPARE(resolveProgramFolder(bin, user_), user_);
    // NoDotAndDotDot is needed because "." and ".." would otherwise count as entries and no folder
    // would ever be empty.
    QVERIFY(QDir(bin).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QCOMPARE(readFile(user_ + QStringLiteral("/temp.htm")), QByteArray("<html>installed</html>"));
}

void ProgramFolderTest::installedSamplePageBroughtOver_data() {
    QTest::addColumn<int>("copyAgeSeconds"); // the user's copy against the installed page; 0: no copy
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no copy yet") << 0 << QByteArray("<html>installed</html>");
    QTest::newRow("copy older: an update brought a new page") << -3600 << QByteArray("<html>installed</html>");
    QTest::newRow("copy newer: the user's own page is kept") << 3600 << QByteArray("<html>mine</html>");
}

void ProgramFolderTest::installedSamplePageBroughtOver() {
    QFETCH(int, copyAgeSeconds);
    QFETCH(QByteArray, expected);
    const QString bin = makeInstalledTree(scratch_->path(), "<html>installed</html>");
    QVERIFY(!bin.isEmpty());
    const QString installed = scratch_->filePath(QStringLiteral("prefix/share/quorvel2/temp.htm"));
    // A day back keeps all the times in the past: the installed page is 24 hours old and the
    // user's copy 25 hours (-3600) or 23 hours (3600).
    const QDateTime installedTime = QDateTime::currentDateTime().addDays(-1);
    QVERIFY(setModified(installed, installedTime));
    const QString copy = user_ + QStringLiteral("/temp.htm");
    if (copyAgeSeconds != 0) {
        QVERIFY(QDir().mkpath(user_));
        QVERIFY(writeFile(copy, "<html>mine</html>"));
        // The time is set after writing, because writing would move it to now and make each copy
        // the newer one.
        QVERIFY(setModified(copy, installedTime.addSecs(copyAgeSeconds)));
    }

    QCOMPARE(resolveProgramFolder(bin, user_), user_);
    QCOMPARE(readFile(copy), expected);
    // A second start leaves a fresh copy alone.
    QVERIFY(writeFile(installed, "<html>changed, same time</html>"));
    // Puts the old time back after the rewrite, so only the contents differ. If the page were
    // copied at every start, or whenever its contents changed, the "changed" text would turn up in
    // the user's folder.
    QVERIFY(setModified(installed, installedTime));
    QCOMPARE(resolveProgramFolder(bin, user_), user_);
    QCOMPARE(readFile(copy), expected);
}

void ProgramFolderTest::installedDataFolderWhenUserFolderCannotBeMade() {
    const QString bin = makeInstalledTree(scratch_->path(), "<html>installed</html>");
    QVERIFY(!bin.isEmpty());
    QVERIFY(writeFile(scratch_->filePath(QStringLiteral("plain")), "x"));
    // Here bin/ could be written, yet the fallback is the installed share folder and bin/ must
    // stay empty.
    QCOMPARE(resolveProgramFolder(bin, scratch_->filePath(QStringLiteral("plain/data"))),
             scratch_->filePath(QStringLiteral("prefix/share/quorvel2")));
    QVERIFY(QDir(bin).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// No windows are involved, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "tst_programfolder.moc"
