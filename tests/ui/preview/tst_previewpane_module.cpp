// The preview pane as the program uses it: this test links no web engine, so the engine starts only when the
// pane loads the module, long after QApplication was created.
#include "ConnectionWarnings.h"
#include "ui/preview/Preview.h"
#include "ui/preview/PreviewPane.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using quorvel::fileio::Encoding;
using quorvel::ui::Preview;
using quorvel::ui::PreviewPane;

// Loads one page twice through a Preview and a visible pane, using a copy of temp.htm in a folder
// that vanishes afterwards. The first refresh has to bring up the engine and finish a load; the
// second changes only the sheet and has to finish another in the same pane.
class TestPreviewPaneModule : public QObject {
    Q_OBJECT

private slots:
    void init();
    void engineStartsLateAndLoadsTwice();
};

void TestPreviewPaneModule::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestPreviewPaneModule::engineStartsLateAndLoadsTwice() {
    QTemporaryDir folder;
    const QString page = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("temp.htm"));
    QVERIFY(QFile::copy(page, folder.filePath(QStringLiteral("temp.htm"))));

    QWidget window;
    auto* pane = new PreviewPane(&window);
    pane->setGeometry(0, 0, 633, 248);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Both spies are attached before the first refresh, so a signal sent during that call is
    // counted too.
    QSignalSpy unavailable(pane, &PreviewPane::unavailable);
    QSignalSpy finished(pane, &PreviewPane::loadFinished);
    // Declared after the window, so it is destroyed before the pane that the window owns.
    Preview preview(folder.path(), pane);

    QVERIFY(preview.refresh(QStringLiteral("H1 {\r\n  color : red;\r\n}\r\n"), Encoding::Cp932));
    // The message may be worked out even when the check passes, so first() is kept off an empty
    // list.
    QVERIFY2(unavailable.isEmpty(), unavailable.isEmpty() ? "" : qPrintable(unavailable.first().at(0).toString()));
    QVERIFY(pane->hasEngine());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QCOMPARE(finished.last().at(0).toBool(), true);
    QVERIFY(pane->focusTarget());

    QVERIFY(preview.refresh(QStringLiteral("H1 {\r\n  color : blue;\r\n}\r\n"), Encoding::Cp932));
    // The spy is never cleared: 1 from the first load plus this one makes 2.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
    QCOMPARE(finished.last().at(0).toBool(), true);
}

int main(int argc, char** argv) {
    // Chromium's sandbox refuses to run as root, and the variable must be set before the engine
    // starts.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TestPreviewPaneModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewpane_module.moc"
