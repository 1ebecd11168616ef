#include "ui/settings/frmOption.h"

#include "ui/platform/WindowPlacement.h"

#include "settings/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <iterator>

namespace quorvel::settings {

namespace {

const QString on = QStringLiteral("load");
const QString off = QStringLiteral("noload");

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
      m_host(host) {
    // Never the reason the program keeps running or ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("オプション"));
    setFixedSize(twipsToPixels(4680), twipsToPixels(3090));

    createControls();
    arrangeTabOrder();
    load();
}

void frmOption::createControls() {
    m_fraOption[0] = new QGroupBox(QStringLiteral("起動時"), this);
    m_fraOption[0]->setGeometry(rectFromTwips(120, 120, 4455, 1095));
    m_fraOption[1] = new QGroupBox(QStringLiteral("編集"), this);
    m_fraOption[1]->setGeometry(rectFromTwips(120, 1320, 4455, 735));

    // Box 0's caption ends in the halfwidth "｡", the others in the full-width "。".
    m_chkOption[0] = new QCheckBox(QStringLiteral("編集設定を記憶する｡"), m_fraOption[0]);
    placeInTwips(m_chkOption[0], 240, 360, 2535, 180);
    m_chkOption[1] = new QCheckBox(QStringLiteral("ウィンドウの大きさを記憶する。"), m_fraOption[0]);
    placeInTwips(m_chkOption[1], 240, 720, 4095, 180);
    m_chkOption[2] = new QCheckBox(QStringLiteral("行を自動的につめる。"), m_fraOption[1]);
    placeInTwips(m_chkOption[2], 240, 360, 2535, 180);
    for (int i = 0; i < settingCount; ++i)
        connect(chkOption(i), &QCheckBox::clicked, this, [this, i] { chkOptionClick(i); });

    m_line[0] = createLine(this, QPalette::Light, 120, 4560, 2620);
    m_line[1] = createLine(this, QPalette::Shadow, 120, 4560, 2660);

    m_cmdOK = createButton(this, QStringLiteral("OK"));
    m_cmdCancel = createButton(this, QStringLiteral("キャンセル"));
    m_cmdApply = createButton(this, QStringLiteral("適用(&A)"));
    // The row of buttons keeps one height even when the captions' fonts need different ones.
    const int neededHeight =
        std::max({m_cmdOK->sizeHint().height(), m_cmdCancel->sizeHint().height(), m_cmdApply->sizeHint().height()});
    placeInTwips(m_cmdOK, 1440, 2760, 1000, 255, neededHeight);
    placeInTwips(m_cmdCancel, 2520, 2760, 1000, 255, neededHeight);
    placeInTwips(m_cmdApply, 3600, 2760, 1000, 255, neededHeight);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmOption::cmdOKClick);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmOption::cmdCancelClick);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmOption::cmdApplyClick);
}

// The frames take no focus; Tab runs box 0, box 1, OK, Cancel, Apply, then box 2.
void frmOption::arrangeTabOrder() {
    QWidget* const order[] = {m_chkOption[0], m_chkOption[1], m_cmdOK, m_cmdCancel, m_cmdApply, m_chkOption[2]};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    m_chkOption[0]->setFocus();
}

// Centred once, when first shown: only then does the window know the frame the desktop puts around it.
void frmOption::showEvent(QShowEvent* event) {
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        quorvel::centreOnScreen(*this);
    }
    QWidget::showEvent(event);
}

void frmOption::load() {
    for (int i = 0; i < settingCount; ++i)
        chkOption(i)->setChecked(m_host.setting(static_cast<Setting>(i)) == on);
    m_cmdApply->setEnabled(false);
}

// Apply is enabled exactly while a box differs from its setting. A clear box stands for "noload", so a
// setting such as "ok" differs from both states of its box.
void frmOption::chkOptionClick(int /*index*/) {
    m_cmdApply->setEnabled(boxesDifferFromSettings());
}

void frmOption::cmdApplyClick() {
    for (int i = 0; i < settingCount; ++i)
        m_host.setSetting(static_cast<Setting>(i), boxValue(i));
    m_cmdApply->setEnabled(false);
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
    return chkOption(index)->isChecked() ? on : off;
}

bool frmOption::boxesDifferFromSettings() const {
    for (int i = 0; i < settingCount; ++i) {
        if (boxValue(i) != m_host.setting(static_cast<Setting>(i)))
            return true;
    }
    return false;
}

} // namespace quorvel::settings
