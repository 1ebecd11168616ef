/*
 * Checks which user actions and calls make ComboBox raise onClick, onChange or nothing, using a
 * real editable QComboBox in a shown window. Choosing an item counts as a click, editing the text
 * counts as a change, and the tests check that one is not reported as the other. Key presses and
 * wheel turns are simulated on the box, while counters filled by the two callbacks are compared
 * afterwards. Calls made to prepare a test can raise events too, so the counters are set back
 * before the step that matters.
 */
#include "ConnectionWarnings.h"
#include "ui/controls/Controls.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

using quorvel::ui::ComboBox;

// A window with the box under test, a second box to take the focus, and a recorder of the box's events.
class ComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typingRaisesOneChangePerKey();
    void returnAndLeavingRaiseNothing_data();
    void returnAndLeavingRaiseNothing();
    void arrowKeyOnClosedBoxRaisesClick();
    void choosingFromPopupRaisesClickEveryTime();
    void wheelActsOnlyWithFocus();
    void pasteCutAndUndoRaiseOneChangeEach();
    void selectItemRaisesClickWithItemText();
    void setTextRaisesChangeOnlyWhenDifferent();
    void clearListEmptiesTextSilently_data();
    void clearListEmptiesTextSilently();
    void addItemIntoEmptyBoxKeepsText();
    void shownIsOwnStateBeforeWindowShows();

private:
    void focusBox();
    // Owns box_ and other_ through the layout's parent. combo_ only wraps box_, so it is declared
    // later and goes first on destruction.
    std::unique_ptr<QWidget> window_;
    QComboBox* box_ = nullptr;
    QComboBox* other_ = nullptr;
    std::unique_ptr<ComboBox> combo_;
    int clicks_ = 0;
    int changes_ = 0;
    // The text read inside each onChange, which shows that it is already up to date when the
    // callback runs.
    QStringList textsAtChange_;
};

void ComboBoxTest::init() {
    quorvel::test::failOnConnectionWarnings();
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    box_ = new QComboBox;
    box_->setEditable(true);
    other_ = new QComboBox;
    other_->setEditable(true);
    layout->addWidget(box_);
    layout->addWidget(other_);
    combo_ = std::make_unique<ComboBox>(box_);
    clicks_ = 0;
    changes_ = 0;
    textsAtChange_.clear();
    combo_->onClick = [this] { ++clicks_; };
    combo_->onChange = [this] {
        ++changes_;
        textsAtChange_ << combo_->text();
    };
    window_->show();
    window_->activateWindow();
    // Focus is given only within an active window; without this wait focusBox() could time out.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void ComboBoxTest::cleanup() {
    // The wrapper goes before the window, which deletes the box it works on.
    combo_.reset();
    window_.reset();
}

void ComboBoxTest::focusBox() {
    box_->setFocus(Qt::OtherFocusReason);
    // Focus may arrive only once events are processed, so this waits for it instead of checking
    // once.
    QTRY_VERIFY(box_->hasFocus());
}

void ComboBoxTest::typingRaisesOneChangePerKey() {
    // "color" begins with the text typed below, so a completer that fills in the rest would be
    // noticed.
    for (const char* item : {"color", "background-color"})
        combo_->addItem(QString::fromLatin1(item));
    focusBox();

    QTest::keyClicks(box_, QStringLiteral("col"));

    QCOMPARE(combo_->text(), QStringLiteral("col")); // no inline completion to "color"
    QCOMPARE(changes_, 3);
    QCOMPARE(textsAtChange_, QStringList({"c", "co", "col"}));
    QCOMPARE(clicks_, 0);

    QTest::keyClick(box_, Qt::Key_Backspace);
    QCOMPARE(changes_, 4);
    QCOMPARE(combo_->text(), QStringLiteral("co"));
}

void ComboBoxTest::returnAndLeavingRaiseNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressReturn");
    QTest::newRow("return, same case") << QStringLiteral("BODY") << true;
    QTest::newRow("return, other case") << QStringLiteral("body") << true;
    QTest::newRow("focus out, same case") << QStringLiteral("BODY") << false;
    QTest::newRow("focus out, other case") << QStringLiteral("body") << false;
    // "bod" is only the start of an item, so leaving the box must not complete it to BODY either.
    QTest::newRow("focus out, no item") << QStringLiteral("bod") << false;
}

void ComboBoxTest::returnAndLeavingRaiseNothing() {
    QFETCH(QString, typed);
    QFETCH(bool, pressReturn);
    for (const char* item : {"H1", "BODY"})
        combo_->addItem(QString::fromLatin1(item));
    focusBox();
    QTest::keyClicks(box_, typed);
    // Typing has raised one change per key, 4 for "BODY" and 3 for "bod"; only what comes after
    // this point is under test.
    const int changesAfterTyping = changes_;

    if (pressReturn) {
        QTest::keyClick(box_, Qt::Key_Return);
    } else {
        other_->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(other_->hasFocus());
    }

    QCOMPARE(clicks_, 0);
    QCOMPARE(changes_, changesAfterTyping);
    QCOMPARE(combo_->text(), typed);
    QCOMPARE(combo_->count(), 2); // nothing inserted
    // The text may equal an item, yet leaving or Return must not make that item current.
    QCOMPARE(box_->currentIndex(), -1);
}

void ComboBoxTest::arrowKeyOnClosedBoxRaisesClick() {
    for (const char* item : {"a", "b", "c"})
        combo_->addItem(QString::fromLatin1(item));
    combo_->selectItem(0);
    // selectItem() raises a click itself, which would otherwise be counted with the arrow key's.
    clicks_ = 0;
    focusBox();

    QTest::keyClick(box_, Qt::Key_Down);

    QCOMPARE(clicks_, 1);
    QCOMPARE(changes_, 0);
    QCOMPARE(combo_->text(), QStringLiteral("b"));
}

void ComboBoxTest::choosingFromPopupRaisesClickEveryTime() {
    for (const char* item : {"red", "navy"})
        combo_->addItem(QString::fromLatin1(item));
    focusBox();
    QString textAtClick;
    combo_->onClick = [&] {
        ++clicks_;
        textAtClick = combo_->text();
    };

    // The second round picks the item that is already current. A click tied to a change of the
    // current index would stay at 1 there.
    for (int round = 1; round <= 2; ++round) {
        box_->showPopup();
        QAbstractItemView* view = box_->view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(box_->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(clicks_, round); // the same item chosen again is a choice again
        QCOMPARE(textAtClick, QStringLiteral("navy"));
    }
    QCOMPARE(changes_, 0);
}

static void sendWheel(QWidget* widget) {
    const QPointF pos(widget->width() / 2.0, widget->height() / 2.0);
    // An angle of -120 is one notch downwards, which moves a focused box on by one item. The event
    // goes straight to the widget whether or not it has focus, so ignoring it is up to the box.
    QWheelEvent wheel(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

void ComboBoxTest::wheelActsOnlyWithFocus() {
    for (const char* item : {"a", "b", "c"})
        combo_->addItem(QString::fromLatin1(item));
    combo_->selectItem(0);
    clicks_ = 0;
    other_->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(other_->hasFocus());

    sendWheel(box_);
    QCOMPARE(clicks_, 0);
    QCOMPARE(combo_->text(), QStringLiteral("a"));

    focusBox();
    sendWheel(box_);
    QCOMPARE(clicks_, 1);
    QCOMPARE(combo_->text(), QStringLiteral("b"));
    QCOMPARE(changes_, 0);
}

void ComboBoxTest::pasteCutAndUndoRaiseOneChangeEach() {
    focusBox();
    // Pasted as a whole: four characters raise one change, unlike four typed keys.
    QGuiApplication::clipboard()->setText(QStringLiteral("16px"));

    QTest::keyClick(box_, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(changes_, 1);
    QCOMPARE(combo_->text(), QStringLiteral("16px"));

    box_->lineEdit()->selectAll();
    QTest::keyClick(box_, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(changes_, 2);
    QCOMPARE(combo_->text(), QString());

    // Undo brings back the whole text that was cut, in one step and with one change.
    QTest::keyClick(box_, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(changes_, 3);
    QCOMPARE(combo_->text(), QStringLiteral("16px"));
    QCOMPARE(clicks_, 0);
}

void ComboBoxTest::selectItemRaisesClickWithItemText() {
    // The leading blank in " A" has to survive: the text is the item's own, not a trimmed one.
    for (const char* item : {"BODY", " A"})
        combo_->addItem(QString::fromLatin1(item));
    QString textAtClick;
    combo_->onClick = [&] {
        ++clicks_;
        textAtClick = combo_->text();
    };

    combo_->selectItem(1);
    QCOMPARE(clicks_, 1);
    QCOMPARE(textAtClick, QStringLiteral(" A"));

    // Selecting the current item again after an edit brings its text back.
    combo_->setText(QStringLiteral("typed"));
    // setText() has just raised a change because "typed" differs from " A". Replacing it through
    // selectItem() must raise a click and no further change.
    changes_ = 0;
    combo_->selectItem(1);
    QCOMPARE(clicks_, 2);
    QCOMPARE(combo_->text(), QStringLiteral(" A"));
    QCOMPARE(changes_, 0);
}

void ComboBoxTest::setTextRaisesChangeOnlyWhenDifferent() {
    for (const char* item : {"px", " %"})
        combo_->addItem(QString::fromLatin1(item));
    bool insideCall = false;
    combo_->onChange = [&] {
        ++changes_;
        // This QVERIFY leaves only the callback when it fails, but the failure still counts
        // against the test.
        QVERIFY(insideCall); // raised at once, nested in the setting call
        QCOMPARE(combo_->text(), QStringLiteral("px"));
    };

    insideCall = true;
    combo_->setText(QStringLiteral("px"));
    // The text is already "px", so this second call must stay silent; only the first, from empty
    // to "px", counts.
    combo_->setText(QStringLiteral("px"));
    insideCall = false;

    QCOMPARE(changes_, 1);
    QCOMPARE(clicks_, 0);
    QCOMPARE(box_->currentIndex(), -1); // a text equal to an item selects nothing
}

void ComboBoxTest::clearListEmptiesTextSilently_data() {
    QTest::addColumn<bool>("itemSelected");
    QTest::newRow("typed text, no item current") << false;
    QTest::newRow("an item current") << true;
}

void ComboBoxTest::clearListEmptiesTextSilently() {
    QFETCH(bool, itemSelected);
    for (const char* item : {"red", "navy"})
        combo_->addItem(QString::fromLatin1(item));
    // Both ways of filling the text have to be covered, since clearing the list removes a current
    // item in one case and has none to remove in the other.
    if (itemSelected)
        combo_->selectItem(1);
    else
        combo_->setText(QStringLiteral("typed"));
    clicks_ = 0;
    changes_ = 0;

    combo_->clearList();

    QCOMPARE(combo_->count(), 0);
    QCOMPARE(combo_->text(), QString());
    QCOMPARE(clicks_, 0);
    QCOMPARE(changes_, 0);
}

void ComboBoxTest::addItemIntoEmptyBoxKeepsText() {
    focusBox();
    QTest::keyClicks(box_, QStringLiteral("bo"));
    changes_ = 0;

    // A plain QComboBox makes the first item added to an empty list current and shows its text.
    // Here that would replace "bo" with "BODY".
    combo_->addItem(QStringLiteral("BODY"));
    combo_->addItem(QStringLiteral("H1"));

    QCOMPARE(combo_->text(), QStringLiteral("bo"));
    QCOMPARE(box_->currentIndex(), -1);
    QCOMPARE(combo_->count(), 2);
    QCOMPARE(changes_, 0);
    QCOMPARE(clicks_, 0);

    QTest::keyClicks(box_, QStringLiteral("d")); // the caret stayed at the end of the typed text
    QCOMPARE(combo_->text(), QStringLiteral("bod"));
}

void ComboBoxTest::shownIsOwnStateBeforeWindowShows() {
    QWidget hiddenWindow;
    auto* box = new QComboBox(&hiddenWindow);
    ComboBox combo(box);
    // isVisible() is false for a child while its window is hidden, so isShown() cannot rely on it:
    // it has to tell what was asked for, even before the window appears.
    QVERIFY(combo.isShown());
    combo.setShown(false);
    QVERIFY(!combo.isShown());
    combo.setShown(true);
    QVERIFY(combo.isShown());
    QVERIFY(!box->isVisible());

    combo.setWidth(135);
    QCOMPARE(combo.width(), 135);
}

// Creates a full QApplication, which the widgets in these tests need.
QTEST_MAIN(ComboBoxTest)
#include "tst_combobox.moc"
