#include "ui/settings/frmOption.h"

#include "ui/platform/WindowPlacement.h"

#include "settings/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace quorvel::settings {

namespace {

QRect rectFromTwips(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// A control shorter than its font needs grows downward, keeping its top, so that its caption is never cut.
void placeInTwips(QWidget* control, int left, int top, int width, int height, int neededHeight) {
    QRect placed = rectFromTwips(left, top, width, height);
    placed.setHeight(std::max(placed.height(), neededHeight));
    control->setGeometry(placed);
}

void placeInTwips(QWidget* control, int left, int top, int width, int height) {
    placeInTwips(control, left, top, width, height, control->sizeHint().height());
}

// A horizontal line one pixel high, painted in a colour of the palette so that it follows the desktop's theme.
QWidget* createLine(QWidget* parent, QPalette::ColorRole role, int fromTwips, int toTwips, int atTwips) {
    auto* line = new QWidget(parent);
    line->setBackgroundRole(role);
    line->setAutoFillBackground(true);
    line->setGeometry(twipsToPixels(fromTwips), twipsToPixels(atTwips), twipsToPixels(toTwips - fromTwips), 1);
    return line;
}

QPushButton* createButton(QWidget* parent, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    // Outside a QDialog no button is a default; say so anyway, so that Enter never presses one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

frmOption::frmOption(SettingsHost& host)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      host_(host) {
    // Never the reason the program keeps running or ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("オプション"));
    setFixedSize(twipsToPixels(4680), twipsToPixels(3090));

    createControls();
    arrangeTabOrder();
    load();
    centreWhenFirstShown(*this);
}

void frmOption::createControls() {
    fraOption_[0] = new QGroupBox(QStringLiteral("起動時"), this);
    fraOption_[0]->setGeometry(rectFromTwips(120, 120, 4455, 1095));
    fraOption_[1] = new QGroupBox(QStringLiteral("編集"), this);
    fraOption_[1]->setGeometry(rectFromTwips(120, 1320, 4455, 735));

    // Box 0's caption ends in the halfwidth "｡", the others in the full-width "。".
    chkOption_[0] = new QCheckBox(QStringLiteral("編集設定を記憶する｡"), fraOption_[0]);
    placeInTwips(chkOption_[0], 240, 360, 2535, 180);
    chkOption_[1] = new QCheckBox(QStringLiteral("ウィンドウの大きさを記憶する。"), fraOption_[0]);
    placeInTwips(chkOption_[1], 240, 720, 4095, 180);
    chkOption_[2] = new QCheckBox(QStringLiteral("行を自動的につめる。"), fraOption_[1]);
    placeInTwips(chkOption_[2], 240, 360, 2535, 180);
    for (int i = 0; i < settingCount; ++i)
        connect(chkOption(i), &QCheckBox::clicked, this, [this, i] { chkOptionClick(i); });

    line_[0] = createLine(this, QPalette::Light, 120, 4560, 2620);
    line_[1] = createLine(this, QPalette::Shadow, 120, 4560, 2660);

    cmdOK_ = createButton(this, QStringLiteral("OK"));
    cmdCancel_ = createButton(this, QStringLiteral("キャンセル"));
    cmdApply_ = createButton(this, QStringLiteral("適用(&A)"));
    // The row of buttons keeps one height even when the captions' fonts need different ones.
    const int neededHeight =
        std::max({cmdOK_->sizeHint().height(), cmdCancel_->sizeHint().height(), cmdApply_->sizeHint().height()});
    placeInTwips(cmdOK_, 1440, 2760, 1000, 255, neededHeight);
    placeInTwips(cmdCancel_, 2520, 2760, 1000, 255, neededHeight);
    placeInTwips(cmdApply_, 3600, 2760, 1000, 255, neededHeight);
    connect(cmdOK_, &QPushButton::clicked, this, &frmOption::cmdOKClick);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmOption::cmdCancelClick);
    connect(cmdApply_, &QPushButton::clicked, this, &frmOption::cmdApplyClick);
}

// The frames take no focus; Tab runs box 0, box 1, OK, Cancel, Apply, then box 2.
void frmOption::arrangeTabOrder() {
    QWidget* const order[] = {chkOption_[0], chkOption_[1], cmdOK_, cmdCancel_, cmdApply_, chkOption_[2]};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    chkOption_[0]->setFocus();
}

void frmOption::load() {
    for (int i = 0; i < settingCount; ++i)
        chkOption(i)->setChecked(isOn(host_.setting(static_cast<Setting>(i))));
    cmdApply_->setEnabled(false);
}

// Apply is enabled exactly while a box differs from its setting. A clear box stands for "noload", so a
// setting such as "ok" differs from both states of its box.
void frmOption::chkOptionClick(int /*index*/) {
    cmdApply_->setEnabled(boxesDifferFromSettings());
}

void frmOption::cmdApplyClick() {
    for (int i = 0; i < settingCount; ++i)
        host_.setSetting(static_cast<Setting>(i), boxValue(i));
    cmdApply_->setEnabled(false);
}

void frmOption::cmdOKClick() {
    cmdApplyClick();
    close();
}

void frmOption::cmdCancelClick() {
    close();
}

// The close button unloads the dialog as Cancel does.
void frmOption::closeEvent(QCloseEvent* event) {
    event->accept();
    emit unloadRequested();
}

QString frmOption::boxValue(int index) const {
    return chkOption(index)->isChecked() ? onValue() : offValue();
}

bool frmOption::boxesDifferFromSettings() const {
    for (int i = 0; i < settingCount; ++i) {
        if (boxValue(i) != host_.setting(static_cast<Setting>(i)))
            return true;
    }
    return false;
}

} // namespace quorvel::settings
