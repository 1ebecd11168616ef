// The preview in the main window with the real web engine: it follows the text while shown (one load for a
// burst of changes), keeps its place, says a failure once, and keeps the page chosen for a document.
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "ScriptedPlatform.h"
#include "settings/StateStore.h"
#include "ui/controls/DocumentLines.h"
#include "ui/controls/LinePieces.h"
#include "ui/editor/CodeEditor.h"
#include "ui/frmMain.h"
#include "ui/preview/PageCommands.h"
#include "ui/preview/PreviewPages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;
using quorvel::test::writeBytes;
using quorvel::ui::PreviewPane;

namespace {

// In milliseconds. It is only an upper bound: the waits that use it end as soon as their condition
// holds.
constexpr int loadTimeout = 30000;

// A main window on a scratch folder of its own, with scripted answers in place of dialogs. Each
// test makes its own, so no text, state file or page is carried from one test to another.
struct Fixture {
    Fixture() {
        // The sample page is taken from beside the test program. It and Option.dat are put in
        // place before start(), because the window is built on this folder.
        const QString page = QDir(QCoreApplication::applicationDirPath()).filePath(u"temp.htm"_s);
        QFile::copy(page, dir.filePath(u"temp.htm"_s));
        writeBytes(dir.filePath(u"Option.dat"_s), "noload\r\nE/T\r\nnoload\r\n9630\r\n4750\r\nnoload\r\n\r\n");
        start();
    }
    // Separate from the constructor so that a test can reset the window and build a second one on
    // the same folder, as a restart would.
    void start() {
        window = std::make_unique<frmMain>(dir.path(), platform);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    PreviewPane* pane() const { return window->previewPane(); }
    QWebEngineView* view() const { return pane()->findChild<QWebEngineView*>(); }

    // Shows the view `item` and waits for its first page.
    void showView(int item) {
        // The spy is made before the view is switched, so a load that ends early is counted too.
        QSignalSpy finished(pane(), &PreviewPane::loadFinished);
        window->mnuView_Click(item);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, loadTimeout);
    }

    // Turns the engine's asynchronous answer into a return value by running the event loop until
    // the callback has come. After a timeout it warns and returns an invalid QVariant, which reads
    // as an empty string or 0 in the callers. The script runs in a world apart from the page's own
    // scripts but sees the same DOM.
    QVariant evaluate(const QString& script) const {
        bool done = false;
        QVariant result;
        view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, loadTimeout))
            qWarning("no answer to %s", qPrintable(script));
        return result;
    }
    // Gives the value the engine resolved, not the text of the sheet: red comes back as "rgb(255,
    // 0, 0)". Both arguments go unescaped between single quotes, so neither may contain one.
    QString computed(const QString& selector, const QString& property) const {
        return evaluate(
                   u"getComputedStyle(document.querySelector('%1')).getPropertyValue('%2')"_s.arg(selector, property))
            .toString();
    }

    // Members are destroyed in reverse order: the window goes first, while the platform it refers
    // to and the folder it works in still exist.
    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    std::unique_ptr<frmMain> window;
};

} // namespace

class TestLivePreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void typingRefreshesOnceAfterTheBurst();
    void commitAndUndoRefresh();
    void scrollIsKeptAcrossLiveRefreshes();
    void hiddenPreviewDoesNotFollow();
    void failureIsSaidOnce();
    void pageChoiceSurvivesARestart();
    void cancelledPageDialogChangesNothing();
    void pickedSelectorRunsTheSelectorEvent();
    void droppedDeclarationsAreMarked();
    void droppedDeclarationsInALineInPiecesAreMarked();
    void pageLeavesTheStatusBarInSight_data();
    void pageLeavesTheStatusBarInSight();
};

void TestLivePreview::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestLivePreview::typingRefreshesOnceAfterTheBurst() {
    Fixture f;
    f.showView(3);
    QSignalSpy finished(f.pane(), &PreviewPane::loadFinished);
    f.window->txtCSS()->setFocus();
    QTest::keyClicks(f.window->txtCSS(), u"H1 { color : red; }"_s);
    QVERIFY(f.window->liveRefresh().isWaiting()); // nothing written during the burst
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, loadTimeout);
    QCOMPARE(f.computed("h1", "color"), u"rgb(255, 0, 0)"_s);
    // Twice the waiting time gives a second refresh, left over from the burst, the chance to show
    // itself. The count must still be 1.
    QTest::qWait(2 * quorvel::ui::LiveRefresh::waitMs);
    QCOMPARE(finished.count(), 1);
}

void TestLivePreview::commitAndUndoRefresh() {
    Fixture f;
    f.showView(3);
    f.window->textBox().setText(u"H1 {\r\n  color : red;\r\n}\r\n"_s);
    f.window->cmbStyle(0)->lineEdit()->selectAll();
    QTest::keyClicks(f.window->cmbStyle(0)->lineEdit(), u"H1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(f.computed("h1", "color"), u"rgb(255, 0, 0)"_s, loadTimeout);
    // Lets any refresh still waiting from the setup run out, so that the spy made next counts only
    // loads caused by the new edits.
    QTest::qWait(2 * quorvel::ui::LiveRefresh::waitMs);

    QSignalSpy finished(f.pane(), &PreviewPane::loadFinished);
    f.window->cmbStyle(2)->lineEdit()->selectAll();
    QTest::keyClicks(f.window->cmbStyle(2)->lineEdit(), u"blue"_s); // four commits
    // The text has changed by now without any waiting; only the preview lags behind. The four
    // commits then make a single load.
    QCOMPARE(f.window->textBox().text(), u"H1 {\r\n  color : blue;\r\n}\r\n"_s);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, loadTimeout);
    QCOMPARE(f.computed("h1", "color"), u"rgb(0, 0, 255)"_s);

    f.window->txtCSS()->undo();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, loadTimeout);
    // Asks only that blue is gone, leaving open how much of the four commits one undo takes back.
    QVERIFY(f.computed("h1", "color") != u"rgb(0, 0, 255)"_s);
}

void TestLivePreview::scrollIsKeptAcrossLiveRefreshes() {
    Fixture f;
    f.showView(3);
    // The body must be taller than the window, or scrolling to 1200 would be cut short. The height
    // is awaited for the same reason before the scroll.
    f.window->textBox().setText(u"BODY {\r\n  height : 5000px;\r\n}\r\n"_s);
    QTRY_COMPARE_WITH_TIMEOUT(f.computed("body", "height"), u"5000px"_s, loadTimeout);
    f.evaluate("window.scrollTo(0, 1200)");
    QTRY_COMPARE(f.evaluate("window.scrollY").toInt(), 1200);
    QSignalSpy finished(f.pane(), &PreviewPane::loadFinished);
    // The height stays the same, so position 1200 still exists in the new page; only the color is
    // added.
    f.window->textBox().setText(u"BODY {\r\n  height : 5000px;\r\n  color : red;\r\n}\r\n"_s);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, loadTimeout);
    // The place may be restored a little after the load is reported, hence the retry. The color
    // checked next proves that the new text was loaded, and that the position is not just that of
    // an untouched page.
    QTRY_COMPARE(f.evaluate("window.scrollY").toInt(), 1200);
    QCOMPARE(f.computed("body", "color"), u"rgb(255, 0, 0)"_s);
}

void TestLivePreview::hiddenPreviewDoesNotFollow() {
    Fixture f;
    f.showView(3);
    QTest::keyClicks(f.window->txtCSS(), u"H1{}"_s);
    QVERIFY(f.window->liveRefresh().isWaiting());
    f.window->mnuView_Click(0); // a wait under way ends with the preview out of sight
    QVERIFY(!f.window->liveRefresh().isWaiting());
    // The first view wrote this file. With it removed, its return would betray a refresh made
    // while the preview is hidden.
    QFile::remove(f.dir.filePath(u"temp.css"_s));
    QTest::keyClicks(f.window->txtCSS(), u"P{}"_s);
    QVERIFY(!f.window->liveRefresh().isWaiting());
    QTest::qWait(2 * quorvel::ui::LiveRefresh::waitMs);
    QVERIFY(!QFile::exists(f.dir.filePath(u"temp.css"_s)));
}

void TestLivePreview::failureIsSaidOnce() {
    Fixture f;
    f.showView(2);
    // The removal is verified because it also shows that the first view did write the file, so the
    // folder made next really stands in its way.
    QVERIFY(QFile::remove(f.dir.filePath(u"temp.css"_s)));
    QVERIFY(QDir(f.dir.path()).mkdir(u"temp.css"_s)); // a folder where the file should go
    // A known text beforehand shows how the failure is said: it is added after "x" and a wide
    // space, and does not replace it.
    f.platform.setStatusText(u"x"_s);
    f.window->textBox().setText(u"P {\r\n}\r\n"_s);
    QTRY_COMPARE(f.platform.status(), u"x　"_s + quorvel::ui::Preview::cannotUpdateText());
    // The status is overwritten so that a repeated message would be seen. The second change fails
    // in the same way, and "y" must stay alone.
    f.platform.setStatusText(u"y"_s);
    f.window->textBox().setText(u"P {\r\n  color : red;\r\n}\r\n"_s);
    QTest::qWait(2 * quorvel::ui::LiveRefresh::waitMs);
    QCOMPARE(f.platform.status(), u"y"_s);
}

void TestLivePreview::pageChoiceSurvivesARestart() {
    Fixture f;
    const QString document = f.dir.filePath(u"site/css/style.css"_s);
    const QString page = f.dir.filePath(u"site/index.html"_s);
    QVERIFY(QDir().mkpath(f.dir.filePath(u"site/css"_s)));
    writeBytes(document, "H1 {\r\n  color : red;\r\n}\r\n");
    writeBytes(page,
               "<html><head><link rel=\"stylesheet\" href=\"css/style.css\"></head><body><h1>t</h1></body></html>");
    // Answers are queued before the command that asks for them, here the file name for the open
    // dialog.
    f.platform.openAnswers.push_back(document);
    f.window->mnuFile_Click(1);
    f.showView(3);

    f.platform.openAnswers.push_back(page);
    QSignalSpy finished(f.pane(), &PreviewPane::loadFinished);
    f.window->mnuPreviewPage()->trigger();
    QCOMPARE(f.platform.lastFilters.first().label, u"HTML ファイル(*.html;*.htm)"_s);
    QCOMPARE(f.platform.status(), quorvel::ui::PageCommands::chosenText(page));
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, loadTimeout);
    QCOMPARE(f.view()->url(), QUrl::fromLocalFile(page));
    // An unsaved edit shows in the user's page.
    f.window->textBox().setText(u"H1 {\r\n  color : blue;\r\n}\r\n"_s);
    // The file on disk still says red, so blue can only have come from the editor's text.
    QTRY_COMPARE_WITH_TIMEOUT(f.computed("h1", "color"), u"rgb(0, 0, 255)"_s, loadTimeout);

    // The next run, the same document: the same page.
    f.platform.answers.push_back(quorvel::Platform::Answer::No); // do not save the edit
    QVERIFY(f.window->queryUnload());
    // The first window must be gone before its state is read and a second one is built on the same
    // folder.
    f.window.reset();
    // A new store reads what was kept in the folder, not what the closed window held in memory.
    quorvel::settings::StateStore state(f.dir.path());
    QCOMPARE(state.value(quorvel::ui::PreviewPages::keyFor(document)).toString(), page);
    f.start();
    f.platform.openAnswers.push_back(document);
    f.window->mnuFile_Click(1);
    // The page is back as soon as the document is opened, before any preview is shown.
    QCOMPARE(f.window->preview().page(), page);
    f.showView(3);
    QCOMPARE(f.view()->url(), QUrl::fromLocalFile(page));
    // Red again: the edit was discarded on closing, so the page shows the document as saved.
    QCOMPARE(f.computed("h1", "color"), u"rgb(255, 0, 0)"_s);

    // The sample page again, and kept so.
    f.window->mnuSamplePage()->trigger();
    QCOMPARE(f.platform.status(), quorvel::ui::PageCommands::sampleText());
    QTRY_COMPARE_WITH_TIMEOUT(f.view()->url(), QUrl::fromLocalFile(f.dir.filePath(u"temp.htm"_s)), loadTimeout);
    // The entry itself must be gone, so the value is invalid and not merely an empty string.
    QVERIFY(!quorvel::settings::StateStore(f.dir.path()).value(quorvel::ui::PreviewPages::keyFor(document)).isValid());
}

void TestLivePreview::cancelledPageDialogChangesNothing() {
    Fixture f;
    f.showView(3);
    // A name of its own in the shared dialog object shows whether the page dialog leaves traces
    // there when cancelled.
    f.window->cdl().setFileName(u"/somewhere/kept.css"_s);
    f.platform.setStatusText(u"x"_s);
    // An empty answer is a cancelled dialog.
    f.platform.openAnswers.emplace_back();
    QSignalSpy finished(f.pane(), &PreviewPane::loadFinished);
    f.window->mnuPreviewPage()->trigger();
    // Makes sure the dialog was really asked for; without this the checks below would also pass if
    // the command did nothing.
    QCOMPARE(f.platform.count(u"open"_s), 1);
    QCOMPARE(f.window->cdl().fileName(), u"/somewhere/kept.css"_s);
    QCOMPARE(f.window->preview().page(), QString());
    QCOMPARE(f.platform.status(), u"x"_s);
    QTest::qWait(200);
    QVERIFY(finished.isEmpty());
}

void TestLivePreview::pickedSelectorRunsTheSelectorEvent() {
    Fixture f;
    QVERIFY(!f.window->mnuPickFromPage()->isEnabled()); // no preview shown
    f.showView(3);
    QVERIFY(f.window->mnuPickFromPage()->isEnabled());
    QCOMPARE(f.window->mnuPickFromPage()->shortcut(), QKeySequence(u"Ctrl+Shift+C"_s));
    f.window->mnuPickFromPage()->trigger();
    QVERIFY(f.pane()->isPicking());
    const QString infoBefore = f.window->lblInfo(0)->text();
    // The signal is sent by the test in place of a click in the page, so what is tested is the
    // window's response to it.
    emit f.pane()->picked(u"h1"_s);
    QCOMPARE(f.window->cmbStyle(0)->currentText(), u"h1"_s);
    QVERIFY(f.window->lblInfo(0)->text() != infoBefore); // the selector event described it
    // Picking ended from the pane's side must also take the check mark off the menu item.
    f.pane()->setPicking(false);
    QVERIFY(!f.window->mnuPickFromPage()->isChecked());
    f.window->mnuView_Click(0);
    QVERIFY(!f.window->mnuPickFromPage()->isEnabled());
}

void TestLivePreview::droppedDeclarationsAreMarked() {
    Fixture f;
    f.showView(3);
    auto* editor = static_cast<quorvel::ui::CodeEditor*>(f.window->txtCSS());
    // Writes each mark as "line:text", with lines counted from 0, so "1:colr : red" is on the
    // second line of the sheet.
    const auto markedLines = [&] {
        QStringList lines;
        for (const auto& mark : editor->decorations(quorvel::ui::DecorationLayer::Rejected))
            lines << QString::number(mark.cursor.block().blockNumber()) + u':' + mark.cursor.selectedText();
        return lines;
    };
    // Three declarations are ones the engine drops: the unknown colr, and "10 px" twice, where the
    // space makes the width invalid. The valid color with !important, the margin and the src of
    // @font-face must stay unmarked.
    f.window->textBox().setText(u"H1 {\r\n  colr : red;\r\n  color : red !important;\r\n  width : 10 px;\r\n"
                                u"  margin : 0;\r\n}\r\n@font-face {\r\n  src : url(x.woff);\r\n}\r\n"
                                u"P { width : 10 px; }\r\n"_s);
    QTRY_COMPARE_WITH_TIMEOUT(
        markedLines(), (QStringList{u"1:colr : red"_s, u"3:width : 10 px"_s, u"9:width : 10 px"_s}), loadTimeout);
    QCOMPARE(f.platform.status(), quorvel::ui::DroppedDeclarations::countText(3));

    // The tooltip over a mark.
    const QRect first = editor->cursorRect(editor->decorations(quorvel::ui::DecorationLayer::Rejected)[0].cursor);
    // The event goes straight to the viewport, which spares the test a real mouse pointer and the
    // hover delay. It takes the same point twice, in viewport and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, first.center(), editor->viewport()->mapToGlobal(first.center()));
    QCoreApplication::sendEvent(editor->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), quorvel::ui::DroppedDeclarations::toolTipText());

    // Mended, the marks go, and so does the count.
    f.window->textBox().setText(u"H1 {\r\n  color : red;\r\n}\r\n"_s);
    QTRY_VERIFY_WITH_TIMEOUT(markedLines().isEmpty(), loadTimeout);
    QCOMPARE(f.platform.status(), QString());
}

// A sheet on one long line, opened as it is (read-only), shows the line in pieces: a mark is where its declaration
// is, however many breaks between pieces stand before it.
void TestLivePreview::droppedDeclarationsInALineInPiecesAreMarked() {
    Fixture f;
    f.showView(3);
    auto* editor = static_cast<quorvel::ui::CodeEditor*>(f.window->txtCSS());
    QString sheet;
    // The rules come to 24390 characters without a line break, so the one bad declaration stands
    // far along the line, after many pieces.
    for (int i = 0; i < 1500; ++i)
        sheet += u".c%1{color:red}"_s.arg(i);
    sheet += u"P{width:10 px}"_s;
    const QString path = f.dir.filePath(u"min.css"_s);
    writeBytes(path, sheet.toUtf8());
    f.platform.openAnswers.push_back(path);
    f.platform.answers.push_back(quorvel::Platform::Answer::No); // not formatted: shown as it is, read-only
    f.window->mnuFile(1)->trigger();
    QVERIFY(editor->isReadOnly());
    // Without this check the test could pass on a line that was never split, and would then say
    // nothing about pieces.
    QVERIFY(quorvel::ui::LinePieces::of(editor->document()) != nullptr);
    const auto marked = [&] {
        const quorvel::ui::DocumentLines lines(editor->document());
        QStringList texts;
        // The text is read through DocumentLines because the document holds breaks between pieces
        // that the file does not have.
        for (const auto& mark : editor->decorations(quorvel::ui::DecorationLayer::Rejected))
            texts << lines.plainText(mark.cursor.selectionStart(), mark.cursor.selectionEnd());
        return texts;
    };
    QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringList{u"width:10 px"_s}, loadTimeout);
}

void TestLivePreview::pageLeavesTheStatusBarInSight_data() {
    QTest::addColumn<int>("item");
    QTest::newRow("P: the status bar over the pane's bottom rows") << 2;
    QTest::newRow("T/P: clear of the status bar") << 3;
}

// The page is a native window, which would stand in front of the status bar: it ends where the status bar begins.
void TestLivePreview::pageLeavesTheStatusBarInSight() {
    QFETCH(int, item);
    Fixture f;
    f.showView(item);
    QWidget* page = f.pane()->focusTarget();
    QVERIFY(page);
    // The page sits deeper in the window than the pane and the status bar, so its corner is mapped
    // to the client area before the rectangles are compared.
    const QRect place(page->mapTo(f.window->clientArea(), QPoint()), page->size());
    const QRect pane = f.pane()->geometry();
    const QRect status = f.window->stb()->geometry();
    QCOMPARE(place.topLeft(), pane.topLeft());
    QCOMPARE(place.width(), pane.width());
    // QRect::bottom() is the last row inside, so 1 is added to get the first row below. If the
    // pane's last row is 599 and the status bar starts at 580, the page must end at min(600, 580)
    // = 580; if the bar starts at 600 or lower, the page fills the pane.
    QCOMPARE(place.bottom() + 1, std::min(pane.bottom() + 1, status.top()));
}

// Written out in place of QTEST_MAIN because the environment variable has to be set before the
// application and the engine start.
int main(int argc, char** argv) {
    // The engine's sandbox refuses to run as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TestLivePreview test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livepreview.moc"
