// A file dropped on the page the preview shows opens as a style sheet: the web engine's own widget, made when
// the page is first shown, never gets it (it would show the file in place of the page).
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "ScriptedPlatform.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

class DropOnPageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fileDroppedOnThePageOpens();
};

void DropOnPageTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void DropOnPageTest::fileDroppedOnThePageOpens() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + u"/temp.htm"_s, dir.filePath(u"temp.htm"_s)));
    const QString sheet = dir.filePath(u"b.css"_s);
    quorvel::test::writeBytes(sheet, "b { color : blue; }\r\n");
    quorvel::test::ScriptedPlatform platform;
    frmMain window(dir.path(), platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.mnuView_Click(2); // "P": the page alone
    QTRY_VERIFY_WITH_TIMEOUT(window.previewPane()->focusTarget() != nullptr, 30000);
    // Where Qt delivers a drop on the page: the first widget from the engine's own up that takes drops.
    QWidget* page = window.previewPane()->focusTarget();
    while (page && !page->acceptDrops())
        page = page->parentWidget();
    QVERIFY(page);
    QVERIFY(page != &window);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(sheet)});
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    QVERIFY(drop.isAccepted());

    QTRY_COMPARE(window.FileName(), sheet);
    QCOMPARE(window.textBox().text(), u"b { color : blue; }\r\n"_s);
}

QTEST_MAIN(DropOnPageTest)
#include "tst_droponpage.moc"
