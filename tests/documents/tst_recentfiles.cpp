/*
 * Drives RecentFiles through real files in a temporary folder and checks three results: the bytes
 * of Recent.dat, the list of four entries, and the texts that reach the scripted platform. Before
 * every test function or data row, init builds a new folder, platform and list, so no test sees
 * another's file or messages. A typical test puts bytes on disk, calls read, changes the list with
 * AddRecentFile, then calls write and compares. What the list shows arrives through a handler that
 * records the last entries and a call count.
 */
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "documents/RecentFiles.h"
#include "fileio/SettingsFile.h"

#include "ScriptedPlatform.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace quorvel::documents;
using quorvel::fileio::Access;
using quorvel::fileio::writeSettingsLines;
using quorvel::test::ScriptedPlatform;

namespace {

// Failed reads and failed writes report this same text; failuresAreReportedQuietly expects it
// twice, once for each.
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
    void pathWithLineBreakIsLeftOut_data();
    void pathWithLineBreakIsLeftOut();
    void badLineKeepsItsPlace();
    void fifoIsNotRead();
    void failuresAreReportedQuietly();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPlatform> platform_;
    ShownEntries shown_;
    // Declared last so that it is destroyed first: it was built on *platform_, and its show
    // handler writes to shown_ through this.
    std::unique_ptr<RecentFiles> recent_;
    QString datPath() const { return dir_->filePath("Recent.dat"); }
};

void TestRecentFiles::init() {
    quorvel::test::failOnConnectionWarnings();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    platform_ = std::make_unique<ScriptedPlatform>();
    // The test object lives for the whole run, so entries and count from the test before would
    // otherwise carry over.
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
    // The path leaves its old place and those in front of it shift back by one: G goes from index
    // 2 to 0, A and B move to 1 and 2, and H stays at 3.
    QTest::newRow("inside moves up") << abgh << "G" << QStringList{"G", "A", "B", "H"};
    QTest::newRow("new drops the last") << QStringList{"G", "A", "B", "H"} << "N" << QStringList{"N", "G", "A", "B"};
    QTest::newRow("front stays") << QStringList{"N", "G", "A", "B"} << "N" << QStringList{"N", "G", "A", "B"};
    QTest::newRow("last moves up") << abgh << "H" << QStringList{"H", "A", "B", "G"};
    QTest::newRow("into an empty list") << QStringList{"", "", "", ""} << "A" << QStringList{"A", "", "", ""};
    // Comparison is exact, so X.css and x.css are two entries, as they are two files on a
    // case-sensitive file system.
    QTest::newRow("letter case counts") << QStringList{"/a/x.css", "", "", ""} << "/a/X.css"
                                        << QStringList{"/a/X.css", "/a/x.css", "", ""};
    // An empty entry holds its place like a path: the gap moves from index 1 to 2 and C falls off
    // the end, instead of N filling the gap.
    QTest::newRow("empty entry in between") << QStringList{"A", "", "B", "C"} << "N" << QStringList{"N", "A", "", "B"};
}

void TestRecentFiles::addMovesToFront() {
    QFETCH(QStringList, before);
    QFETCH(QString, path);
    QFETCH(QStringList, after);

    QCOMPARE(writeSettingsLines(datPath(), before), Access::Ok);
    QVERIFY(recent_->read());
    // Confirms that the starting list came through the file intact, so a later mismatch points to
    // AddRecentFile.
    QCOMPARE(recent_->entries(), before);
    recent_->AddRecentFile(path);
    QCOMPARE(recent_->entries(), after);
}

void TestRecentFiles::missingFileIsCreated() {
    QVERIFY(recent_->read());
    // A missing file counts as success: read leaves one line end on disk, reports no status text
    // and still calls the handler once.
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
    // The four entries are followed by one blank line, and all five lines end in CR LF, even when
    // the list is empty.
    QCOMPARE(readBytes(datPath()), QByteArray("\r\n\r\n\r\n\r\n\r\n"));
}

void TestRecentFiles::onlyFourLinesAreUsed() {
    // CR LF, lone CR and lone LF all end a line here. E and F lie past the fourth entry, so read
    // ignores them and the write below drops them from the file.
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

    // The ampersands must reach the handler unchanged, neither doubled nor dropped.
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
    // The second A.css moves the first to the front instead of adding a duplicate, so two paths
    // and three blank lines are written.
    QCOMPARE(readBytes(datPath()), QByteArray("/css/A.css\r\n/css/B.css\r\n\r\n\r\n\r\n"));
}

void TestRecentFiles::keepsJapanesePaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");

    // The tilde here is U+FF5E, which code page 932 can hold as 81 60, so the file needs no
    // byte-order mark.
    QTest::newRow("Shift_JIS") << QStringLiteral("/見～.css")
                               << QByteArray("/\x8C\xA9\x81\x60.css\r\n\r\n\r\n\r\n\r\n");
    // U+301C looks alike but has no place in code page 932, so the file is written as UTF-8 with a
    // mark in front.
    QTest::newRow("UTF-8 after a byte-order mark")
        << QStringLiteral("/見〜.css") << QByteArray("\xEF\xBB\xBF/\xE8\xA6\x8B\xE3\x80\x9C.css\r\n\r\n\r\n\r\n\r\n");
    // The code page 932 bytes of ﾃｽ (C3 BD) are also valid UTF-8, for "ý".
    QTest::newRow("half-width katakana") << QStringLiteral("/ﾃｽ.css")
                                         << QByteArray("/\xC3\xBD.css\r\n\r\n\r\n\r\n\r\n");
}

void TestRecentFiles::keepsJapanesePaths() {
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);

    recent_->AddRecentFile(path);
    QVERIFY(recent_->write());
    QCOMPARE(readBytes(datPath()), bytes);

    // A second object has only the bytes on disk to go by, so this shows that read picks the right
    // encoding; in the katakana row, taking the bytes for UTF-8 would give "ý".
    RecentFiles again(*platform_, datPath());
    QVERIFY(again.read());
    QCOMPARE(again.entry(0), path);
}

void TestRecentFiles::pathWithLineBreakIsLeftOut_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("LF") << QStringLiteral("/css/a\nb.css");
    QTest::newRow("CR") << QStringLiteral("/css/a\rb.css");
}

void TestRecentFiles::pathWithLineBreakIsLeftOut() {
    QFETCH(QString, path);
    recent_->AddRecentFile("/css/A.css");
    // The file holds one path per line, so a break inside a path would read back as two entries.
    // The path is refused with a status text and the list stays as it was.
    recent_->AddRecentFile(path);
    QCOMPARE(recent_->entries(), (QStringList{"/css/A.css", "", "", ""}));
    QCOMPARE(platform_->statusTexts, QStringList{QStringLiteral("改行を含むパスは最近使ったファイルに入れません。")});
}

void TestRecentFiles::badLineKeepsItsPlace() {
    // The second line cannot be decoded. It becomes an empty entry so that the third line keeps
    // index 2, and read saves the original bytes as .bak, because a later write has only a blank
    // line to put there.
    const QByteArray bytes("/css/A.css\r\n\x85\x40\xFF\r\n/css/\x8C\xA9.css\r\n\r\n\r\n");
    writeBytes(datPath(), bytes);
    QVERIFY(recent_->read());
    QCOMPARE(recent_->entries(), (QStringList{"/css/A.css", "", "/css/見.css", ""}));
    QCOMPARE(readBytes(datPath() + ".bak"), bytes);
    QVERIFY(recent_->write());
    QCOMPARE(readBytes(datPath() + ".bak"), bytes);
}

void TestRecentFiles::fifoIsNotRead() {
    QVERIFY(::mkfifo(QFile::encodeName(datPath()).constData(), 0600) == 0);
    QVERIFY(!recent_->read()); // at once: with no writer a plain open would wait for good
    QCOMPARE(recent_->entries(), (QStringList{"", "", "", ""}));
    QCOMPARE(platform_->statusTexts, QStringList{kFailure});
    // Writing must fail too, and leave the FIFO in place instead of putting a regular file there.
    QVERIFY(!recent_->write());
    QVERIFY(QFileInfo(datPath()).isFile() == false);
}

void TestRecentFiles::failuresAreReportedQuietly() {
    // A regular file used as a folder makes opening or creating anything below it fail, whatever
    // the permissions of the user running the test.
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
