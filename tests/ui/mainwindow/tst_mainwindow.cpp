/*
 * Builds a main window for each test in a throwaway folder with a scripted platform, then compares
 * its state, geometry, fonts, menus and focus with the designed values. The data rows name
 * controls by strings: control() turns a name into the widget, and focusName() turns the current
 * focus back into a name. init() leaves the window hidden, so a test that needs real focus or a
 * finished layout calls showWindow() first. Answers for dialogs are queued in the platform before
 * a command runs, and what the command asked or showed is read from it afterwards.
 */
#include "ConnectionWarnings.h"
#include "ScriptedPlatform.h"
#include "ui/frmMain.h"
#include "ui/platform/QtPlatform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An Option.dat that restores neither the view nor the size, so the window opens as designed.
QString designedFolder(const QTemporaryDir& dir) {
    QFile options(dir.filePath(u"Option.dat"_s));
    if (options.open(QIODevice::WriteOnly))
        options.write("noload\r\nE/T\r\nnoload\r\n9630\r\n4750\r\nnoload\r\n\r\n");
    // The file is closed when this function returns, so its content is on disk before the window
    // that receives the path is constructed. If the file could not be opened, the path is returned
    // all the same.
    return dir.path();
}

// One window in a program folder of its own, answering from a script.
struct Fixture {
    // The order of the members matters: the window's initializer uses the folder and the platform,
    // so both must stand before it, and both outlive it.
    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    frmMain window{designedFolder(dir), platform};
};

// Finds a control by the name used in the data rows. An unknown name gives null, which the callers
// check or which then fails a search in the list of children.
QWidget* control(const frmMain& w, const QString& name) {
    if (name == "txtCSS"_L1)
        return w.txtCSS();
    // The last character is the index, so cmbStyle3 gives cmbStyle(3). This works for one digit
    // only.
    if (name.startsWith("cmbStyle"_L1))
        return w.cmbStyle(name.back().digitValue());
    // Has to be tested before the plain lbl prefix, which lblInfo2 also begins with; the other way
    // round it would give lbl(2).
    if (name.startsWith("lblInfo"_L1))
        return w.lblInfo(name.back().digitValue());
    if (name.startsWith("lbl"_L1))
        return w.lbl(name.back().digitValue());
    if (name == "cmdColor"_L1)
        return w.cmdColor();
    if (name == "cmdValue"_L1)
        return w.cmdValue();
    if (name == "wbbPreview"_L1)
        return w.wbbPreview();
    if (name == "stb"_L1)
        return w.stb();
    return nullptr;
}

// The focus sits in `widget` itself or in a part of it (an editable combo box's line edit).
// Also in a window the widget holds (the preview's page).
bool hasFocusIn(const QWidget* widget) {
    // Walks up from the focused widget until it meets the one asked for. With no focus at all the
    // loop does not run and the answer is false.
    for (const QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget()) {
        if (focus == widget)
            return true;
        // A top-level window ends the walk, or else a dialog would count as part of the control
        // that is its parent. A window whose native handle has a parent is embedded, so the walk
        // goes on through it.
        if (focus->isWindow() && (!focus->windowHandle() || !focus->windowHandle()->parent()))
            return false; // a window of its own, such as a dialog
    }
    return false;
}

QString focusName(const frmMain& w) {
    // The first control that contains the focus gives the name.
    for (const char* name :
         {"txtCSS", "cmbStyle0", "cmbStyle1", "cmbStyle2", "cmbStyle3", "cmdValue", "cmdColor", "wbbPreview"}) {
        if (hasFocusIn(control(w, QString::fromLatin1(name))))
            return QString::fromLatin1(name);
    }
    const QWidget* focus = QApplication::focusWidget();
    // The class name is there for failure messages: a wrong focus prints what holds it instead of
    // an empty string.
    return focus ? u"other: "_s + QString::fromLatin1(focus->metaObject()->className()) : u"none"_s;
}

const QString welcome = u"Onra. Quorvel 2 へようこそ。"_s;

// The File menu's items 6 to 9 as captions, "-" for a hidden one.
QStringList recentCaptions(const frmMain& w) {
    QStringList captions;
    // This is the action's own visible flag, so it can be read while neither the menu nor the
    // window is shown.
    for (int i = 6; i <= 9; ++i)
        captions << (w.mnuFile(i)->isVisible() ? w.mnuFile(i)->text() : u"-"_s);
    return captions;
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so a row that changes the view or the
// recent files leaves nothing behind for the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpState();
    void windowOpensCentredWithDesignedClientArea();
    void menuTitles();
    void menuItems_data();
    void menuItems();
    void controlsAtDesignedPlaces_data();
    void controlsAtDesignedPlaces();
    void labelsFitTheirCaptions();
    void fontsAndColours_data();
    void fontsAndColours();
    void stackingOrder();
    void tabOrder_data();
    void tabOrder();
    void coveredBoxesNeverKeepTheFocus_data();
    void coveredBoxesNeverKeepTheFocus();
    void aboutBox();
    void viewCommand_data();
    void viewCommand();
    void previewCoversTextLeftBehind();
    void layoutAndStatusBarFollowResize();
    void shortcutsWorkWhereverFocusIs_data();
    void shortcutsWorkWhereverFocusIs();
    void exitClosesTheWindow();
    void everyFileItemSetsTheFilter();
    void recentEntriesInTheFileMenu();
    void recentItemOnceShownStaysShown();
    void statusTextOutlastsMenuHover();

private:
    // Not a private slot, so Qt Test does not run it as a test of its own.
    void showWindow();
    std::unique_ptr<Fixture> f_;
};

void MainWindowTest::init() {
    quorvel::test::failOnConnectionWarnings();
    f_ = std::make_unique<Fixture>();
    // A failure here keeps the test function from running for this row.
    QVERIFY(f_->dir.isValid());
}

void MainWindowTest::cleanup() {
    f_.reset();
}

void MainWindowTest::showWindow() {
    f_->window.show();
    // Waits for exposure first, so that the window is on the screen before it is made active. The
    // focus checks depend on the active state that is waited for last.
    QVERIFY(QTest::qWaitForWindowExposed(&f_->window));
    QApplication::setActiveWindow(&f_->window);
    QVERIFY(QTest::qWaitForWindowActive(&f_->window));
}

void MainWindowTest::startUpState() {
    const frmMain& w = f_->window;
    QCOMPARE(w.windowTitle(), u"Quorvel 2"_s);
    // Compares the whole list, so the greeting must be the only status text sent during
    // construction.
    QCOMPARE(f_->platform.statusTexts, QStringList{welcome});
    QCOMPARE(w.ViewMode, u"E/T"_s);
    QCOMPARE(w.FileName(), QString());
    QCOMPARE(w.SavedText(), QString());
    QVERIFY(!w.SuppressValueClick());
    QCOMPARE(w.Setting_ViewLoad, u"noload"_s);
    QCOMPARE(w.Setting_WindowLoad, u"noload"_s);
    QCOMPARE(w.Setting_ErazeDoubleNL, u"noload"_s);
    QCOMPARE(w.programFolder(), f_->dir.path());

    QCOMPARE(w.cmbStyle(0)->currentText(), u"BODY"_s);
    QCOMPARE(w.cmbStyle(1)->currentText(), u"color"_s);
    QCOMPARE(w.txtCSS()->toPlainText(), QString());
    // isHidden() is used because the window is not shown yet: isVisible() would be false for every
    // child, while isHidden() tells which ones were hidden on purpose.
    QVERIFY(!w.cmdColor()->isHidden());
    QVERIFY(w.cmdValue()->isHidden());
    QVERIFY(w.cmbStyle(3)->isHidden());
    QVERIFY(w.wbbPreview()->isHidden());
    // Starting must not open any dialog.
    QVERIFY(f_->platform.asked.isEmpty());

    const QList<quorvel::FileFilter> filters = f_->window.cdl().filters();
    QCOMPARE(filters.size(), 2);
    QCOMPARE(filters[0].label, u"スタイルシート(*.css)"_s);
    QCOMPARE(filters[0].pattern, u"*.css"_s);
    QCOMPARE(filters[1].label, u"全てのファイル(*.*)"_s);
    // The label shows *.* but the pattern is a lone star, which also matches names without a dot.
    QCOMPARE(filters[1].pattern, u"*"_s);

    const QList<QSize> iconSizes = w.windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));
}

void MainWindowTest::windowOpensCentredWithDesignedClientArea() {
    showWindow();
    const frmMain& w = f_->window;
    QCOMPARE(w.clientArea()->size(), QSize(634, 263));
    // The client area begins directly below the menu bar and at the left edge.
    QCOMPARE(w.clientArea()->mapTo(&w, QPoint(0, 0)), QPoint(0, w.menuBar()->height()));
    // Centred before the frame is known: off by no more than the frame's own width.
    const QPoint offCentre = w.frameGeometry().center() - w.screen()->availableGeometry().center();
    // A platform that draws no frame gives a width of 0 here. The minimum of 1 still allows for
    // the rounding when an odd size is halved.
    const int frame = qMax(1, w.frameGeometry().width() - w.width());
    QVERIFY2(qAbs(offCentre.x()) <= frame && qAbs(offCentre.y()) <= frame, "the window is not centred");
    // The bar ends with the client area, 246 + 17 = 263. The text box below ends at 96 + 152 =
    // 248, so the bar covers its last two rows and has to be in front.
    QCOMPARE(w.stb()->geometry(), QRect(0, 246, 634, 17));
    QCOMPARE(w.txtCSS()->geometry(), QRect(0, 96, 633, 152)); // laid out for "E/T"
}

void MainWindowTest::menuTitles() {
    const QList<QAction*> menus = f_->window.menuBar()->actions();
    QCOMPARE(menus.size(), 4);
    // The Edit menu stands between File and View; the designed menus keep their numbers.
    const QStringList titles{u"ファイル(&F)"_s, u"編集(&E)"_s, u"表示(&V)"_s, u"ツール(&T)"_s};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(menus[i]->text(), titles[i]);
        // Position 1 is the Edit menu, which has its own accessor. The others map to the designed
        // numbers: 0 to 0, 2 to 1 and 3 to 2.
        QCOMPARE(menus[i]->menu(), i == 1 ? f_->window.editMenu() : f_->window.menu(i == 0 ? 0 : i - 1));
    }
    QCOMPARE(f_->window.mnuFileCount(), 16);
    QCOMPARE(f_->window.mnuViewCount(), 4);
    QCOMPARE(f_->window.mnuToolCount(), 4);
}

void MainWindowTest::menuItems_data() {
    QTest::addColumn<int>("menu");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption"); // "-" for a separator
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");

    const QKeySequence none;
    QTest::newRow("File 0") << 0 << 0 << u"新規作成(&N)"_s << QKeySequence(u"Ctrl+N"_s) << true << true << false;
    QTest::newRow("File 1") << 0 << 1 << u"開く(&O)"_s << QKeySequence(u"Ctrl+O"_s) << true << true << false;
    QTest::newRow("File 2") << 0 << 2 << u"-"_s << none << true << true << false;
    QTest::newRow("File 3") << 0 << 3 << u"名前を付けて保存(&A)"_s << QKeySequence(u"Ctrl+W"_s) << true << true
                            << false;
    QTest::newRow("File 4") << 0 << 4 << u"上書き保存(&S)"_s << QKeySequence(u"Ctrl+S"_s) << true << true << false;
    QTest::newRow("File 5") << 0 << 5 << u"-"_s << none << true << true << false;
    // With no recent files the four places hold the same placeholder and are hidden, and so is the
    // separator below them.
    for (int i = 6; i <= 9; ++i)
        QTest::addRow("File %d", i) << 0 << i << u"(最近使ったファイル)"_s << none << false << true << false;
    QTest::newRow("File 10") << 0 << 10 << u"-"_s << none << false << true << false;
    QTest::newRow("File 11") << 0 << 11 << u"終了(&X)"_s << none << true << true << false;
    QTest::newRow("File 12") << 0 << 12 << u"-"_s << none << true << true << false;
    QTest::newRow("File 13") << 0 << 13 << u"文字コードを指定して開き直す(&R)"_s << none << true << true << false;
    // The only checked item, since the window starts in the E/T view.
    QTest::newRow("View 0") << 1 << 0 << u"編集 / コード(&E)"_s << QKeySequence(Qt::Key_F6) << true << true << true;
    QTest::newRow("View 1") << 1 << 1 << u"コード(&T)"_s << QKeySequence(Qt::Key_F7) << true << true << false;
    QTest::newRow("View 2") << 1 << 2 << u"プレビュー(&P)"_s << QKeySequence(Qt::Key_F8) << true << true << false;
    QTest::newRow("View 3") << 1 << 3 << u"コード / プレビュー"_s << QKeySequence(Qt::Key_F9) << true << true << false;
    QTest::newRow("Tool 0") << 2 << 0 << u"設定(&O)"_s << none << true << true << false;
    QTest::newRow("Tool 1") << 2 << 1 << u"-"_s << none << true << true << false;
    QTest::newRow("Tool 2") << 2 << 2 << u"説明(&H)"_s << QKeySequence(Qt::Key_F1) << true << true << false;
    QTest::newRow("Tool 3") << 2 << 3 << u"バージョン情報(&V)"_s << none << true << true << false;
}

void MainWindowTest::menuItems() {
    QFETCH(int, menu);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);

    const frmMain& w = f_->window;
    QAction* item = menu == 0 ? w.mnuFile(index) : menu == 1 ? w.mnuView(index) : w.mnuTool(index);
    // The numbered accessor and the position in the menu must agree; the expected order of the
    // items rests on this.
    QCOMPARE(w.menu(menu)->actions().at(index), item);
    if (caption == "-"_L1)
        QVERIFY(item->isSeparator());
    else
        QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    // With this context the key works wherever in the window the focus is, not only in one widget.
    if (!shortcut.isEmpty())
        QCOMPARE(item->shortcutContext(), Qt::WindowShortcut);
    QCOMPARE(item->isVisible(), visible);
    // Qt reports a hidden item as disabled; its own enabled state shows once it is shown.
    item->setVisible(true);
    QCOMPARE(item->isEnabled(), enabled);
    item->setVisible(visible);
    QCOMPARE(item->isChecked(), checked);
}

void MainWindowTest::controlsAtDesignedPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::newRow("wbbPreview") << u"wbbPreview"_s << QRect(552, 0, 73, 41);
    // One pixel taller than after layout, where the same box is 152 high. Together with the test
    // for the shown window this keeps the designed and the computed size apart.
    QTest::newRow("txtCSS") << u"txtCSS"_s << QRect(0, 96, 633, 153);
    // The unit box starts at x 224 while the value box reaches 88 + 185 = 273, so they overlap, as
    // the colour button overlaps the row below them in the same column. The stacking order decides
    // what is seen.
    QTest::newRow("cmbStyle3") << u"cmbStyle3"_s << QRect(224, 48, 50, 26);
    QTest::newRow("cmdColor") << u"cmdColor"_s << QRect(208, 72, 65, 21);
    QTest::newRow("cmdValue") << u"cmdValue"_s << QRect(544, 64, 25, 21);
    QTest::newRow("cmbStyle2") << u"cmbStyle2"_s << QRect(88, 48, 185, 26);
    QTest::newRow("cmbStyle1") << u"cmbStyle1"_s << QRect(88, 24, 185, 24);
    QTest::newRow("cmbStyle0") << u"cmbStyle0"_s << QRect(88, 0, 185, 24);
}

// Before the window is shown, so before any layout runs.
void MainWindowTest::controlsAtDesignedPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QWidget* widget = control(f_->window, name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), place);
}

void MainWindowTest::labelsFitTheirCaptions() {
    const frmMain& w = f_->window;
    const QList<QPair<QLabel*, QPoint>> labels{{w.lbl(0), {8, 0}},        {w.lbl(1), {8, 24}},
                                               {w.lbl(2), {8, 48}},       {w.lblInfo(0), {280, 8}},
                                               {w.lblInfo(1), {280, 32}}, {w.lblInfo(2), {280, 56}}};
    const QStringList captions{u"セレクタ"_s, u"プロパティ"_s, u"値"_s};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w.lbl(i)->text(), captions[i]);
    for (const auto& [label, topLeft] : labels) {
        QCOMPARE(label->pos(), topLeft);
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
        // A label that filled its background could paint over whatever it overlaps.
        QVERIFY(!label->autoFillBackground());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
    // The names of the boxes end before the boxes begin.
    for (int i = 0; i < 3; ++i)
        QVERIFY(w.lbl(i)->geometry().right() < w.cmbStyle(0)->x());
}

void MainWindowTest::fontsAndColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("designed");
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("text");
    const QColor navy(0, 0, 128), teal(0, 128, 128), green(0, 128, 0);
    // An invalid colour means that the row makes no demand on the text colour.
    QTest::newRow("txtCSS") << u"txtCSS"_s << u"ＭＳ ゴシック"_s << u"IPAGothic"_s << 15 << false << QColor();
    QTest::newRow("cmbStyle0") << u"cmbStyle0"_s << u"Georgia"_s << u"DejaVu Serif"_s << 13 << true << navy;
    QTest::newRow("cmbStyle1") << u"cmbStyle1"_s << u"Georgia"_s << u"DejaVu Serif"_s << 13 << false << teal;
    QTest::newRow("cmbStyle2") << u"cmbStyle2"_s << u"Georgia"_s << u"DejaVu Serif"_s << 15 << false << green;
    QTest::newRow("cmbStyle3") << u"cmbStyle3"_s << u"Georgia"_s << u"DejaVu Serif"_s << 15 << false << green;
    QTest::newRow("cmdValue") << u"cmdValue"_s << u"ＭＳ ゴシック"_s << u"IPAGothic"_s << 12 << false << QColor();
    QTest::newRow("lbl0") << u"lbl0"_s << u"MS UI Gothic"_s << u"IPAPGothic"_s << 15 << true << QColor();
    // Taken from the palette at run time, because the highlight colour depends on the desktop's
    // theme.
    QTest::newRow("lblInfo2") << u"lblInfo2"_s << u"MS UI Gothic"_s << u"IPAPGothic"_s << 15 << true
                              << QApplication::palette().color(QPalette::Highlight);
}

void MainWindowTest::fontsAndColours() {
    QFETCH(QString, name);
    QFETCH(QString, designed);
    QFETCH(QString, standIn);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QColor, text);
    QWidget* widget = control(f_->window, name);
    QVERIFY(widget);
    const QFont font = widget->font();
    // families() tells which font was asked for, while QFontInfo further down tells which one was
    // found. Both are checked, so the designed name stays in place for systems that have the font.
    QCOMPARE(font.families().value(0), designed);
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.bold(), bold);
    // The designed font is missing here; the stand-in is what is drawn.
    QCOMPARE(QFontInfo(font).family(), standIn);
    if (text.isValid()) {
        // Labels draw their text with WindowText, the entry fields with Text.
        const QPalette::ColorRole role = qobject_cast<QLabel*>(widget) ? QPalette::WindowText : QPalette::Text;
        QCOMPARE(widget->palette().color(role), text);
        // The line edit inside the box draws the text with a palette of its own, so the colour has
        // to arrive there as well.
        if (auto* box = qobject_cast<QComboBox*>(widget))
            QCOMPARE(box->lineEdit()->palette().color(QPalette::Text), text);
    }
}

void MainWindowTest::stackingOrder() {
    const frmMain& w = f_->window;
    // Qt paints children in list order, so a later child lies over an earlier one, and raise()
    // moves a child to the end.
    const QObjectList children = w.clientArea()->children(); // back to front
    const QStringList frontToBack{u"stb"_s,      u"wbbPreview"_s, u"txtCSS"_s,    u"cmbStyle3"_s, u"cmdColor"_s,
                                  u"cmdValue"_s, u"cmbStyle2"_s,  u"cmbStyle1"_s, u"cmbStyle0"_s, u"lbl0"_s,
                                  u"lbl1"_s,     u"lbl2"_s,       u"lblInfo0"_s,  u"lblInfo1"_s,  u"lblInfo2"_s};
    // Starts past the last index, so the first name passes at any position. Each of the nine panel
    // controls must then have a smaller index than the one before it, which puts it further back.
    qsizetype lastPanel = children.size();
    for (qsizetype i = 0; i < 9; ++i) {
        const qsizetype at = children.indexOf(control(w, frontToBack[i]));
        QVERIFY2(at >= 0 && at < lastPanel, qPrintable(frontToBack[i]));
        lastPanel = at;
    }
    // The labels are compared only with the rearmost panel control, as lastPanel no longer
    // changes. Their order among themselves is left free.
    for (qsizetype i = 9; i < frontToBack.size(); ++i) {
        const qsizetype at = children.indexOf(control(w, frontToBack[i]));
        QVERIFY2(at >= 0 && at < lastPanel, qPrintable(frontToBack[i] + u" is not behind the panel"_s));
    }
}

void MainWindowTest::tabOrder_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("unitShown");
    QTest::addColumn<QStringList>("order");
    const QStringList panel{u"txtCSS"_s, u"cmbStyle0"_s, u"cmbStyle1"_s, u"cmbStyle2"_s, u"cmdColor"_s};
    // The unit box and the value button are hidden at start, so neither is in the list.
    QTest::newRow("E/T at start: hidden ones passed over") << 0 << false << panel;
    QTest::newRow("E/T, unit box shown") << 0 << true << panel + QStringList{u"cmbStyle3"_s};
    // Elsewhere the text or the preview covers the panel, and in "P" the text too: what is covered is passed over.
    QTest::newRow("T") << 1 << true << QStringList{u"txtCSS"_s};
    QTest::newRow("P") << 2 << true << QStringList{u"wbbPreview"_s};
    QTest::newRow("T/P") << 3 << true << QStringList{u"txtCSS"_s, u"wbbPreview"_s};
}

void MainWindowTest::tabOrder() {
    QFETCH(int, view);
    QFETCH(bool, unitShown);
    QFETCH(QStringList, order);
    frmMain& w = f_->window;
    // Set before the window is shown, so that the view command and the first layout already work
    // with this state.
    w.cmbStyle(3)->setVisible(unitShown);
    w.mnuView_Click(view);
    showWindow();
    if (order.contains(u"wbbPreview"_s)) // the page takes its place once the window has been painted
        QTRY_VERIFY_WITH_TIMEOUT(w.previewPane()->focusTarget(), 30000);
    control(w, order.first())->setFocus(Qt::OtherFocusReason);
    // The order is walked as a ring from its first entry, so the focus has to be there before the
    // first key.
    QTRY_COMPARE(focusName(w), order.first());

    // Nothing outside the order takes the focus from the keyboard: Tab passes over a disabled or hidden control.
    for (const char* name : {"txtCSS", "cmbStyle0", "cmbStyle1", "cmbStyle2", "cmbStyle3", "cmdValue", "cmdColor"}) {
        const QWidget* widget = control(w, QString::fromLatin1(name));
        // Compared with the list in both directions: a listed control that Tab cannot reach fails,
        // and so does a reachable one that is not listed.
        const bool reachable = widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
        QVERIFY2(reachable == order.contains(QString::fromLatin1(name)), name);
    }

    // Inside the page, Tab first walks the page's own links and fields, as in any browser; the test steps over
    // them to the control that follows the page. In the text, Tab indents and Ctrl+Tab moves on.
    const auto press = [&w](Qt::Key key, const QString& stepOverTo) {
        if (focusName(w) == u"wbbPreview"_s)
            control(w, stepOverTo)->setFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        else if (focusName(w) == u"txtCSS"_s)
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Tab ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), key);
    };
    QStringList forward{focusName(w)};
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The modulo closes the ring: with two entries the targets are 1 and then 0.
        press(Qt::Key_Tab, order[(i + 1) % order.size()]);
        forward.append(focusName(w));
    }
    QCOMPARE(forward, order + QStringList{order.first()}); // round to txtCSS again

    QStringList backward{focusName(w)};
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Counts down from the end: with five entries i = 0 gives 9 % 5 = 4 and i = 4 gives 5 % 5
        // = 0.
        press(Qt::Key_Backtab, order[(2 * order.size() - i - 1) % order.size()]);
        backward.append(focusName(w));
    }
    // The walk starts at the first entry, goes from the last back to the first and so names the
    // first one twice: A, B, C is expected as A, C, B, A.
    QStringList reversed{order.first()};
    for (qsizetype i = order.size() - 1; i >= 0; --i)
        reversed.append(order[i]);
    QCOMPARE(backward, reversed);
}

// A view that covers the box with the focus takes the focus to what it shows, and no shortcut of the Edit menu
// puts it back into a covered box (the find and go-to bars lie inside the text box).
void MainWindowTest::coveredBoxesNeverKeepTheFocus_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("T") << 1 << u"txtCSS"_s;
    QTest::newRow("P") << 2 << u"wbbPreview"_s;
    // With both text and preview on view, the text gets the focus.
    QTest::newRow("T/P") << 3 << u"txtCSS"_s;
}

void MainWindowTest::coveredBoxesNeverKeepTheFocus() {
    QFETCH(int, view);
    QFETCH(QString, focusAfter);
    frmMain& w = f_->window;
    showWindow();
    // The value box is one of those that each of the three views covers.
    w.cmbStyle(2)->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(focusName(w), u"cmbStyle2"_s);

    w.mnuView_Click(view);
    QTRY_COMPARE(focusName(w), focusAfter);
    for (const auto item :
         {quorvel::ui::EditCommands::Find, quorvel::ui::EditCommands::Replace, quorvel::ui::EditCommands::GoToLine}) {
        w.editCommands().action(item)->trigger();
        // Lets a focus change that was only posted take effect before the focus is looked at.
        QApplication::processEvents();
        const QWidget* focus = QApplication::focusWidget();
        // Only P covers the text, so only there may no field inside the text box hold the focus.
        // In T and T/P a bar opened in the visible text is welcome to take it.
        QVERIFY2(view != 2 || !focus || !w.txtCSS()->isAncestorOf(focus), qPrintable(focusName(w)));
    }
    w.mnuView_Click(0);
    w.cmbStyle(0)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(w), u"cmbStyle0"_s); // shown again, the panel takes the keyboard again
}

void MainWindowTest::aboutBox() {
    f_->window.mnuTool(3)->trigger();
    QCOMPARE(f_->platform.asked.size(), 1);
    const quorvel::test::ScriptedPlatform::Asked& about = f_->platform.asked.first();
    QCOMPARE(about.kind, u"message"_s);
    QCOMPARE(about.title, u"バージョン情報"_s);
    // U+3000 is the full-width space. Building the runs by count, 3 and 8, keeps them readable and
    // exact.
    const QString ideographic(QChar(0x3000));
    QCOMPARE(about.text, u"Quorvel 2 - スタイルシートエディタ\r\n"_s + ideographic.repeated(3) + u"Quorvel 2"_s +
                             ideographic.repeated(8) + u"ver.2.00"_s);

    // The other items of the Tool menu ask nothing.
    f_->window.mnuTool_Click(0);
    f_->window.mnuTool_Click(2);
    QCOMPARE(f_->platform.asked.size(), 1);
}

void MainWindowTest::viewCommand_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("viewMode");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QRect>("text");
    QTest::addColumn<QRect>("preview"); // null: hidden
    QTest::newRow("E/T") << 0 << u"E/T"_s << u"編集 / コード"_s << QRect(0, 96, 633, 152) << QRect();
    QTest::newRow("T") << 1 << u"T"_s << u"コード"_s << QRect(0, 0, 633, 248) << QRect();
    // "P" leaves the text box where "E/T" put it, behind the preview.
    QTest::newRow("P") << 2 << u"P"_s << u"プレビュー"_s << QRect(0, 96, 633, 152) << QRect(0, 0, 633, 248);
    // The 248 rows above the status bar are halved: the preview takes 0 to 124 and the text 124 to
    // 248.
    QTest::newRow("T/P") << 3 << u"T/P"_s << u"コード / プレビュー"_s << QRect(0, 124, 633, 124)
                         << QRect(0, 0, 633, 124);
}

void MainWindowTest::viewCommand() {
    QFETCH(int, index);
    QFETCH(QString, viewMode);
    QFETCH(QString, status);
    QFETCH(QRect, text);
    QFETCH(QRect, preview);
    showWindow();
    frmMain& w = f_->window;
    // Goes through the action and not the handler, so the connection between them is tested too.
    w.mnuView(index)->trigger();

    QCOMPARE(w.ViewMode, viewMode);
    QCOMPARE(f_->platform.status(), status);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(w.mnuView(i)->isChecked(), i == index);
    // Read without waiting, so the command has to lay out the controls before it returns.
    QCOMPARE(w.txtCSS()->geometry(), text);
    QCOMPARE(w.wbbPreview()->isHidden(), preview.isNull());
    if (!preview.isNull())
        QCOMPARE(w.wbbPreview()->geometry(), preview);

    // The same view again runs every step again, and still only its item is checked.
    f_->platform.statusTexts.clear();
    // A checkable action by itself toggles when triggered, so a second choice of the same view
    // could clear its own mark. The command must leave it checked.
    w.mnuView(index)->trigger();
    QCOMPARE(f_->platform.statusTexts, QStringList{status});
    for (int i = 0; i < 4; ++i)
        QCOMPARE(w.mnuView(i)->isChecked(), i == index);
}

void MainWindowTest::previewCoversTextLeftBehind() {
    showWindow();
    frmMain& w = f_->window;
    // The order is the point: T/P moves the text to the lower half, and P then leaves it there
    // instead of putting it back where E/T has it.
    w.mnuView_Click(3);
    w.mnuView_Click(2);
    QCOMPARE(w.txtCSS()->geometry(), QRect(0, 124, 633, 124)); // still in the lower half, covered
    QCOMPARE(w.wbbPreview()->geometry(), QRect(0, 0, 633, 248));
    w.mnuView_Click(0);
    QVERIFY(w.wbbPreview()->isHidden());
    QCOMPARE(w.txtCSS()->geometry(), QRect(0, 96, 633, 152));
    // Leaving P by way of E/T and T must lay the text out anew each time, with nothing kept from
    // the halved view.
    w.mnuView_Click(1);
    QCOMPARE(w.txtCSS()->geometry(), QRect(0, 0, 633, 248));
}

void MainWindowTest::layoutAndStatusBarFollowResize() {
    showWindow();
    frmMain& w = f_->window;
    w.mnuView_Click(1);
    // The menu bar's height is added because the expected sizes are those of the client area below
    // it.
    w.resize(500, 300 + w.menuBar()->height());
    QTRY_COMPARE(w.clientArea()->size(), QSize(500, 300));
    // The text is one pixel narrower and 15 lower in height than the client area: 500 - 1 = 499
    // and 300 - 15 = 285. The opening size follows the same rule, with 634 - 1 = 633 and 263 - 15
    // = 248.
    QCOMPARE(w.txtCSS()->geometry(), QRect(0, 0, 499, 285));
    // The bar keeps its height of 17 and moves with the lower edge: 300 - 17 = 283.
    QCOMPARE(w.stb()->geometry(), QRect(0, 283, 500, 17));
    QVERIFY(w.clientArea()->children().last() == w.stb()); // still in front
}

void MainWindowTest::shortcutsWorkWhereverFocusIs_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("menu");
    QTest::addColumn<int>("index");
    // Four kinds of focus, each with one View key and one File key. The fields handle many keys
    // themselves, so each must let these through to the menu.
    for (const QString& focus : {u"txtCSS"_s, u"cmbStyle0"_s, u"cmbStyle2"_s, u"cmdColor"_s}) {
        QTest::addRow("F8 in %s", qPrintable(focus)) << focus << QKeySequence(Qt::Key_F8) << 1 << 2;
        QTest::addRow("Ctrl+W in %s", qPrintable(focus)) << focus << QKeySequence(u"Ctrl+W"_s) << 0 << 3;
    }
    QTest::newRow("F6") << u"txtCSS"_s << QKeySequence(Qt::Key_F6) << 1 << 0;
    QTest::newRow("F7") << u"txtCSS"_s << QKeySequence(Qt::Key_F7) << 1 << 1;
    QTest::newRow("F9") << u"txtCSS"_s << QKeySequence(Qt::Key_F9) << 1 << 3;
    QTest::newRow("Ctrl+N") << u"txtCSS"_s << QKeySequence(u"Ctrl+N"_s) << 0 << 0;
    QTest::newRow("Ctrl+O") << u"cmbStyle1"_s << QKeySequence(u"Ctrl+O"_s) << 0 << 1;
    QTest::newRow("Ctrl+S") << u"txtCSS"_s << QKeySequence(u"Ctrl+S"_s) << 0 << 4;
}

void MainWindowTest::shortcutsWorkWhereverFocusIs() {
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(int, menu);
    QFETCH(int, index);
    showWindow();
    frmMain& w = f_->window;
    QWidget* target = control(w, focus);
    target->setFocus(Qt::OtherFocusReason);
    QVERIFY(hasFocusIn(target));
    QAction* item = menu == 0 ? w.mnuFile(index) : w.mnuView(index);
    // Counts the action's signal, which shows that the key reached this very item whatever its
    // command then does.
    QSignalSpy triggered(item, &QAction::triggered);
    // The file commands' dialogs answer "cancelled".
    f_->platform.openAnswers.emplace_back();
    // Both kinds of answer are queued for every row, so the row need not know which dialog its
    // command opens, if any.
    f_->platform.saveAnswers.emplace_back();
    // Sent to the widget that really has the focus, which may be a part of the target.
    QTest::keySequence(QApplication::focusWidget(), keys);
    // Exactly once. If two actions in the window claimed the same key, Qt would treat it as
    // ambiguous and trigger neither.
    QCOMPARE(triggered.count(), 1);
    if (menu == 1) {
        // The outer parentheses keep the commas of the list from being read as separate arguments
        // of the macro.
        QCOMPARE(w.ViewMode, (QStringList{u"E/T"_s, u"T"_s, u"P"_s, u"T/P"_s}.at(index)));
        QVERIFY(w.mnuView(index)->isChecked());
    }
}

void MainWindowTest::exitClosesTheWindow() {
    showWindow();
    frmMain& w = f_->window;
    w.mnuFile(11)->trigger();
    QVERIFY(w.isHidden());
    // Nothing was typed, so leaving must not ask about saving.
    QVERIFY(f_->platform.asked.isEmpty());
}

void MainWindowTest::everyFileItemSetsTheFilter() {
    frmMain& w = f_->window;
    for (int index = 0; index < w.mnuFileCount(); ++index) {
        // Puts in a different filter each time, so the designed pair found afterwards can only
        // come from this item's command.
        w.cdl().setFilter(u"Other|*.txt"_s);
        // assign() replaces the queue, so an answer that one item did not use is not carried over
        // to the next.
        f_->platform.openAnswers.assign({QString()}); // every dialog answers "cancelled"
        f_->platform.saveAnswers.assign({QString()});
        w.mnuFile_Click(index);
        QCOMPARE(w.cdl().filters().size(), 2);
        QCOMPARE(w.cdl().filters()[0].label, u"スタイルシート(*.css)"_s);
    }
    // These are totals over the whole loop: all the items together open one dialog for opening and
    // two for saving.
    QCOMPARE(f_->platform.count(u"open"_s), 1);
    QCOMPARE(f_->platform.count(u"save"_s), 2);
}

void MainWindowTest::recentEntriesInTheFileMenu() {
    frmMain& w = f_->window;
    QCOMPARE(recentCaptions(w), (QStringList{u"-"_s, u"-"_s, u"-"_s, u"-"_s}));
    QVERIFY(!w.mnuFile(10)->isVisible());

    w.recentFiles().AddRecentFile(u"/css/A.css"_s);
    w.recentFiles().AddRecentFile(u"/home/R&D/a&&b.css"_s);
    // The entries are added first and the menu items are then brought up to date in one call. The
    // file added last comes first.
    w.recentFiles().ShowRecentFiles();
    // "&" marks no access key here: the path shows as it is.
    QCOMPARE(recentCaptions(w), (QStringList{u"/home/R&&D/a&&&&b.css"_s, u"/css/A.css"_s, u"-"_s, u"-"_s}));
    QVERIFY(w.mnuFile(10)->isVisible());
    // The doubling belongs to the captions only. The stored path keeps its single and double signs
    // as given, so it can still be used to open the file.
    QCOMPARE(w.recentFiles().entry(0), u"/home/R&D/a&&b.css"_s);
}

void MainWindowTest::recentItemOnceShownStaysShown() {
    QTemporaryDir dir;
    QFile recentDat(dir.filePath(u"Recent.dat"_s));
    QVERIFY(recentDat.open(QIODevice::WriteOnly));
    recentDat.write("A\r\n\r\nB\r\nC\r\n\r\n");
    // Closed here so that the lines are on disk before the window is built from this folder.
    recentDat.close();
    quorvel::test::ScriptedPlatform platform;
    frmMain w(designedFolder(dir), platform);
    // The second line of the file is empty, so its place, item 7, stays hidden while the entries
    // after it keep their own places.
    QCOMPARE(recentCaptions(w), (QStringList{u"A"_s, u"-"_s, u"B"_s, u"C"_s}));

    w.recentFiles().AddRecentFile(u"N"_s);
    w.recentFiles().ShowRecentFiles();
    // The new entry pushes the others down by one and the list keeps four, so C drops out and the
    // empty entry moves from place 1 to place 2.
    QCOMPARE(w.recentFiles().entries(), (QStringList{u"N"_s, u"A"_s, QString(), u"B"_s}));
    // Item 8 keeps its caption although entry 2 is empty.
    QCOMPARE(recentCaptions(w), (QStringList{u"N"_s, u"A"_s, u"B"_s, u"B"_s}));
}

// On the real platform the status bar keeps its text when a menu item is hovered.
void MainWindowTest::statusTextOutlastsMenuHover() {
    quorvel::QtPlatform platform;
    frmMain w(f_->dir.path(), platform);
    // The greeting was already sent while the window was being built, before the platform had a
    // label. It must still appear once the label is attached.
    platform.attach(&w, w.statusLabel());
    QCOMPARE(w.statusLabel()->text(), welcome);
    QCOMPARE(w.statusLabel()->parentWidget(), w.stb());
    // Qt sends such an event when the mouse moves over menu items, with an empty text for an item
    // that has no tip. A main window would normally hand it to its status bar and lose the text
    // there.
    QStatusTipEvent hover{QString()};
    QApplication::sendEvent(&w, &hover);
    QApplication::sendEvent(w.stb(), &hover);
    QCOMPARE(w.statusLabel()->text(), welcome);
    // A status bar hides its ordinary widgets while it shows a passing message, so the right text
    // alone would not prove that the label can be seen.
    QVERIFY(!w.statusLabel()->isHidden());
    w.mnuView_Click(1);
    // The text withstands hovering but still gives way to the next command's own status.
    QCOMPARE(w.statusLabel()->text(), u"コード"_s);
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
