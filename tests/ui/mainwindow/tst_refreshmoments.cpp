// When the preview is refreshed, and when it is not: temp.css in the program's folder is rewritten at exactly
// the moments that refresh the page, so its contents tell which actions refreshed.
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "ScriptedPlatform.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using quorvel::test::readBytes;
using quorvel::test::writeBytes;

namespace {

struct Fixture {
    explicit Fixture(const QByteArray& options = "noload\r\nE/T\r\nnoload\r\n9630\r\n4750\r\nnoload\r\n\r\n") {
        writeBytes(dir.filePath(u"Option.dat"_s), options);
        window = std::make_unique<frmMain>(dir.path(), platform);
    }
    // What the last refresh wrote, or "(none)" when nothing has refreshed since the last forget().
    QByteArray tempCss() const {
        QFile file(dir.filePath(u"temp.css"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    void forget() { QFile::remove(dir.filePath(u"temp.css"_s)); }

    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    std::unique_ptr<frmMain> window;
};

} // namespace

class RefreshMomentsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void viewCommandRefreshesOnlyForThePreviewViews_data();
    void viewCommandRefreshesOnlyForThePreviewViews();
    void editsNewAndSaveDoNotRefresh();
    void openRefreshesInEveryView_data();
    void openRefreshesInEveryView();
    void startInPreviewViewWritesTheEmptyText();
    void unwritableTempCssKeepsViewStatusAndSaysSo();
};

void RefreshMomentsTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void RefreshMomentsTest::viewCommandRefreshesOnlyForThePreviewViews_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("E/T") << 0 << false;
    QTest::newRow("T") << 1 << false;
    QTest::newRow("P") << 2 << true;
    QTest::newRow("T/P") << 3 << true;
}

void RefreshMomentsTest::viewCommandRefreshesOnlyForThePreviewViews() {
    QFETCH(int, item);
    QFETCH(bool, refreshes);
    Fixture f;
    f.window->textBox().setText(u"P {\r\n  color : red;\r\n}\r\n"_s);
    f.window->mnuView_Click(item);
    QCOMPARE(f.tempCss(), refreshes ? QByteArray("P {\r\n  color : red;\r\n}\r\n\r\n") : QByteArray("(none)"));

    // The same view again refreshes again.
    f.forget();
    f.window->mnuView_Click(item);
    QCOMPARE(f.tempCss() != "(none)", refreshes);
}

void RefreshMomentsTest::editsNewAndSaveDoNotRefresh() {
    Fixture f;
    f.window->mnuView_Click(3);
    f.forget();
    // Not at once, that is: the live refresh that follows the text comes only after its wait.

    f.window->textBox().setText(u"H1 {\r\n}\r\n"_s);               // typing, as far as the preview is concerned
    QTest::keyClicks(f.window->cmbStyle(2)->lineEdit(), u"red"_s); // the panel writing a declaration
    QVERIFY(f.window->textBox().text().contains(u"color : red;"_s));
    f.platform.saveAnswers.push_back(f.dir.filePath(u"a.css"_s));
    f.window->mnuFile_Click(3);
    QVERIFY(QFile::exists(f.dir.filePath(u"a.css"_s)));
    f.window->mnuFile_Click(0);
    QCOMPARE(f.window->textBox().text(), QString());
    QCOMPARE(f.tempCss(), QByteArray("(none)"));

    // In "P" the page takes the focus without a refresh; in "T/P" the focus refreshes it.
    f.window->mnuView_Click(2);
    f.forget();
    emit f.window->previewPane()->gotFocus();
    QCOMPARE(f.tempCss(), QByteArray("(none)"));
    f.window->mnuView_Click(3);
    f.forget();
    emit f.window->previewPane()->gotFocus();
    QCOMPARE(f.tempCss(), QByteArray("\r\n"));
}

void RefreshMomentsTest::openRefreshesInEveryView_data() {
    QTest::addColumn<int>("item");
    for (int item = 0; item < 4; ++item)
        QTest::addRow("view %d", item) << item;
}

void RefreshMomentsTest::openRefreshesInEveryView() {
    QFETCH(int, item);
    Fixture f;
    f.window->mnuView_Click(item);
    f.forget();
    const QString path = f.dir.filePath(u"b.css"_s);
    writeBytes(path, "A {\r\n  color : blue;\r\n}\r\n");
    f.platform.openAnswers.push_back(path);
    f.window->mnuFile_Click(1);
    QCOMPARE(f.tempCss(), QByteArray("A {\r\n  color : blue;\r\n}\r\n\r\n"));
    QCOMPARE(f.platform.status(), u"読み込みました。　["_s + path + u"]"_s);
}

void RefreshMomentsTest::startInPreviewViewWritesTheEmptyText() {
    Fixture f("load\r\nP\r\nnoload\r\n9630\r\n4750\r\nnoload\r\n\r\n");
    QCOMPARE(f.window->ViewMode, u"P"_s);
    QVERIFY(f.window->mnuView(2)->isChecked());
    QVERIFY(!f.window->mnuView(0)->isChecked());
    QVERIFY(!f.window->wbbPreview()->isHidden());
    QCOMPARE(f.platform.status(), u"プレビュー"_s);
    QCOMPARE(f.tempCss(), QByteArray("\r\n"));
    QVERIFY(!f.window->previewPane()->hasEngine()); // the engine waits until the window is on screen
}

void RefreshMomentsTest::unwritableTempCssKeepsViewStatusAndSaysSo() {
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(u"temp.css"_s)); // a folder where the file should go
    f.window->mnuView_Click(2);
    QCOMPARE(f.platform.status(), u"プレビュー　プレビューを更新できません。（temp.css を書き込めません）"_s);
}

QTEST_MAIN(RefreshMomentsTest)
#include "tst_refreshmoments.moc"
