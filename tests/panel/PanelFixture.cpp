/*
 * Builds the panel's widgets in one window and wires them to a controller, then gives tests input
 * helpers that work through focus, popups and key events. The members are initialised in the
 * header's order: window, widgets, wrappers, platform and dialog, and the controller is made last,
 * from all of these. A test calls start() on the controller itself.
 */
#include "PanelFixture.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

namespace quorvel::test {

namespace {

// The parent owns the widget and deletes it, so the raw pointers kept in the fixture last as long
// as its window.
template <typename Widget> Widget* placed(QWidget* parent, int x, int y, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setGeometry(x, y, width, height);
    return widget;
}

QComboBox* comboBox(QWidget* parent, int x, int y, int width, int height) {
    auto* box = placed<QComboBox>(parent, x, y, width, height);
    box->setEditable(true);
    return box;
}

} // namespace

PanelFixture::PanelFixture()
    : selectorBox(comboBox(&window, 88, 0, 185, 24)), propertyBox(comboBox(&window, 88, 24, 185, 24)),
      valueBox(comboBox(&window, 88, 48, 185, 26)), unitBox(comboBox(&window, 224, 48, 50, 26)),
      selectorLabel(placed<QLabel>(&window, 280, 8, 11, 15)), propertyLabel(placed<QLabel>(&window, 280, 32, 11, 15)),
      valueLabel(placed<QLabel>(&window, 280, 56, 11, 15)), colorButton(placed<QPushButton>(&window, 208, 72, 65, 21)),
      okButton(placed<QPushButton>(&window, 544, 64, 25, 21)),
      textEdit(placed<QPlainTextEdit>(&window, 0, 96, 600, 300)), selector(selectorBox), property(propertyBox),
      value(valueBox), unit(unitBox), selectorInfo(selectorLabel), propertyInfo(propertyLabel), valueInfo(valueLabel),
      color(colorButton), ok(okButton), text(textEdit) {
    for (QLabel* label : {selectorLabel, propertyLabel, valueLabel})
        label->setText(QStringLiteral("\u3000"));
    colorButton->setText(QStringLiteral("Color"));
    okButton->setText(QStringLiteral("OK"));
    // The lambda reads collapseSetting at each call, so a test may change it after construction.
    panel = std::make_unique<panel::PanelController>(
        panel::PanelControls{selector, property, value, unit, selectorInfo, propertyInfo, valueInfo, color, ok, text},
        dialog, [this] { return settings::isOn(collapseSetting); });
    window.resize(640, 400);
    window.show();
    window.activateWindow();
    // hasFocus() in type() needs an active window; a failed wait only warns here, and construction
    // goes on.
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the panel's window did not become active");
}

void PanelFixture::choose(QComboBox* box, const QString& item) {
    const int index = box->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A failure here returns from this helper alone; the calling test runs on.
    QVERIFY2(index >= 0, qPrintable(item));
    box->setFocus(Qt::MouseFocusReason);
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
}

void PanelFixture::type(QComboBox* box, const QString& keys) {
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // With empty `keys` this leaves the text selected for the caller's next key.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, keys);
}

} // namespace quorvel::test
