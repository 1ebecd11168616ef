// temp.css as the preview writes it, and what the window is told when the preview cannot do its work.
#include "ConnectionWarnings.h"
#include "ui/preview/Preview.h"
#include "ui/preview/PreviewPane.h"
#include "ui/preview/TempCss.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using quorvel::fileio::Encoding;
using quorvel::ui::Preview;
using quorvel::ui::PreviewPane;
using quorvel::ui::tempCssPath;
using quorvel::ui::writeTempCss;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestTempCss : public QObject {
    Q_OBJECT

private slots:
    void init();
    void bytes_data();
    void bytes();
    void replacesTheOldFile();
    void replacesASymlinkNotItsTarget();
    void failureLeavesTheOldFile();
    void failedRefreshKeepsTheOldPage();
    void statusAfterAFailedRefresh();
    void missingModuleLeavesAnEmptyPane();
    void paneWithoutAPageSaysWhyAndKeepsTheKeys_data();
    void paneWithoutAPageSaysWhyAndKeepsTheKeys();
};

void TestTempCss::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestTempCss::bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("documentEncoding");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("empty text") << QString() << Encoding::Cp932 << QByteArray("\r\n");
    QTest::newRow("ascii") << QStringLiteral("H1 {\r\n  color : red;\r\n}\r\n") << Encoding::Cp932
                           << QByteArray("H1 {\r\n  color : red;\r\n}\r\n\r\n");
    // 見 is 8C A9 in code page 932; ① (87 40) is one of its own additions to Shift_JIS.
    QTest::newRow("japanese in cp932") << QStringLiteral("/* 見① */") << Encoding::Cp932
                                       << QByteArray("/* \x8C\xA9\x87\x40 */\r\n");
    QTest::newRow("character cp932 lacks")
        << QStringLiteral("/* 見✓ */") << Encoding::Cp932 << bom + QByteArray("/* \xE8\xA6\x8B\xE2\x9C\x93 */\r\n");
    QTest::newRow("utf-8 document") << QStringLiteral("/* 見 */") << Encoding::Utf8
                                    << bom + QByteArray("/* \xE8\xA6\x8B */\r\n");
    QTest::newRow("utf-8 document, ascii only")
        << QStringLiteral("a{}") << Encoding::Utf8Bom << bom + QByteArray("a{}\r\n");
    // A wave dash typed on another system is U+301C; code page 932 maps it to U+FF5E, so it does not fit.
    QTest::newRow("wave dash") << QStringLiteral("〜") << Encoding::Cp932 << bom + QByteArray("\xE3\x80\x9C\r\n");
    QTest::newRow("lone LF kept as given") << QStringLiteral("a\nb") << Encoding::Cp932 << QByteArray("a\nb\r\n");
    // The bytes are written 64 K characters at a time: a character code page 932 lacks far into a long text makes
    // the whole file UTF-8, none of the pieces written before it kept; a surrogate pair is never cut in two.
    const QString longText = QStringLiteral("a{}\r\n").repeated(20000);
    QTest::newRow("long text, a character cp932 lacks at its end")
        << longText + QStringLiteral("✓") << Encoding::Cp932 << bom + longText.toLatin1() + "\xE2\x9C\x93\r\n";
    QTest::newRow("long text in cp932") << longText + QStringLiteral("見") << Encoding::Cp932
                                        << longText.toLatin1() + "\x8C\xA9\r\n";
    const QString pairAtAPieceEnd = QStringLiteral("a").repeated(64 * 1024 - 1) + QStringLiteral("\U0001F600");
    QTest::newRow("surrogate pair across a piece end")
        << pairAtAPieceEnd << Encoding::Utf8 << bom + pairAtAPieceEnd.toUtf8() + "\r\n";
}

void TestTempCss::bytes() {
    QFETCH(QString, text);
    QFETCH(Encoding, documentEncoding);
    QFETCH(QByteArray, expected);

    QTemporaryDir folder;
    QVERIFY(writeTempCss(folder.path(), text, documentEncoding));
    QCOMPARE(readAll(folder.filePath(QStringLiteral("temp.css"))), expected);
}

void TestTempCss::replacesTheOldFile() {
    QTemporaryDir folder;
    QVERIFY(writeTempCss(folder.path(), QStringLiteral("a long first text that is longer"), Encoding::Cp932));
    QVERIFY(writeTempCss(folder.path(), QStringLiteral("b"), Encoding::Cp932));
    QCOMPARE(readAll(tempCssPath(folder.path())), QByteArray("b\r\n"));
}

void TestTempCss::replacesASymlinkNotItsTarget() {
    QTemporaryDir folder;
    const QString victim = folder.filePath(QStringLiteral("someone-elses.css"));
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    QVERIFY(QFile::link(victim, tempCssPath(folder.path())));

    QVERIFY(writeTempCss(folder.path(), QStringLiteral("b"), Encoding::Cp932));
    QCOMPARE(readAll(victim), QByteArray("keep"));
    QVERIFY(!QFileInfo(tempCssPath(folder.path())).isSymLink());
    QCOMPARE(readAll(tempCssPath(folder.path())), QByteArray("b\r\n"));
}

void TestTempCss::failureLeavesTheOldFile() {
    // Permission bits do not stop root, so the failure comes from a folder that is a regular file, and from a
    // temp.css that is a folder.
    QTemporaryDir scratch;
    const QString notAFolder = scratch.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    QVERIFY(!writeTempCss(notAFolder, QStringLiteral("a"), Encoding::Cp932));
    QCOMPARE(readAll(notAFolder), QByteArray("keep"));

    QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("temp.css")));
    QVERIFY(!writeTempCss(scratch.path(), QStringLiteral("a"), Encoding::Cp932));
    QVERIFY(QFileInfo(tempCssPath(scratch.path())).isDir());
}

void TestTempCss::failedRefreshKeepsTheOldPage() {
    QTemporaryDir scratch;
    const QString notAFolder = scratch.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // A module that does not exist: had the pane been asked to navigate, it would report it.
    PreviewPane pane(scratch.filePath(QStringLiteral("no_such_module")), nullptr);
    pane.show();
    QSignalSpy unavailable(&pane, &PreviewPane::unavailable);
    Preview preview(notAFolder, &pane);
    QVERIFY(!preview.refresh(QStringLiteral("a"), Encoding::Cp932));
    QVERIFY(preview.lastRefreshFailed());
    QCOMPARE(unavailable.count(), 0);
    QVERIFY(pane.isAvailable());

    Preview working(scratch.path(), &pane);
    QVERIFY(working.refresh(QStringLiteral("a"), Encoding::Cp932));
    QCOMPARE(unavailable.count(), 1);
}

void TestTempCss::statusAfterAFailedRefresh() {
    QTemporaryDir scratch;
    PreviewPane pane(scratch.filePath(QStringLiteral("no_such_module")), nullptr);
    Preview failing(scratch.filePath(QStringLiteral("missing/folder")), &pane);
    QVERIFY(!failing.refresh(QString(), Encoding::Cp932));
    QCOMPARE(failing.statusText(QStringLiteral("プレビュー")),
             QStringLiteral("プレビュー　プレビューを更新できません。（temp.css を書き込めません）"));
    QCOMPARE(failing.statusText(QString()),
             QStringLiteral("プレビューを更新できません。（temp.css を書き込めません）"));

    // A later refresh that writes clears the notice.
    Preview working(scratch.path(), nullptr);
    QVERIFY(working.refresh(QString(), Encoding::Cp932));
    QCOMPARE(working.statusText(QStringLiteral("コード / プレビュー")), QStringLiteral("コード / プレビュー"));
}

void TestTempCss::missingModuleLeavesAnEmptyPane() {
    QTemporaryDir scratch;
    QWidget window;
    auto* pane = new PreviewPane(scratch.filePath(QStringLiteral("no_such_module")), &window);
    pane->setGeometry(0, 0, 633, 248);
    window.show();
    QSignalSpy unavailable(pane, &PreviewPane::unavailable);
    Preview preview(scratch.path(), pane);

    QVERIFY(preview.refresh(QStringLiteral("a"), Encoding::Cp932));
    QCOMPARE(unavailable.count(), 1);
    QVERIFY(!pane->isAvailable());
    QVERIFY(!pane->hasEngine());
    QVERIFY(!pane->focusTarget());
    QCOMPARE(preview.statusText(QStringLiteral("プレビュー")),
             QStringLiteral("プレビュー　プレビューを表示できません。"));

    // Once is enough: later refreshes still write temp.css but do not try the module again.
    QVERIFY(preview.refresh(QStringLiteral("b"), Encoding::Cp932));
    QCOMPARE(unavailable.count(), 1);
    QCOMPARE(readAll(tempCssPath(scratch.path())), QByteArray("b\r\n"));

    // Hidden, as in "E/T" and "T", the pane says nothing in the status bar.
    pane->hide();
    QCOMPARE(preview.statusText(QStringLiteral("コード")), QStringLiteral("コード"));
}

// A pane that cannot show a page lies opaque over what is behind it, says why, and keeps the keyboard: no key
// reaches the box it covers, and Tab does not lead there.
void TestTempCss::paneWithoutAPageSaysWhyAndKeepsTheKeys_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no module") << true
                               << QStringLiteral("プレビューを表示できません。（Web 表示の部品を読み込めません）");
    QTest::newRow("temp.css cannot be written")
        << false << QStringLiteral("プレビューを表示できません。（temp.css を書き込めません）");
}

void TestTempCss::paneWithoutAPageSaysWhyAndKeepsTheKeys() {
    QFETCH(bool, writable);
    QFETCH(QString, reason);

    QTemporaryDir scratch;
    QString folder = scratch.path();
    if (!writable) { // a folder that is a file: nothing can be written into it, not even by root
        folder = scratch.filePath(QStringLiteral("file"));
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget window;
    auto* behind = new QLineEdit(&window);
    behind->setGeometry(0, 0, 200, 24);
    auto* pane = new PreviewPane(scratch.filePath(QStringLiteral("no_such_module")), &window);
    pane->setGeometry(0, 0, 633, 248);
    window.show();
    QApplication::setActiveWindow(&window);
    behind->setFocus();
    Preview preview(folder, pane);

    preview.refresh(QStringLiteral("a"), Encoding::Cp932);
    QCOMPARE(pane->reason(), reason);
    QVERIFY(pane->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(pane->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QCOMPARE(behind->text(), QString());
    // Opaque: the pane's pixels are its own, not the box's.
    const QWidget* panel = pane->childAt(10, 10);
    QVERIFY(panel);
    QVERIFY(panel->autoFillBackground());
}

QTEST_MAIN(TestTempCss)
#include "tst_tempcss.moc"
