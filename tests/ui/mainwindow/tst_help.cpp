// The guide: F1 or 「ツール」→「説明(&H)」 shows it in one window of its own, read from the resources.
#include "ConnectionWarnings.h"
#include "ScriptedPlatform.h"
#include "ui/HelpWindow.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

// Each test builds its folder, platform and window in this order on the stack, so the window is
// destroyed first even when a failed check returns early.
class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void guideOpens_data();
    void guideOpens();
    void oneWindowGoesWithTheMainWindow();
};

void HelpTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void HelpTest::guideOpens_data() {
    QTest::addColumn<bool>("byKey");
    // Both ways must end in the same state, so one test body serves them and only the opening
    // differs.
    QTest::newRow("F1 in the text box") << true;
    QTest::newRow("the Tool menu's item") << false;
}

void HelpTest::guideOpens() {
    QFETCH(bool, byKey);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    quorvel::test::ScriptedPlatform platform;
    frmMain window(dir.path(), platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    if (byKey) {
        window.txtCSS()->setFocus();
        QTest::keyClick(window.txtCSS(), Qt::Key_F1);
    } else {
        window.mnuTool(2)->trigger();
    }

    quorvel::ui::HelpWindow* help = window.helpWindow();
    // Stops the test before a null window is used below.
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // The guide has the main window as its parent and still has to be a top-level window, not a
    // panel inside it.
    QVERIFY(help->isWindow());
    QCOMPARE(help->windowTitle(), u"Quorvel 2 の説明"_s);
    const QString guide = help->browser()->toPlainText();
    // Each part is checked by itself, so that a failure prints the one that is missing.
    for (const QString& part : {u"編集パネル"_s, u"F6"_s, u"Ctrl+W"_s, u"State.ini"_s, u"~/.local/share/Quorvel2"_s})
        QVERIFY2(guide.contains(part), qPrintable(part));
    // A text browser: asking for the guide starts no web engine.
    QVERIFY(!window.previewPane()->hasEngine());
}

void HelpTest::oneWindowGoesWithTheMainWindow() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    quorvel::test::ScriptedPlatform platform;
    frmMain window(dir.path(), platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.mnuTool(2)->trigger();
    quorvel::ui::HelpWindow* first = window.helpWindow();
    // Closing may only hide the guide. If it deleted it, first would dangle and the second call
    // could not bring the same window back.
    first->close();
    window.mnuTool(2)->trigger();
    QCOMPARE(window.helpWindow(), first);
    QVERIFY(first->isVisible());
    // Owned by the main window, so that closing the main window ends the program.
    QCOMPARE(first->parentWidget(), &window);
}

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
