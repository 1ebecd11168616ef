/*
 * Drives the option dialog through real clicks and keys and checks what reaches the settings. Each
 * test starts with a fresh FakeSettingsHost and an OptionDialogHolder built on it; open() shows
 * the dialog, and host_->all() tells what was stored. The holder forgets a closed dialog at once,
 * but the widget itself lives on until deferred deletions run, so tests call returnToEventLoop()
 * before they check that it is gone. cleanup() makes the same check after each test, so a window
 * left behind fails the test that left it.
 */
#include "ConnectionWarnings.h"
#include "ui/settings/OptionDialogHolder.h"
#include "ui/settings/frmOption.h"

#include "FakeSettingsHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using quorvel::settings::frmOption;
using quorvel::settings::OptionDialogHolder;
using quorvel::test::FakeSettingsHost;

namespace {

// The two values a box is stored as, checked and unchecked. A setting can hold other text, such as
// the "ok" that init() puts in the third one; it loads as unchecked yet equals neither value.
const QString on = QStringLiteral("load");
const QString off = QStringLiteral("noload");

// What the user does: a click on the box's caption.
void clickBox(frmOption* dialog, int index) {
    // With no position given, the click goes to the middle of the widget. A QCheckBox toggles only
    // when hit on its indicator or caption, so the caption has to reach that far.
    QTest::mouseClick(dialog->chkOption(index), Qt::LeftButton);
}

// In the order of the arguments to setAll(), so the result can be held against the settings index
// by index.
QList<bool> checkedBoxes(const frmOption* dialog) {
    return {dialog->chkOption(0)->isChecked(), dialog->chkOption(1)->isChecked(), dialog->chkOption(2)->isChecked()};
}

// Deferred deletions run, as they do when control returns to the event loop.
void returnToEventLoop() {
    // The event type must be named: a plain sendPostedEvents() leaves deferred deletions waiting.
    // The null receiver covers all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestOptionDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsDesignedWindow();
    void placesControlsFromTwips_data();
    void placesControlsFromTwips();
    void buttonsShareOneHeight();
    void tabOrder();

    void loadsBoxesFromSettings_data();
    void loadsBoxesFromSettings();

    void applyEnabledWhileBoxesDiffer_data();
    void applyEnabledWhileBoxesDiffer();
    void applyStoresBoxValues();
    void applyThenCancelKeepsApplied();
    void okStoresBoxesEvenWithApplyDisabled_data();
    void okStoresBoxesEvenWithApplyDisabled();
    void closeButtonDropsChanges();
    void enterAndEscapePressNoButton();

    void secondShowRaisesSameDialog();
    void unloadDropsChangesAndNextShowLoads();

private:
    // Shows the dialog, or raises the one already open, and returns the holder's pointer. Tests
    // that outlive the dialog keep it in a QPointer instead.
    frmOption* open() {
        holder_->show();
        return holder_->dialog();
    }

    // Declared before holder_, which works on this host by reference, so that the holder is
    // destroyed first.
    std::unique_ptr<FakeSettingsHost> host_;
    std::unique_ptr<OptionDialogHolder> holder_;
};

void TestOptionDialog::init() {
    quorvel::test::failOnConnectionWarnings();
    host_ = std::make_unique<FakeSettingsHost>();
    // The third setting is neither "load" nor "noload", so every test that sets nothing else
    // starts with boxes checked, checked, unchecked.
    host_->setAll(on, on, QStringLiteral("ok"));
    holder_ = std::make_unique<OptionDialogHolder>(*host_);
}

// Runs after a failed test too. The holder goes first, then the deletions it may have deferred;
// only then is the list of top-level widgets, which includes hidden ones, expected to be empty.
void TestOptionDialog::cleanup() {
    holder_.reset();
    returnToEventLoop();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestOptionDialog::showsDesignedWindow() {
    frmOption* dialog = open();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->parentWidget(), nullptr);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("オプション"));
    QCOMPARE(dialog->size(), QSize(312, 206));
    // Equal limits mean the user cannot resize the window.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);

    QCOMPARE(dialog->fraOption(0)->title(), QStringLiteral("起動時"));
    QCOMPARE(dialog->fraOption(1)->title(), QStringLiteral("編集"));
    // This caption ends in the half-width full stop U+FF61, the next two in the full-width U+3002.
    // The escapes keep apart two characters that look alike in an editor.
    QCOMPARE(dialog->chkOption(0)->text(), QString::fromUtf16(u"編集設定を記憶する\uFF61"));
    QCOMPARE(dialog->chkOption(1)->text(), QString::fromUtf16(u"ウィンドウの大きさを記憶する\u3002"));
    QCOMPARE(dialog->chkOption(2)->text(), QString::fromUtf16(u"行を自動的につめる\u3002"));
    QCOMPARE(dialog->cmdOK()->text(), QStringLiteral("OK"));
    QCOMPARE(dialog->cmdCancel()->text(), QStringLiteral("キャンセル"));
    QCOMPARE(dialog->cmdApply()->text(), QStringLiteral("適用(&A)"));

    // The colour is looked up through the line's own background role, so the test holds for any
    // palette and whichever role the line uses.
    QCOMPARE(dialog->line(0)->palette().color(dialog->line(0)->backgroundRole()),
             dialog->palette().color(QPalette::Light));
    QCOMPARE(dialog->line(1)->palette().color(dialog->line(1)->backgroundRole()),
             dialog->palette().color(QPalette::Shadow));

    const QPoint screenCentre = dialog->screen()->availableGeometry().center();
    // frameGeometry() includes the title bar and borders. The allowance covers halves lost in
    // rounding: one pixel off in one direction passes, one in both directions gives 2 and fails.
    QVERIFY2((dialog->frameGeometry().center() - screenCentre).manhattanLength() <= 1, "not centred on the screen");
}

void TestOptionDialog::placesControlsFromTwips_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("designed");

    // Heights are the least a control gets: one shorter than its font needs grows downward.
    QTest::newRow("frame 0") << "fra0" << QRect(8, 8, 297, 73);
    QTest::newRow("frame 1") << "fra1" << QRect(8, 88, 297, 49);
    QTest::newRow("box 0") << "chk0" << QRect(16, 24, 169, 12);
    QTest::newRow("box 1") << "chk1" << QRect(16, 48, 273, 12);
    // Same rectangle as box 0, because geometry() counts from the parent widget and the two boxes
    // sit in different frames.
    QTest::newRow("box 2") << "chk2" << QRect(16, 24, 169, 12);
    QTest::newRow("light line") << "line0" << QRect(8, 175, 296, 1);
    QTest::newRow("dark line") << "line1" << QRect(8, 177, 296, 1);
    QTest::newRow("OK") << "ok" << QRect(96, 184, 67, 17);
    QTest::newRow("Cancel") << "cancel" << QRect(168, 184, 67, 17);
    QTest::newRow("Apply") << "apply" << QRect(240, 184, 67, 17);
}

void TestOptionDialog::placesControlsFromTwips() {
    QFETCH(QString, control);
    QFETCH(QRect, designed);
    frmOption* dialog = open();
    const QMap<QString, QWidget*> controls = {
        {"fra0", dialog->fraOption(0)}, {"fra1", dialog->fraOption(1)}, {"chk0", dialog->chkOption(0)},
        {"chk1", dialog->chkOption(1)}, {"chk2", dialog->chkOption(2)}, {"line0", dialog->line(0)},
        {"line1", dialog->line(1)},     {"ok", dialog->cmdOK()},        {"cancel", dialog->cmdCancel()},
        {"apply", dialog->cmdApply()},
    };
    QWidget* widget = controls.value(control);

    const QRect placed = widget->geometry();
    QCOMPARE(placed.topLeft(), designed.topLeft());
    QCOMPARE(placed.width(), designed.width());
    // The window is 206 high and the buttons start at 184, so a button may grow from 17 to 22
    // before the containment check below fails.
    QCOMPARE_GE(placed.height(), std::max(designed.height(), widget->sizeHint().height()));
    // Grown or not, everything stays inside the window and each box inside its frame.
    QVERIFY(widget->parentWidget()->rect().contains(placed));
}

void TestOptionDialog::buttonsShareOneHeight() {
    frmOption* dialog = open();
    const int height = dialog->cmdOK()->height();
    QCOMPARE(dialog->cmdCancel()->height(), height);
    QCOMPARE(dialog->cmdApply()->height(), height);
}

void TestOptionDialog::tabOrder() {
    frmOption* dialog = open();
    QApplication::setActiveWindow(dialog);
    // Key focus is settled only once the window is active; without the wait, focusWidget() could
    // still be null.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(QApplication::focusWidget(), dialog->chkOption(0));
    clickBox(dialog, 0); // enables Apply, which Tab would pass over while disabled

    // Box 2 comes after Apply, not after box 1, and the last Tab wraps round to box 0, where the
    // walk began.
    const QList<QWidget*> expected = {dialog->chkOption(1), dialog->cmdOK(),      dialog->cmdCancel(),
                                      dialog->cmdApply(),   dialog->chkOption(2), dialog->chkOption(0)};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestOptionDialog::loadsBoxesFromSettings_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QList<bool>>("checked");

    QTest::newRow("load, noload, load") << QStringList{on, off, on} << QList<bool>{true, false, true};
    QTest::newRow("first start") << QStringList{on, on, "ok"} << QList<bool>{true, true, false};
    // Different case, a trailing space and an empty setting all leave the box unchecked.
    QTest::newRow("only exact load is on") << QStringList{"Load", "load ", ""} << QList<bool>{false, false, false};
}

void TestOptionDialog::loadsBoxesFromSettings() {
    QFETCH(QStringList, settings);
    QFETCH(QList<bool>, checked);
    host_->setAll(settings[0], settings[1], settings[2]);

    frmOption* dialog = open();

    QCOMPARE(checkedBoxes(dialog), checked);
    // Loading must not count as a change, even in the "ok" row, where the unchecked box would be
    // stored as "noload".
    QVERIFY(!dialog->cmdApply()->isEnabled());
}

void TestOptionDialog::applyEnabledWhileBoxesDiffer_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<bool>>("applyAfterEach");

    QTest::newRow("check box 1, clear it again")
        << QStringList{on, off, on} << QList<int>{1, 1} << QList<bool>{true, false};
    // Boxes 0 and 2 are cleared, then box 0 is checked again: box 2 still differs, so Apply stays
    // enabled until the fourth click restores it.
    QTest::newRow("two boxes changed, one back")
        << QStringList{on, off, on} << QList<int>{0, 2, 0, 2} << QList<bool>{true, true, true, false};
    QTest::newRow("first start: ok differs from both states")
        << QStringList{on, on, "ok"} << QList<int>{2, 2} << QList<bool>{true, true};
    // After the second click box 0 matches its setting again, but the comparison takes in all
    // three boxes, and the untouched third one stands for "noload" against a stored "ok".
    QTest::newRow("first start: other boxes cannot hide it")
        << QStringList{on, on, "ok"} << QList<int>{0, 0} << QList<bool>{true, true};
    QTest::newRow("each box checked in turn") << QStringList{off, off, off} << QList<int>{0, 0, 1, 1, 2, 2}
                                              << QList<bool>{true, false, true, false, true, false};
}

void TestOptionDialog::applyEnabledWhileBoxesDiffer() {
    QFETCH(QStringList, settings);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<bool>, applyAfterEach);
    host_->setAll(settings[0], settings[1], settings[2]);
    frmOption* dialog = open();

    QList<bool> seen;
    for (int box : clicks) {
        clickBox(dialog, box);
        seen.append(dialog->cmdApply()->isEnabled());
    }

    QCOMPARE(seen, applyAfterEach);
    // Clicking boxes stores nothing by itself.
    QCOMPARE(host_->all(), settings);
}

void TestOptionDialog::applyStoresBoxValues() {
    frmOption* dialog = open();
    // Two clicks bring the box back to unchecked, but "noload" differs from the stored "ok", so
    // there is something to apply.
    clickBox(dialog, 2);
    clickBox(dialog, 2);
    QVERIFY(dialog->cmdApply()->isEnabled());

    QTest::mouseClick(dialog->cmdApply(), Qt::LeftButton);

    QCOMPARE(host_->all(), QStringList({on, on, off}));
    QVERIFY(!dialog->cmdApply()->isEnabled());
    QVERIFY(dialog->isVisible());
}

void TestOptionDialog::applyThenCancelKeepsApplied() {
    frmOption* dialog = open();
    clickBox(dialog, 0);
    QTest::mouseClick(dialog->cmdApply(), Qt::LeftButton);
    clickBox(dialog, 1); // not applied

    QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);

    // Box 0 was applied as "noload", and the same Apply turned the third setting from "ok" into
    // "noload". The later click on box 1 is lost, so the second setting stays "load".
    QCOMPARE(host_->all(), QStringList({off, on, off}));
    QCOMPARE(holder_->dialog(), nullptr);
    returnToEventLoop();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestOptionDialog::okStoresBoxesEvenWithApplyDisabled_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("values already stored") << QStringList{on, off, on} << QStringList{on, off, on};
    // OK writes all the boxes without asking whether anything changed, which is how "ok" is
    // replaced though no box was clicked.
    QTest::newRow("first start: ok becomes noload") << QStringList{on, on, "ok"} << QStringList{on, on, off};
}

void TestOptionDialog::okStoresBoxesEvenWithApplyDisabled() {
    QFETCH(QStringList, settings);
    QFETCH(QStringList, stored);
    host_->setAll(settings[0], settings[1], settings[2]);
    frmOption* dialog = open();
    QVERIFY(!dialog->cmdApply()->isEnabled());

    QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);

    QCOMPARE(host_->all(), stored);
    QCOMPARE(holder_->dialog(), nullptr);
}

void TestOptionDialog::closeButtonDropsChanges() {
    // A QPointer turns null when the widget is deleted, which makes the deferred deletion visible
    // at the end of the test.
    QPointer<frmOption> dialog = open();
    clickBox(dialog, 1);

    QVERIFY(dialog->close());

    QCOMPARE(host_->all(), QStringList({on, on, "ok"}));
    QCOMPARE(holder_->dialog(), nullptr);
    returnToEventLoop();
    QVERIFY(dialog.isNull());
}

void TestOptionDialog::enterAndEscapePressNoButton() {
    frmOption* dialog = open();
    clickBox(dialog, 0);

    // The casts give the braced list one element type. Three widgets and three keys make nine
    // presses, each sent straight to the widget without moving the focus first.
    for (QWidget* focused : {static_cast<QWidget*>(dialog->cmdOK()), static_cast<QWidget*>(dialog->cmdApply()),
                             static_cast<QWidget*>(dialog->chkOption(0))}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(focused, key);
    }

    // Together these rule out each button: OK or Cancel would have made the holder drop the
    // dialog, and Apply would have changed the settings and disabled itself.
    QCOMPARE(holder_->dialog(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(host_->all(), QStringList({on, on, "ok"}));
    QVERIFY(dialog->cmdApply()->isEnabled());
}

void TestOptionDialog::secondShowRaisesSameDialog() {
    frmOption* first = open();
    clickBox(first, 1);
    host_->setAll(off, off, off); // a second opening must not load the boxes anew

    frmOption* second = open();

    QCOMPARE(second, first);
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);
    // First load gave checked, checked, unchecked, and the click cleared box 1. Had the boxes been
    // loaded again, all three would be unchecked.
    QCOMPARE(checkedBoxes(second), QList<bool>({true, false, false}));
    QVERIFY(second->cmdApply()->isEnabled());
}

void TestOptionDialog::unloadDropsChangesAndNextShowLoads() {
    QPointer<frmOption> first = open();
    clickBox(first, 0);

    // The main window closes with the dialog open.
    holder_->unload();

    QCOMPARE(holder_->dialog(), nullptr);
    // Hidden at once, though not yet deleted; reading it through the pointer is possible only
    // before returnToEventLoop().
    QVERIFY(!first->isVisible());
    QCOMPARE(host_->all(), QStringList({on, on, "ok"}));
    returnToEventLoop();
    QVERIFY(first.isNull());

    frmOption* next = open();
    // A new dialog reads the settings afresh: box 0 is checked again because the click that
    // cleared it was never stored.
    QCOMPARE(checkedBoxes(next), QList<bool>({true, true, false}));
    QVERIFY(!next->cmdApply()->isEnabled());
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestOptionDialog)
#include "tst_optiondialog.moc"
