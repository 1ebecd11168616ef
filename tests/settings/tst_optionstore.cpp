/*
 * Drives OptionStore against a temporary folder and compares what reaches the fake window and
 * which exact bytes end up in Option.dat. A typical test writes a file, calls readAtStart(),
 * checks what FakeSettingsHost recorded, then calls writeAtClose() and reads the file back. The
 * close depends on what the start read, so both run in that order on one store. The file's lines
 * are view flag, view code, window flag, width, height and a third setting; sizes are in twips, 15
 * to a pixel.
 */
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "settings/OptionStore.h"

#include "FakeSettingsHost.h"
#include "ScriptedPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using quorvel::settings::OptionStore;
using quorvel::test::FakeSettingsHost;
using quorvel::test::ScriptedPlatform;

namespace {

using quorvel::test::readBytes;
using quorvel::test::writeBytes;

// Seven lines, each with CR LF: what a close writes.
QByteArray fileOf(const QStringList& six) {
    QByteArray bytes;
    for (const QString& line : six)
        bytes += line.toUtf8() + "\r\n";
    // The seventh line is empty. Callers pass six entries, and an empty entry still takes up a
    // line, which keeps the later ones in place.
    return bytes + "\r\n";
}

} // namespace

// Qt Test calls init() before each test function and each data row, so no file, recorded call or
// store carries over. A function ending in _data supplies the rows for the function named without
// that suffix.
class TestOptionStore : public QObject {
    Q_OBJECT

private slots:
    void init();

    void firstStartWritesDefaultFile();
    void firstStartRestoresDefaults();

    void restoresView_data();
    void restoresView();

    void windowFlagOffKeepsSize_data();
    void windowFlagOffKeepsSize();

    void sizeLines_data();
    void sizeLines();

    void shortAndLongFiles_data();
    void shortAndLongFiles();

    void writesCurrentSizeWhenChanged_data();
    void writesCurrentSizeWhenChanged();

    void unreadableFileCountsAsEmpty_data();
    void unreadableFileCountsAsEmpty();
    void writeFailureIsLeftToCaller();

private:
    QString optionPath() const { return dir_->filePath(QStringLiteral("Option.dat")); }
    OptionStore& store() { return *store_; }

    // Members are destroyed in reverse order: the store goes first, then the host and the platform
    // it was built from, and the folder last.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPlatform> platform_;
    std::unique_ptr<FakeSettingsHost> host_;
    std::unique_ptr<OptionStore> store_;
};

void TestOptionStore::init() {
    quorvel::test::failOnConnectionWarnings();
    // The host needs the platform, and the store needs the host, the platform and the folder,
    // hence this order. A failed QVERIFY in init() keeps the test function from running, so no
    // test goes on without its folder.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    platform_ = std::make_unique<ScriptedPlatform>();
    host_ = std::make_unique<FakeSettingsHost>(platform_.get());
    store_ = std::make_unique<OptionStore>(*host_, *platform_, dir_->path());
}

void TestOptionStore::firstStartWritesDefaultFile() {
    QVERIFY(!QFile::exists(optionPath()));
    store().readAtStart();
    QCOMPARE(readBytes(optionPath()), QByteArray("load\r\nE/T\r\nload\r\n9630\r\n4750\r\nok\r\n\r\n"));
}

void TestOptionStore::firstStartRestoresDefaults() {
    store().readAtStart();

    QVERIFY(host_->viewCommands.isEmpty());
    QCOMPARE(host_->view, QStringLiteral("E/T"));
    QCOMPARE(host_->size, QSize(642, 317));
    QCOMPARE(host_->centred, 1);
    QCOMPARE(host_->all(), QStringList({"load", "load", "ok"}));
    QVERIFY(platform_->statusTexts.isEmpty());

    // 4750 twips are 317 pixels, which would be 4755 twips: an untouched window writes back what it read.
    QVERIFY(store().writeAtClose());
    QCOMPARE(readBytes(optionPath()), OptionStore::defaultContent());
}

void TestOptionStore::restoresView_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("code");
    // The item numbers expected in runViewCommand(): 1 for T, 2 for P, 3 for T/P. Flag and code
    // must both match exactly: "Load", "load " and "ok" switch nothing, and neither do the codes
    // "p" and "P ".
    QTest::addColumn<QList<int>>("commands");

    QTest::newRow("P") << "load"
                       << "P" << QList<int>{2};
    QTest::newRow("T") << "load"
                       << "T" << QList<int>{1};
    QTest::newRow("T/P") << "load"
                         << "T/P" << QList<int>{3};
    QTest::newRow("E/T needs no switch") << "load"
                                         << "E/T" << QList<int>{};
    QTest::newRow("unknown code") << "load"
                                  << "p" << QList<int>{};
    QTest::newRow("code with a space") << "load"
                                       << "P " << QList<int>{};
    QTest::newRow("noload") << "noload"
                            << "P" << QList<int>{};
    QTest::newRow("Load") << "Load"
                          << "P" << QList<int>{};
    QTest::newRow("load with a trailing space") << "load "
                                                << "P" << QList<int>{};
    QTest::newRow("ok") << "ok"
                        << "P" << QList<int>{};
}

void TestOptionStore::restoresView() {
    QFETCH(QString, flag);
    QFETCH(QString, code);
    QFETCH(QList<int>, commands);
    // The window flag is off, so the size lines are not restored and the fake keeps 634 × 300. The
    // close below therefore writes 634 × 15 = 9510 and 300 × 15 = 4500, not the 9630 and 4750 of
    // this file.
    writeBytes(optionPath(), fileOf({flag, code, "noload", "9630", "4750", "load"}));

    store().readAtStart();

    QCOMPARE(host_->viewCommands, commands);
    QCOMPARE(host_->setting(quorvel::settings::Setting::ViewLoad), flag);

    // Whatever was restored, the close writes the view in use then, and the flag as it was read.
    host_->view = QStringLiteral("T/P");
    QVERIFY(store().writeAtClose());
    QCOMPARE(readBytes(optionPath()), fileOf({flag, "T/P", "noload", "9510", "4500", "load"}));
}

void TestOptionStore::windowFlagOffKeepsSize_data() {
    QTest::addColumn<QString>("flag");
    QTest::newRow("noload") << "noload";
    QTest::newRow("Load") << "Load";
    QTest::newRow("load with a trailing space") << "load ";
    QTest::newRow("ok") << "ok";
    QTest::newRow("empty") << "";
}

void TestOptionStore::windowFlagOffKeepsSize() {
    QFETCH(QString, flag);
    writeBytes(optionPath(), fileOf({"load", "E/T", flag, "9630", "4750", "ok"}));

    store().readAtStart();

    QVERIFY(host_->sizesSet.isEmpty());
    QCOMPARE(host_->centred, 0);
    QCOMPARE(host_->setting(quorvel::settings::Setting::WindowLoad), flag);
    // With nothing restored, the close writes the window's own size.
    QVERIFY(store().writeAtClose());
    QCOMPARE(readBytes(optionPath()), fileOf({"load", "E/T", flag, "9510", "4500", "ok"}));
}

void TestOptionStore::sizeLines_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // In pixels, while the other columns are file text in twips. A clamped size is written as the
    // window's own: 2985 reads as 199 pixels, is raised to the minimum of 200 and comes back as
    // 3000.
    QTest::addColumn<QSize>("restored");
    QTest::addColumn<QString>("writtenWidth");
    QTest::addColumn<QString>("writtenHeight");

    // The fake window accepts 200 × 120 at least and its screen offers 1200 × 900.
    QTest::newRow("exact numbers") << "9630"
                                   << "4750" << QSize(642, 317) << "9630"
                                   << "4750";
    // Reading skips the leading blanks and stops after the digits. The close writes the number
    // alone, so the text around it is lost.
    QTest::newRow("leading blanks, trailing text") << "  9630px"
                                                   << "\t4750 twips" << QSize(642, 317) << "9630"
                                                   << "4750";
    QTest::newRow("fraction is not part of the number") << "4500.9"
                                                        << "3000.2" << QSize(300, 200) << "4500"
                                                        << "3000";
    // 4507 / 15 = 300.47 goes down to 300 and 4508 / 15 = 300.53 goes up to 301. Neither is
    // clamped, so the close keeps the numbers read instead of writing 300 × 15 = 4500 and 301 × 15
    // = 4515.
    QTest::newRow("rounded to nearest pixel") << "4507"
                                              << "4508" << QSize(300, 301) << "4507"
                                              << "4508";
    QTest::newRow("zero gives the minimum") << "0"
                                            << "0" << QSize(200, 120) << "3000"
                                            << "1800";
    QTest::newRow("missing gives the minimum") << ""
                                               << "" << QSize(200, 120) << "3000"
                                               << "1800";
    QTest::newRow("no number gives the minimum") << "wide"
                                                 << "x100" << QSize(200, 120) << "3000"
                                                 << "1800";
    // A sign is not skipped, so even +4750 counts as no number instead of giving 317 pixels.
    QTest::newRow("a sign gives the minimum") << "-9630"
                                              << "+4750" << QSize(200, 120) << "3000"
                                              << "1800";
    QTest::newRow("below the minimum") << "2985"
                                       << "1785" << QSize(200, 120) << "3000"
                                       << "1800";
    QTest::newRow("at the minimum") << "3000"
                                    << "1800" << QSize(200, 120) << "3000"
                                    << "1800";
    QTest::newRow("larger than the screen") << "18015"
                                            << "13515" << QSize(1200, 900) << "18000"
                                            << "13500";
    // Numbers beyond the integer range must count as very large and end at the screen size;
    // wrapping round or failing to parse could end at the minimum.
    QTest::newRow("too long to hold") << "999999999999999999999999"
                                      << "99999999999999999999" << QSize(1200, 900) << "18000"
                                      << "13500";
}

void TestOptionStore::sizeLines() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, restored);
    QFETCH(QString, writtenWidth);
    QFETCH(QString, writtenHeight);
    writeBytes(optionPath(), fileOf({"noload", "E/T", "load", width, height, "noload"}));

    store().readAtStart();

    QCOMPARE(host_->sizesSet, QList<QSize>{restored});
    QCOMPARE(host_->centred, 1);
    QVERIFY(store().writeAtClose());
    QCOMPARE(readBytes(optionPath()), fileOf({"noload", "E/T", "load", writtenWidth, writtenHeight, "noload"}));
}

void TestOptionStore::shortAndLongFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QByteArray>("written");

    // An empty file is not a missing one: no defaults are filled in. The flags read as empty,
    // nothing is restored, and the close writes the window's own size.
    QTest::newRow("empty file") << QByteArray() << QStringList{"", "", ""} << QList<int>{} << QList<QSize>{}
                                << fileOf({"", "E/T", "", "9510", "4500", ""});
    QTest::newRow("two lines") << QByteArray("load\r\nT\r\n") << QStringList{"load", "", ""} << QList<int>{1}
                               << QList<QSize>{} << fileOf({"load", "T", "", "9510", "4500", ""});
    // The width 4500 gives 300 pixels although its line has no end. The missing height gives the
    // minimum of 120, written as 120 × 15 = 1800.
    QTest::newRow("no height, no last line end")
        << QByteArray("noload\r\nP\r\nload\r\n4500") << QStringList{"noload", "load", ""} << QList<int>{}
        << QList<QSize>{QSize(300, 120)} << fileOf({"noload", "E/T", "load", "4500", "1800", ""});
    QTest::newRow("nine lines, only six used")
        << QByteArray("load\r\nP\r\nload\r\n4500\r\n3000\r\nload\r\n\r\nextra\r\nload\r\n")
        << QStringList{"load", "load", "load"} << QList<int>{2} << QList<QSize>{QSize(300, 200)}
        << fileOf({"load", "P", "load", "4500", "3000", "load"});
    QTest::newRow("CR alone ends a line")
        << QByteArray("load\rT/P\rnoload\r4500\r3000\rload\r") << QStringList{"load", "noload", "load"} << QList<int>{3}
        << QList<QSize>{} << fileOf({"load", "T/P", "noload", "9510", "4500", "load"});
}

void TestOptionStore::shortAndLongFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, settings);
    QFETCH(QList<int>, commands);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QByteArray, written);
    writeBytes(optionPath(), content);

    store().readAtStart();

    QCOMPARE(host_->all(), settings);
    QCOMPARE(host_->viewCommands, commands);
    QCOMPARE(host_->sizesSet, sizes);
    // Looks for the failure text alone, because a view command sets a status text too: the row
    // with code T leaves "コード" in the list.
    QCOMPARE(platform_->statusTexts.contains(OptionStore::failureText()), false);
    QVERIFY(store().writeAtClose());
    QCOMPARE(readBytes(optionPath()), written);
}

void TestOptionStore::writesCurrentSizeWhenChanged_data() {
    QTest::addColumn<QSize>("resized");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");

    // Width and height are decided separately. The start restored 642 × 317 from the default 9630
    // and 4750; a side still at that value writes back the number read, a changed side writes
    // pixels × 15, such as 318 × 15 = 4770.
    QTest::newRow("both changed") << QSize(700, 400) << "10500"
                                  << "6000";
    QTest::newRow("only the width") << QSize(700, 317) << "10500"
                                    << "4750";
    QTest::newRow("only the height") << QSize(642, 318) << "9630"
                                     << "4770";
    QTest::newRow("changed and changed back") << QSize(642, 317) << "9630"
                                              << "4750";
}

void TestOptionStore::writesCurrentSizeWhenChanged() {
    QFETCH(QSize, resized);
    QFETCH(QString, width);
    QFETCH(QString, height);
    store().readAtStart();

    host_->size = resized;
    QVERIFY(store().writeAtClose());
    QCOMPARE(readBytes(optionPath()), fileOf({"load", "E/T", "load", width, height, "ok"}));
}

void TestOptionStore::unreadableFileCountsAsEmpty_data() {
    // An empty place makes Option.dat itself a folder; otherwise it names a plain file that stands
    // where the store's folder should be.
    QTest::addColumn<QString>("place");
    QTest::newRow("folder that is a file") << "blocker";
    QTest::newRow("Option.dat is a folder") << "";
}

// Root may write anywhere, so the places that cannot be used are made of the wrong kind of file system entry.
void TestOptionStore::unreadableFileCountsAsEmpty() {
    QFETCH(QString, place);
    QString folder = dir_->path();
    if (place.isEmpty()) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("Option.dat")));
    } else {
        folder = dir_->filePath(place);
        writeBytes(folder, "not a folder");
    }
    OptionStore blocked(*host_, *platform_, folder);

    blocked.readAtStart();

    QCOMPARE(platform_->statusTexts, QStringList{QStringLiteral("Option.dat を読み書きできません。")});
    // A missing file would give load, load and ok here; one that cannot be read gives empty
    // settings instead.
    QCOMPARE(host_->all(), QStringList({"", "", ""}));
    QVERIFY(host_->viewCommands.isEmpty());
    QVERIFY(host_->sizesSet.isEmpty());
    QVERIFY(!blocked.writeAtClose());
}

void TestOptionStore::writeFailureIsLeftToCaller() {
    // This start has to succeed, so that the status list is still empty when the close fails. The
    // folder then put in the file's place blocks the write.
    store().readAtStart();
    QVERIFY(QFile::remove(optionPath()));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Option.dat")));

    QVERIFY(!store().writeAtClose());
    // Unlike a failed read, a failed write sets no status text; the false result is the only sign
    // the caller gets.
    QVERIFY(platform_->statusTexts.isEmpty());
    QVERIFY(QFileInfo(optionPath()).isDir());
}

// Creates a QCoreApplication only, so the tests need no display. The .moc include must follow
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestOptionStore)
#include "tst_optionstore.moc"
