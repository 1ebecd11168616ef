/*
 * Checks how settings files turn into lines and back. Without a byte-order mark the reader decides
 * the encoding line by line, trying code page 932 before UTF-8; with one, it takes the whole file
 * as UTF-8. The writer uses code page 932 if every line fits and otherwise UTF-8 with a mark, so
 * the two must agree for paths to survive. The tests also cover the backup made when a line cannot
 * be read, and paths that hold a FIFO or a symlink.
 */
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "fileio/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace quorvel::fileio;
using quorvel::test::readBytes;
using quorvel::test::writeBytes;

namespace {
const QByteArray kBom("\xEF\xBB\xBF");
// A path with half-width katakana whose code page 932 bytes (C3 BD) are also valid UTF-8.
const QString kKatakanaPath = QStringLiteral("/home/a/ﾃｽ.css");
// Read as UTF-8, C3 BD would be the single letter ý, so a reader that tried UTF-8 first would
// return a wrong path without noticing.
const QByteArray kKatakanaPathCp932("/home/a/\xC3\xBD.css");
} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readsLineByLine_data();
    void readsLineByLine();
    void keepsBackupOfUnreadableFile();
    void noBackupWhenEveryLineReads();
    void writesCp932OrUtf8WithBom_data();
    void writesCp932OrUtf8WithBom();
    void pathComesBackAsWritten_data();
    void pathComesBackAsWritten();
    void refusesFifo();
    void replacesSymlink();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    // Recreated by init(), so files and backups of one row cannot reach the next.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSettingsFile::init() {
    quorvel::test::failOnConnectionWarnings();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestSettingsFile::readsLineByLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("unreadable");

    // The final CR LF closes the empty second line and does not start a third.
    QTest::newRow("Shift_JIS") << QByteArray("C:\\\x8C\xA9.css\r\n\r\n") << QStringList{"C:\\見.css", ""} << 0;
    QTest::newRow("Shift_JIS that is valid UTF-8") << kKatakanaPathCp932 + "\r\n" << QStringList{kKatakanaPath} << 0;
    QTest::newRow("UTF-8 after a byte-order mark")
        << kBom + QStringLiteral("/ü/ﾃｽ\r\nb\r\n").toUtf8() << QStringList{"/ü/ﾃｽ", "b"} << 0;
    // The second line is C3 BC E3 80 9C in UTF-8. In code page 932 the last byte, 9C, is a lead
    // byte without its second half, so that reading fails and UTF-8 is used for this line alone.
    QTest::newRow("a UTF-8 line among Shift_JIS ones")
        << QByteArray("a\x8C\xA9\r\n") + QStringLiteral("/ü\u301C").toUtf8() + "\r\nc\r\n"
        << QStringList{"a見", "/ü\u301C", "c"} << 0;
    // The bad line becomes an empty string and is counted, so that the lines after it keep their
    // index.
    QTest::newRow("one bad line keeps its place")
        << QByteArray("load\r\n\x85\x40\xFF\r\nload\r\n") << QStringList{"load", "", "load"} << 1;
    // 8C A9 would be 見 in code page 932, but after the mark there is no falling back to it.
    QTest::newRow("bad UTF-8 after a byte-order mark")
        << kBom + QByteArray("a\r\n\x8C\xA9\r\nb") << QStringList{"a", "", "b"} << 1;
    // A lone CR and a lone LF each end a line, and text after the last end still counts as a line.
    QTest::newRow("CR, LF and no final end") << QByteArray("a\rb\nc") << QStringList{"a", "b", "c"} << 0;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0;
}

void TestSettingsFile::readsLineByLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, unreadable);

    writeBytes(path("Recent.dat"), bytes);
    const SettingsLines read = readSettingsLines(path("Recent.dat"));
    QCOMPARE(read.access, Access::Ok);
    QCOMPARE(read.lines, lines);
    QCOMPARE(read.unreadable, unreadable);
}

void TestSettingsFile::keepsBackupOfUnreadableFile() {
    const QByteArray bytes("a\r\n\x85\x40\xFF\r\n");
    writeBytes(path("Option.dat"), bytes);
    // An older backup is overwritten, so the copy is of the file that has just failed to read.
    writeBytes(path("Option.dat.bak"), "an older backup");
    QCOMPARE(readSettingsLines(path("Option.dat")).unreadable, 1);
    QCOMPARE(readBytes(path("Option.dat.bak")), bytes);
    // Reading must leave the settings file itself unchanged.
    QCOMPARE(readBytes(path("Option.dat")), bytes);
}

void TestSettingsFile::noBackupWhenEveryLineReads() {
    writeBytes(path("Option.dat"), "load\r\n");
    QCOMPARE(readSettingsLines(path("Option.dat")).unreadable, 0);
    QVERIFY(!QFileInfo::exists(path("Option.dat.bak")));
}

void TestSettingsFile::writesCp932OrUtf8WithBom_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    // Each line gets a CR LF and one more empty line closes the file: two lines, the second empty,
    // give three CR LF.
    QTest::newRow("all fit") << QStringList{"C:\\見.css", ""} << QByteArray("C:\\\x8C\xA9.css\r\n\r\n\r\n");
    QTest::newRow("katakana fits") << QStringList{kKatakanaPath} << kKatakanaPathCp932 + "\r\n\r\n";
    // A single line that does not fit turns the whole file into UTF-8, the plain "a" included.
    QTest::newRow("one does not fit") << QStringList{"a", "/ü"} << kBom + QStringLiteral("a\r\n/ü\r\n\r\n").toUtf8();
    // An empty list still writes the closing empty line, so the file is not empty.
    QTest::newRow("nothing") << QStringList{} << QByteArray("\r\n");
}

void TestSettingsFile::writesCp932OrUtf8WithBom() {
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    QCOMPARE(writeSettingsLines(path("Recent.dat"), lines), Access::Ok);
    QCOMPARE(readBytes(path("Recent.dat")), bytes);
}

void TestSettingsFile::pathComesBackAsWritten_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("half-width katakana") << kKatakanaPath;
    QTest::newRow("wave dash, not in code page 932") << QStringLiteral("/a\u301C/ﾃｽ.css");
    QTest::newRow("accent") << QStringLiteral("/home/é/ﾃｽ.css");
    QTest::newRow("kanji") << QStringLiteral("C:\\スタイル\\見出し.css");
}

void TestSettingsFile::pathComesBackAsWritten() {
    QFETCH(QString, entry);
    // Empty strings in the middle and at the end must come back too, as the position of a line
    // counts.
    const QStringList lines{entry, QString(), QStringLiteral("b"), QString()};
    QCOMPARE(writeSettingsLines(path("Recent.dat"), lines), Access::Ok);
    const SettingsLines read = readSettingsLines(path("Recent.dat"));
    // The closing empty line is read as a line of its own: four lines written, five read.
    QCOMPARE(read.lines, lines + QStringList{QString()});
}

void TestSettingsFile::refusesFifo() {
    // Nobody opens the other end, and both calls run on this thread, so they have to come back
    // without waiting for a partner.
    QVERIFY(::mkfifo(QFile::encodeName(path("Recent.dat")).constData(), 0600) == 0);
    QCOMPARE(readSettingsLines(path("Recent.dat")).access, Access::NotRegular);
    QCOMPARE(writeSettingsLines(path("Recent.dat"), {"a"}), Access::NotRegular);
}

void TestSettingsFile::replacesSymlink() {
    writeBytes(path("elsewhere"), "keep me");
    QVERIFY(QFile::link(path("elsewhere"), path("Recent.dat")));
    // The link is replaced by a plain file; writing through it would change a file elsewhere.
    QCOMPARE(writeSettingsLines(path("Recent.dat"), {"a"}), Access::Ok);
    QCOMPARE(readBytes(path("elsewhere")), QByteArray("keep me"));
    QVERIFY(!QFileInfo(path("Recent.dat")).isSymLink());
    QCOMPARE(readBytes(path("Recent.dat")), QByteArray("a\r\n\r\n"));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
