// The preview pane with the real web engine: every refresh shows the temp.css just written, the page stays on
// our page, and the focus rules that the window's refresh-on-focus relies on.
#include "ConnectionWarnings.h"
#include "XSession.h"
#include "ui/preview/Preview.h"
#include "ui/preview/PreviewPane.h"
#include "ui/preview/TempCss.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <unistd.h>

using quorvel::fileio::Encoding;
using quorvel::ui::Preview;
using quorvel::ui::PreviewPane;
using quorvel::ui::writeTempCss;

namespace {

constexpr int loadTimeout = 30000;

// Where Tab goes from `widget`, leaving out what takes no focus.
QWidget* nextTabStop(QWidget* widget) {
    for (QWidget* next = widget->nextInFocusChain(); next != widget; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() && !next->focusProxy())
            return next;
    }
    return nullptr;
}

QString rule(const QString& selector, const QString& property, const QString& value) {
    return selector + QStringLiteral(" {\r\n  ") + property + QStringLiteral(" : ") + value +
           QStringLiteral(";\r\n}\r\n");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A site of the user's: site/page.html links site/css/style.css (the document, as saved) and site/css/other.css;
// beside the document lies img/dot.png, 16 pixels wide.
struct Site {
    explicit Site(const QString& root, const QByteArray& links = "<link rel=\"stylesheet\" href=\"css/style.css\">"
                                                                 "<link rel=\"stylesheet\" href=\"css/other.css\">")
        : root(root) {
        writeFile(page(), "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + links +
                              "</head><body><h1 id=\"top\">Title</h1><p class=\"note extra\">Note <em>here</em></p>"
                              "<div style=\"height: 3000px\">tall</div><a id=\"inside\" href=\"sub/two.html\">two</a>"
                              "<a id=\"outside\" href=\"../elsewhere.html\">elsewhere</a></body></html>");
        writeFile(document(), "h1 { color: red; }\n");
        writeFile(root + QStringLiteral("/css/other.css"), "p { color: green; }\n");
        writeFile(root + QStringLiteral("/sub/two.html"), "<html><body><h1>Two</h1></body></html>");
        writeFile(root + QStringLiteral("/../elsewhere.html"), "<html><body><h1>Elsewhere</h1></body></html>");
        QImage dot(16, 8, QImage::Format_RGB32);
        dot.fill(Qt::blue);
        QVERIFY(QDir().mkpath(root + QStringLiteral("/css/img")));
        QVERIFY(dot.save(root + QStringLiteral("/css/img/dot.png")));
    }
    QString page() const { return root + QStringLiteral("/page.html"); }
    QString document() const { return root + QStringLiteral("/css/style.css"); }
    QString root;
};

} // namespace

class TestPreviewPaneWebEngine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyRefreshShowsTheNewSheet();
    void aBurstOfRefreshesEndsOnTheLastSheet();
    void sheetEncodingReachesThePage_data();
    void sheetEncodingReachesThePage();
    void samplePageDecodesAsShiftJis();
    void pageDoesNotNavigateAway_data();
    void pageDoesNotNavigateAway();
    void historyMovesAreRefused();
    void hiddenPaneWaitsUntilShown();
    void zeroSizeIsHarmless();
    void gotFocusOnTabAndClickOnly();
    void tabOrderSurvivesRefreshes();
    void scrollIsKeptAcrossRefreshes();
    void relativeAddressesLeadFromTheDocument_data();
    void relativeAddressesLeadFromTheDocument();
    void ownPageShowsTheUnsavedText_data();
    void ownPageShowsTheUnsavedText();
    void documentReachedOnlyByImportShowsAsSaved();
    void linksAreFollowedInsideThePagesFolderOnly();
    void pickingGivesTheSelector_data();
    void pickingGivesTheSelector();
    void escapeEndsPicking();

private:
    // Loads the page through a refresh and waits for its load to finish.
    void refreshAndWait(const QString& text, Encoding encoding = Encoding::Cp932);
    QVariant evaluate(const QString& script);
    QString computed(const QString& selector, const QString& property, const QString& pseudo = QString());
    QWebEngineView* engineView() const;

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QWidget> window_;
    QPushButton* before_ = nullptr;
    PreviewPane* pane_ = nullptr;
    QComboBox* after_ = nullptr;
    std::unique_ptr<Preview> preview_;
};

void TestPreviewPaneWebEngine::init() {
    quorvel::test::failOnConnectionWarnings();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    const QString page = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("temp.htm"));
    QVERIFY2(QFile::copy(page, folder_->filePath(QStringLiteral("temp.htm"))), qPrintable(page));

    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    before_ = new QPushButton(QStringLiteral("Color"));
    pane_ = new PreviewPane;
    after_ = new QComboBox;
    after_->addItem(QStringLiteral("px"));
    layout->addWidget(before_);
    layout->addWidget(pane_, 1);
    layout->addWidget(after_);
    pane_->setTabNeighbours(before_, after_);
    window_->resize(640, 480);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));

    preview_ = std::make_unique<Preview>(folder_->path(), pane_);
}

void TestPreviewPaneWebEngine::cleanup() {
    preview_.reset();
    window_.reset();
    folder_.reset();
}

QWebEngineView* TestPreviewPaneWebEngine::engineView() const {
    return pane_->findChild<QWebEngineView*>();
}

void TestPreviewPaneWebEngine::refreshAndWait(const QString& text, Encoding encoding) {
    QSignalSpy finished(pane_, &PreviewPane::loadFinished);
    QVERIFY(preview_->refresh(text, encoding));
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, loadTimeout);
    QCOMPARE(finished.last().at(0).toBool(), true);
}

QVariant TestPreviewPaneWebEngine::evaluate(const QString& script) {
    QWebEngineView* view = engineView();
    if (!view)
        return {};
    bool done = false;
    QVariant result;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    // A script that never answers shows as an invalid value in the caller's comparison.
    if (!QTest::qWaitFor([&] { return done; }, loadTimeout))
        qWarning("no answer to %s", qPrintable(script));
    return result;
}

QString TestPreviewPaneWebEngine::computed(const QString& selector, const QString& property, const QString& pseudo) {
    const QString script = QStringLiteral("getComputedStyle(document.querySelector('%1'), %2).getPropertyValue('%3')")
                               .arg(selector, pseudo.isEmpty() ? QStringLiteral("null") : "'" + pseudo + "'", property);
    return evaluate(script).toString();
}

void TestPreviewPaneWebEngine::everyRefreshShowsTheNewSheet() {
    QVERIFY(!pane_->hasEngine());
    refreshAndWait(rule("H1", "color", "#ff0000"));
    QVERIFY(pane_->hasEngine());
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(255, 0, 0)"));

    // The same page twice in a row, the sheet changed in between: never the cached one.
    refreshAndWait(rule("H1", "color", "#0000ff"));
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(0, 0, 255)"));
    refreshAndWait(rule("H1", "color", "#008000") + rule("TD", "font-size", "30px"));
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(0, 128, 0)"));
    QCOMPARE(computed("td", "font-size"), QStringLiteral("30px"));

    // An empty text takes every rule away.
    refreshAndWait(QString());
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(0, 0, 0)"));
}

void TestPreviewPaneWebEngine::aBurstOfRefreshesEndsOnTheLastSheet() {
    refreshAndWait(rule("P", "color", "#ff0000"));
    QSignalSpy finished(pane_, &PreviewPane::loadFinished);
    for (const char* colour : {"#000001", "#000002", "#000003"})
        QVERIFY(preview_->refresh(rule("P", "color", colour), Encoding::Cp932));
    // Only the last load of a burst reports its end; the page then shows the last sheet.
    QTRY_VERIFY_WITH_TIMEOUT(computed("p", "color") == QStringLiteral("rgb(0, 0, 3)"), loadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, loadTimeout);
}

void TestPreviewPaneWebEngine::sheetEncodingReachesThePage_data() {
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("content");

    // Read back through ::after's content, so a wrong decoding shows as other characters.
    QTest::newRow("cp932 text of a cp932 document") << Encoding::Cp932 << QStringLiteral("見出し①");
    QTest::newRow("text cp932 cannot hold") << Encoding::Cp932 << QStringLiteral("✓ 한국어");
    QTest::newRow("utf-8 document") << Encoding::Utf8 << QStringLiteral("見出し");
    QTest::newRow("utf-8 document with @charset saying otherwise") << Encoding::Utf8Bom << QStringLiteral("日本語");
}

void TestPreviewPaneWebEngine::sheetEncodingReachesThePage() {
    QFETCH(Encoding, encoding);
    QFETCH(QString, content);

    QString text = rule("H1:after", "content", '"' + content + '"');
    if (QByteArray(QTest::currentDataTag()).contains("@charset"))
        text.prepend(QStringLiteral("@charset \"Shift_JIS\";\r\n"));
    refreshAndWait(text, encoding);
    QCOMPARE(computed("h1", "content", "::after"), '"' + content + '"');
}

void TestPreviewPaneWebEngine::samplePageDecodesAsShiftJis() {
    refreshAndWait(QString());
    QCOMPARE(evaluate("document.characterSet").toString(), QStringLiteral("Shift_JIS"));
    QVERIFY(evaluate("document.querySelector('h1').textContent").toString().startsWith(QStringLiteral("見出し１")));
    // The sample image is part of the page itself.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate("document.querySelector('img').naturalWidth").toInt() == 16, loadTimeout);
}

void TestPreviewPaneWebEngine::pageDoesNotNavigateAway_data() {
    QTest::addColumn<QString>("script");
    QTest::newRow("link") << "document.querySelector('a').click()";
    QTest::newRow("form") << "document.querySelector('input[type=submit]').click()";
    QTest::newRow("link to the page itself") << "var a = document.createElement('a'); a.href = 'temp.htm?x';"
                                                "document.body.appendChild(a); a.click()";
}

void TestPreviewPaneWebEngine::pageDoesNotNavigateAway() {
    QFETCH(QString, script);
    refreshAndWait(rule("H1", "color", "#ff0000"));
    const QUrl shown = engineView()->url();
    QSignalSpy finished(engineView(), &QWebEngineView::loadFinished);
    evaluate(script);
    // A refused link leaves no trace to wait for, a refused form a failed load: give either a moment.
    finished.wait(1500);
    QCOMPARE(engineView()->url(), shown);
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(255, 0, 0)"));
}

void TestPreviewPaneWebEngine::historyMovesAreRefused() {
    // A page shown before from another folder leaves a history entry to go back to.
    const QString other = folder_->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    QVERIFY(QFile::copy(folder_->filePath(QStringLiteral("temp.htm")), other + QStringLiteral("/temp.htm")));
    QVERIFY(writeTempCss(other, rule("H1", "color", "#ff0000"), Encoding::Cp932));
    QSignalSpy finished(pane_, &PreviewPane::loadFinished);
    pane_->navigate(other + QStringLiteral("/temp.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, loadTimeout);
    refreshAndWait(rule("H1", "color", "#0000ff"));
    const QUrl shown = engineView()->url();
    QVERIFY(engineView()->history()->canGoBack());

    // Back (from the context menu) would bring an older rendering back; the view stays on the last refresh.
    finished.clear();
    engineView()->page()->triggerAction(QWebEnginePage::Back);
    finished.wait(1500);
    QCOMPARE(engineView()->url(), shown);
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(0, 0, 255)"));

    // Reload reads the page and the sheet on disk again, which is the last refresh's.
    finished.clear();
    engineView()->page()->triggerAction(QWebEnginePage::Reload);
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, loadTimeout);
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(0, 0, 255)"));
}

void TestPreviewPaneWebEngine::hiddenPaneWaitsUntilShown() {
    pane_->hide();
    QVERIFY(preview_->refresh(rule("H2", "color", "#ff0000"), Encoding::Cp932));
    QVERIFY(!pane_->hasEngine());
    QSignalSpy finished(pane_, &PreviewPane::loadFinished);
    pane_->show();
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, loadTimeout);
    QCOMPARE(computed("h2", "color"), QStringLiteral("rgb(255, 0, 0)"));
}

void TestPreviewPaneWebEngine::zeroSizeIsHarmless() {
    delete window_->layout();
    refreshAndWait(rule("H3", "color", "#ff0000"));
    pane_->setGeometry(0, 0, 0, 0);
    refreshAndWait(rule("H3", "color", "#00ff00"));
    QCOMPARE(computed("h3", "color"), QStringLiteral("rgb(0, 255, 0)"));
    pane_->setGeometry(0, 0, 633, 0);
    pane_->setGeometry(0, 0, 0, 248);
    pane_->setGeometry(0, 0, 633, 248);
    refreshAndWait(rule("H3", "color", "#0000ff"));
    QCOMPARE(computed("h3", "color"), QStringLiteral("rgb(0, 0, 255)"));
}

void TestPreviewPaneWebEngine::gotFocusOnTabAndClickOnly() {
    refreshAndWait(QString());
    QTRY_VERIFY_WITH_TIMEOUT(pane_->focusTarget() != nullptr, loadTimeout);
    QSignalSpy got(pane_, &PreviewPane::gotFocus);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));

    before_->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before_, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), pane_->focusTarget());
    QCOMPARE(got.count(), 1);

    // A refresh while the page has the focus moves it to the engine's new widget at most, which is not entering.
    refreshAndWait(rule("H1", "color", "#ff0000"));
    QCOMPARE(got.count(), 1);

    after_->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(after_, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), pane_->focusTarget());
    QCOMPARE(got.count(), 2);

    // Window activation, a closed popup or dialog, and focus set by the program do not count.
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::OtherFocusReason}) {
        before_->setFocus(Qt::OtherFocusReason);
        pane_->focusTarget()->setFocus(reason);
        QCOMPARE(QApplication::focusWidget(), pane_->focusTarget());
    }
    QCOMPARE(got.count(), 2);

    before_->setFocus(Qt::OtherFocusReason);
    QWidget* target = pane_->focusTarget();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() / 2, target->height() / 2));
    QTRY_COMPARE(QApplication::focusWidget(), pane_->focusTarget());
    QCOMPARE(got.count(), 3);

    // A click inside the page that already has the focus is no new entry.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(got.count(), 3);
}

void TestPreviewPaneWebEngine::tabOrderSurvivesRefreshes() {
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    for (int round = 0; round < 3; ++round) {
        refreshAndWait(rule("H1", "color", QStringLiteral("#00000%1").arg(round)));
        QWidget* target = pane_->focusTarget();
        QVERIFY(target);
        QCOMPARE(target, engineView()->focusProxy());
        // The page's place in the window's tab order stands between the two; Tab there gives the keyboard to the
        // engine's widget of now.
        QWidget* place = nextTabStop(before_);
        QVERIFY(place);
        QCOMPARE(nextTabStop(place), after_);
        before_->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before_, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), target);
    }
}

void TestPreviewPaneWebEngine::scrollIsKeptAcrossRefreshes() {
    const Site site(folder_->filePath(QStringLiteral("site")));
    preview_->setPage(site.page());
    refreshAndWait(QString());
    evaluate("window.scrollTo(0, 700)");
    QTRY_COMPARE(evaluate("window.scrollY").toInt(), 700);
    for (int round = 0; round < 3; ++round) {
        refreshAndWait(rule("H1", "color", QStringLiteral("#00000%1").arg(round)));
        QTRY_COMPARE(evaluate("window.scrollY").toInt(), 700);
    }
    // Another page starts at its top.
    preview_->setPage(QString());
    refreshAndWait(QString());
    QCOMPARE(evaluate("window.scrollY").toInt(), 0);
}

void TestPreviewPaneWebEngine::relativeAddressesLeadFromTheDocument_data() {
    ownPageShowsTheUnsavedText_data();
}

void TestPreviewPaneWebEngine::relativeAddressesLeadFromTheDocument() {
    QFETCH(QString, folder);
    const Site site(folder_->filePath(folder));
    // The sample page, styled by a document saved in the site: the image lies beside the document.
    preview_->setDocumentFile(site.document());
    refreshAndWait(rule("H1", "background-image", "url(\"img/dot.png\")"));
    const QString image = QStringLiteral("(function () {"
                                         "  var url = getComputedStyle(document.querySelector('h1')).backgroundImage;"
                                         "  var i = window.probe || (window.probe = new Image());"
                                         "  if (!i.src) i.src = url.slice(5, -2);"
                                         "  return i.naturalWidth;"
                                         "})()");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(image).toInt(), 16, loadTimeout);

    // A document without a file keeps the program's folder.
    preview_->setDocumentFile(QString());
    refreshAndWait(rule("H1", "background-image", "url(\"img/dot.png\")"));
    QCOMPARE(computed("h1", "background-image"),
             "url(\"" + QUrl::fromLocalFile(folder_->filePath("img/dot.png")).toString(QUrl::FullyEncoded) + "\")");
}

void TestPreviewPaneWebEngine::ownPageShowsTheUnsavedText_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << QStringLiteral("site");
    // Characters that a file: address encodes, and ones that would end a script's string.
    QTest::newRow("Japanese and a space") << QStringLiteral("サイト 1");
    QTest::newRow("quotes, brackets, percent") << QStringLiteral("it's \"old\" (100%)");
}

void TestPreviewPaneWebEngine::ownPageShowsTheUnsavedText() {
    QFETCH(QString, folder);
    const Site site(folder_->filePath(folder));
    preview_->setDocumentFile(site.document());
    preview_->setPage(site.page());
    QSignalSpy notices(preview_.get(), &Preview::notice);
    refreshAndWait(rule("H1", "color", "#0000ff"));
    QCOMPARE(engineView()->url(), QUrl::fromLocalFile(site.page()));
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(0, 0, 255)")); // the text, not the saved file
    QCOMPARE(computed("p", "color"), QStringLiteral("rgb(0, 128, 0)"));  // the page's other sheet as it is
    refreshAndWait(rule("H1", "color", "#ff00ff"));
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(255, 0, 255)"));

    // Back to the sample page.
    preview_->setPage(QString());
    refreshAndWait(rule("H1", "color", "#00ff00"));
    QCOMPARE(engineView()->url(), QUrl::fromLocalFile(folder_->filePath("temp.htm")));
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(0, 255, 0)"));
    QVERIFY(notices.isEmpty());
}

void TestPreviewPaneWebEngine::documentReachedOnlyByImportShowsAsSaved() {
    const Site site(folder_->filePath(QStringLiteral("site")), "<link rel=\"stylesheet\" href=\"css/main.css\">");
    writeFile(site.root + "/css/main.css", "@import \"style.css\";\np { color: green; }\n");
    preview_->setDocumentFile(site.document());
    preview_->setPage(site.page());
    QSignalSpy notices(preview_.get(), &Preview::notice);
    refreshAndWait(rule("H1", "color", "#0000ff"));
    QCOMPARE(computed("h1", "color"), QStringLiteral("rgb(255, 0, 0)"));
    QTRY_COMPARE(notices.count(), 1);
    QCOMPARE(notices.first().at(0).toString(), Preview::shownAsSavedText());
    // Said once, not at every refresh.
    refreshAndWait(rule("H1", "color", "#00ff00"));
    QTest::qWait(200);
    QCOMPARE(notices.count(), 1);
}

void TestPreviewPaneWebEngine::linksAreFollowedInsideThePagesFolderOnly() {
    const Site site(folder_->filePath(QStringLiteral("site")));
    preview_->setDocumentFile(site.document());
    preview_->setPage(site.page());
    refreshAndWait(QString());
    QSignalSpy finished(pane_, &PreviewPane::loadFinished);
    evaluate("document.getElementById('outside').click()");
    finished.wait(1500);
    QCOMPARE(engineView()->url(), QUrl::fromLocalFile(site.page()));

    evaluate("document.getElementById('inside').click()");
    QTRY_COMPARE_WITH_TIMEOUT(engineView()->url(), QUrl::fromLocalFile(site.root + "/sub/two.html"), loadTimeout);
    // A refresh shows the page the link led to again, with the text.
    refreshAndWait(rule("H1", "color", "#0000ff"));
    QCOMPARE(engineView()->url(), QUrl::fromLocalFile(site.root + "/sub/two.html"));
}

void TestPreviewPaneWebEngine::pickingGivesTheSelector_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("selector");
    QTest::newRow("id") << "h1"
                        << "#top";
    QTest::newRow("first class") << "p"
                                 << "p.note";
    QTest::newRow("element name") << "em"
                                  << "em";
}

void TestPreviewPaneWebEngine::pickingGivesTheSelector() {
    QFETCH(QString, element);
    QFETCH(QString, selector);
    // Without a windowing system the page's window stands apart from the test's, and a moved mouse lands in neither.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        QSKIP("the mouse over the page needs an X server (Xvfb)");
    const Site site(folder_->filePath(QStringLiteral("site")));
    preview_->setPage(site.page());
    refreshAndWait(QString());
    const QVariantList centre =
        evaluate(QStringLiteral("(function () { var r = document.querySelector('%1').getBoundingClientRect();"
                                " return [Math.round(r.left + 3), Math.round(r.top + r.height / 2)]; })()")
                     .arg(element))
            .toList();
    QCOMPARE(centre.size(), 2);
    const QPoint place(centre[0].toInt(), centre[1].toInt());

    QSignalSpy picked(pane_, &PreviewPane::picked);
    QSignalSpy ended(pane_, &PreviewPane::pickingEnded);
    QSignalSpy finished(pane_, &PreviewPane::loadFinished);
    pane_->setPicking(true);
    QWidget* target = pane_->focusTarget();
    QTest::mouseMove(target, place);
    QTRY_VERIFY(evaluate("!!(window.quorvelOutline && window.quorvelOutline.isConnected)").toBool());
    QTest::mouseClick(target, Qt::LeftButton, {}, place);
    QTRY_COMPARE(picked.count(), 1);
    QCOMPARE(picked.first().at(0).toString(), selector);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!pane_->isPicking());
    QTRY_VERIFY(!evaluate("!!(window.quorvelOutline && window.quorvelOutline.isConnected)").toBool());
    QVERIFY(finished.isEmpty()); // the click did not reach the page
}

void TestPreviewPaneWebEngine::escapeEndsPicking() {
    refreshAndWait(QString());
    QSignalSpy picked(pane_, &PreviewPane::picked);
    QSignalSpy ended(pane_, &PreviewPane::pickingEnded);
    pane_->setPicking(true);
    after_->setFocus();
    QTest::keyClick(after_, Qt::Key_Escape);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!pane_->isPicking());
    // Out of the mode, a click is the page's again.
    QWidget* target = pane_->focusTarget();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::qWait(100);
    QVERIFY(picked.isEmpty());
}

int main(int argc, char** argv) {
    // The engine's sandbox refuses to run as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The page is a window held inside the pane's window, which only a real windowing system does: the focus and
    // the mouse between the two are tried on an X server of the test's own where there is one.
    quorvel::test::XSession x;
    QString error;
    if (quorvel::test::XSession::xvfbInstalled() && x.start(&error)) {
        const QProcessEnvironment env = x.environment(QString());
        qputenv("DISPLAY", env.value(QStringLiteral("DISPLAY")).toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    TestPreviewPaneWebEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewpane_webengine.moc"
