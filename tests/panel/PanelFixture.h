// The real widgets of the editor panel in one window, their wrappers, and the panel controller on a scripted
// platform, with helpers that act as the user does: choose from a list, type into a box.
#pragma once

#include "ScriptedPlatform.h"
#include "panel/PanelController.h"
#include "platform/CommonDialog.h"
#include "settings/SettingsHost.h"
#include "ui/controls/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace quorvel::test {

class PanelFixture {
public:
    PanelFixture();

    // Opens the box's list and chooses the item with exactly this text, as with the keyboard in the popup.
    void choose(QComboBox* box, const QString& item);
    // Gives the box the focus, selects its whole text and types `keys` one by one.
    void type(QComboBox* box, const QString& keys);
    // Puts a whole document into the text box, as New or Open do.
    void load(const QString& document) { text.replaceAll(document); }

    QWidget window;
    QComboBox* selectorBox;
    QComboBox* propertyBox;
    QComboBox* valueBox;
    QComboBox* unitBox;
    QLabel* selectorLabel;
    QLabel* propertyLabel;
    QLabel* valueLabel;
    QPushButton* colorButton;
    QPushButton* okButton;
    QPlainTextEdit* textEdit;

    ui::ComboBox selector;
    ui::ComboBox property;
    ui::ComboBox value;
    ui::ComboBox unit;
    ui::Label selectorInfo;
    ui::Label propertyInfo;
    ui::Label valueInfo;
    ui::Button color;
    ui::Button ok;
    ui::TextBox text;

    ScriptedPlatform platform;
    CommonDialog dialog{platform};
    QString collapseSetting; // Setting_ErazeDoubleNL
    std::unique_ptr<panel::PanelController> panel;
};

} // namespace quorvel::test
