#include "ui/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using quorvel::ui::resolveProgramFolder;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

private:
    std::unique_ptr<QTemporaryDir> scratch_;
    QString executable_;
    QString user_;
};

void ProgramFolderTest::init() {
    scratch_ = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch_->isValid());
    executable_ = scratch_->filePath(QStringLiteral("bin"));
    user_ = scratch_->filePath(QStringLiteral("data/Quorvel2"));
    QVERIFY(QDir().mkpath(executable_));
    QVERIFY(writeFile(executable_ + QStringLiteral("/temp.htm"), "<html>sample</html>"));
}

void ProgramFolderTest::executableFolderWhenWritable() {
    QCOMPARE(resolveProgramFolder(executable_, user_), executable_);
    QVERIFY(!QDir(user_).exists());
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
    QVERIFY(QFile::setPermissions(executable_, QFile::ReadOwner | QFile::ExeOwner));
    const QString folder = resolveProgramFolder(executable_, user_);
    QFile::setPermissions(executable_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(folder, user_);
    QCOMPARE(readFile(user_ + QStringLiteral("/temp.htm")), QByteArray("<html>sample</html>"));
}

void ProgramFolderTest::samplePageInUserFolderIsKept() {
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders; this needs an ordinary user");
    QVERIFY(QDir().mkpath(user_));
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
    QCOMPARE(resolveProgramFolder(impossible, alsoImpossible), impossible);
    QCOMPARE(resolveProgramFolder(impossible, QString()), impossible);
}

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "tst_programfolder.moc"
