#include "FileBytes.h"
#include "documents/RecentFiles.h"
#include "fileio/TextFile.h"

#include "ScriptedPlatform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quorvel::documents;
using quorvel::fileio::writeLinesFile;
using quorvel::test::ScriptedPlatform;

namespace {

const QString kFailure = QStringLiteral("Recent.dat を読み書きできません。");

using quorvel::test::readBytes;
using quorvel::test::writeBytes;

// What the list last handed to whoever shows it, and how often.
struct ShownEntries {
    QStringList last;
    int count = 0;
};

} // namespace

class TestRecentFiles : public QObject {
    Q_OBJECT

private slots:
    void init();

    void addMovesToFront_data();
    void addMovesToFront();

    void missingFileIsCreated();
    void emptyFileGivesEmptyList();
    void onlyFourLinesAreUsed();
    void showHandsOverEveryEntry();
    void openSaveOpenWritesFiveLines();
    void keepsJapanesePaths_data();
    void keepsJapanesePaths();
    void failuresAreReportedQuietly();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPlatform> platform_;
    ShownEntries shown_;
    std::unique_ptr<RecentFiles> recent_;
    QString datPath() const { return dir_->filePath("Recent.dat"); }
};

void TestRecentFiles::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    platform_ = std::make_unique<ScriptedPlatform>();
    shown_ = {};
    recent_ = std::make_unique<RecentFiles>(*platform_, datPath());
    recent_->setShowHandler([this](const QStringList& entries) {
        shown_.last = entries;
        ++shown_.count;
    });
}

void TestRecentFiles::addMovesToFront_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("after");

    const QStringList abgh{"A", "B", "G", "H"};
    QTest::newRow("inside moves up") << abgh << "G" << QStringList{"G", "A", "B", "H"};
    QTest::newRow("new drops the last") << QStringList{"G", "A", "B", "H"} << "N" << QStringList{"N", "G", "A", "B"};
    QTest::newRow("front stays") << QStringList{"N", "G", "A", "B"} << "N" << QStringList{"N", "G", "A", "B"};
    QTest::newRow("last moves up") << abgh << "H" << QStringList{"H", "A", "B", "G"};
    QTest::newRow("into an empty list") << QStringList{"", "", "", ""} << "A" << QStringList{"A", "", "", ""};
    QTest::newRow("letter case counts") << QStringList{"/a/x.css", "", "", ""} << "/a/X.css"
                                        << QStringList{"/a/X.css", "/a/x.css", "", ""};
    QTest::newRow("empty entry in between") << QStringList{"A", "", "B", "C"} << "N" << QStringList{"N", "A", "", "B"};
}

void TestRecentFiles::addMovesToFront() {
    QFETCH(QStringList, before);
    QFETCH(QString, path);
    QFETCH(QStringList, after);

    QVERIFY(writeLinesFile(datPath(), before));
    QVERIFY(recent_->read());
    QCOMPARE(recent_->entries(), before);
    recent_->AddRecentFile(path);
    QCOMPARE(recent_->entries(), after);
}

void TestRecentFiles::missingFileIsCreated() {
    QVERIFY(recent_->read());
    QCOMPARE(readBytes(datPath()), QByteArray("\r\n"));
    QCOMPARE(recent_->entries(), (QStringList{"", "", "", ""}));
    QCOMPARE(shown_.last, (QStringList{"", "", "", ""}));
    QCOMPARE(shown_.count, 1);
    QVERIFY(platform_->statusTexts.isEmpty());
}

void TestRecentFiles::emptyFileGivesEmptyList() {
    writeBytes(datPath(), QByteArray());
    QVERIFY(recent_->read());
    QCOMPARE(recent_->entries(), (QStringList{"", "", "", ""}));
    QVERIFY(recent_->write());
    QCOMPARE(readBytes(datPath()), QByteArray("\r\n\r\n\r\n\r\n\r\n"));
}

void TestRecentFiles::onlyFourLinesAreUsed() {
    writeBytes(datPath(), "A\r\nB\rC\nD\r\nE\r\nF\r\n");
    QVERIFY(recent_->read());
    QCOMPARE(recent_->entries(), (QStringList{"A", "B", "C", "D"}));
    QCOMPARE(shown_.last, (QStringList{"A", "B", "C", "D"}));
    QVERIFY(recent_->write());
    QCOMPARE(readBytes(datPath()), QByteArray("A\r\nB\r\nC\r\nD\r\n\r\n"));
}

// Empty entries are handed over too: what an empty entry shows is for the one who shows it to decide.
void TestRecentFiles::showHandsOverEveryEntry() {
    writeBytes(datPath(), "A\r\n\r\nB\r\nC\r\n\r\n");
    QVERIFY(recent_->read());
    QCOMPARE(shown_.last, (QStringList{"A", "", "B", "C"}));

    recent_->AddRecentFile("/home/R&D/a&&b.css");
    QCOMPARE(shown_.count, 1); // adding alone shows nothing
    recent_->ShowRecentFiles();
    QCOMPARE(shown_.last, (QStringList{"/home/R&D/a&&b.css", "A", "", "B"}));
    QCOMPARE(shown_.count, 2);
}

void TestRecentFiles::openSaveOpenWritesFiveLines() {
    QVERIFY(recent_->read());
    for (const QString& path :
         {QStringLiteral("/css/A.css"), QStringLiteral("/css/B.css"), QStringLiteral("/css/A.css")})
        recent_->AddRecentFile(path);
    QVERIFY(recent_->write());
    QCOMPARE(readBytes(datPath()), QByteArray("/css/A.css\r\n/css/B.css\r\n\r\n\r\n\r\n"));
}

void TestRecentFiles::keepsJapanesePaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("Shift_JIS") << QStringLiteral("/見～.css")
                               << QByteArray("/\x8C\xA9\x81\x60.css\r\n\r\n\r\n\r\n\r\n");
    QTest::newRow("UTF-8") << QStringLiteral("/見〜.css")
                           << QByteArray("/\xE8\xA6\x8B\xE3\x80\x9C.css\r\n\r\n\r\n\r\n\r\n");
}

void TestRecentFiles::keepsJapanesePaths() {
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);

    recent_->AddRecentFile(path);
    QVERIFY(recent_->write());
    QCOMPARE(readBytes(datPath()), bytes);

    RecentFiles again(*platform_, datPath());
    QVERIFY(again.read());
    QCOMPARE(again.entry(0), path);
}

void TestRecentFiles::failuresAreReportedQuietly() {
    writeBytes(dir_->filePath("plain.txt"), "x");
    RecentFiles recent(*platform_, dir_->filePath("plain.txt/Recent.dat"));

    QVERIFY(!recent.read());
    QCOMPARE(recent.entries(), (QStringList{"", "", "", ""}));
    QCOMPARE(platform_->statusTexts, QStringList{kFailure});

    recent.AddRecentFile("/a.css");
    QVERIFY(!recent.write());
    QCOMPARE(platform_->statusTexts, (QStringList{kFailure, kFailure}));
    QVERIFY(platform_->asked.isEmpty()); // no message box
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
