/*
 * Tests the Label and Button wrappers over real Qt widgets whose parent window is never shown, so
 * captions, sizes and shown states are checked as the widgets hold them, not as a screen draws
 * them. Qt Test runs init() before each test.
 */
#include "ConnectionWarnings.h"
#include "ui/controls/Controls.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using quorvel::ui::Button;
using quorvel::ui::Label;

class LabelButtonTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void labelSizesItselfToCaption();
    void labelShowsCaptionAsWritten();
    void buttonShownBeforeWindowShowsAndClicks();
};

void LabelButtonTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void LabelButtonTest::labelSizesItselfToCaption() {
    QWidget window;
    Label label(new QLabel(QStringLiteral("\u3000"), &window));
    const int narrow = label.widget()->width();
    label.setCaption(QStringLiteral("フォントを設定しているもの"));
    QVERIFY(label.widget()->width() > narrow);
    QCOMPARE(label.widget()->size(), label.widget()->sizeHint());
    label.setCaption(QString());
    QCOMPARE(label.caption(), QString());
    // Widths are whole pixels, so this allows the starting width itself and nothing wider: an
    // emptied caption takes no more room than the one ideographic space did.
    QVERIFY(label.widget()->width() < narrow + 1);
}

void LabelButtonTest::labelShowsCaptionAsWritten() {
    QWidget window;
    Label label(new QLabel(&window));
    const QString caption = QStringLiteral("<b>url(\"   \")</b>");
    label.setCaption(caption);
    QCOMPARE(label.caption(), caption);
    QCOMPARE(label.widget()->textFormat(), Qt::PlainText);
}

void LabelButtonTest::buttonShownBeforeWindowShowsAndClicks() {
    QWidget window;
    Button button(new QPushButton(QStringLiteral("Color"), &window));
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    QVERIFY(button.isShown());
    button.setShown(false);
    QVERIFY(!button.isShown());
    button.click(); // a hidden button still runs its handler when clicked from the program
    QCOMPARE(clicks, 1);
    button.setShown(true);
    QVERIFY(button.isShown());
    // isVisible() also needs the window to be shown, which never happens here; isShown() has to
    // answer for the button's own state alone.
    QVERIFY(!button.widget()->isVisible());
}

QTEST_MAIN(LabelButtonTest)
#include "tst_labelbutton.moc"
