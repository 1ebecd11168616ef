// The options dialog: three check boxes for the main window's settings, with OK, Cancel and Apply.
//
// A window of its own without an owner, modeless, so the main window stays usable while it is open. It is not
// a QDialog: Enter and Esc trigger no button. It keeps nothing but its boxes and the enabled state of Apply;
// the settings themselves live in the host. OK, Cancel and the close button ask for the dialog to be unloaded
// through unloadRequested(); OptionDialogHolder does the unloading.
#pragma once

#include "settings/SettingsHost.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace quorvel::settings {

class frmOption : public QWidget {
    Q_OBJECT

public:
    // Builds the dialog and runs its Load: the boxes from the host's settings, Apply disabled.
    explicit frmOption(SettingsHost& host);

    QCheckBox* chkOption(int index) const { return chkOption_.at(static_cast<std::size_t>(index)); }
    QGroupBox* fraOption(int index) const { return fraOption_.at(static_cast<std::size_t>(index)); }
    QWidget* line(int index) const { return line_.at(static_cast<std::size_t>(index)); }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdApply() const { return cmdApply_; }

signals:
    void unloadRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void arrangeTabOrder();

    void load();
    void chkOptionClick(int index);
    void cmdApplyClick();
    void cmdOKClick();
    void cmdCancelClick();

    QString boxValue(int index) const;
    bool boxesDifferFromSettings() const;

    SettingsHost& host_;
    std::array<QGroupBox*, 2> fraOption_{};
    std::array<QCheckBox*, settingCount> chkOption_{};
    std::array<QWidget*, 2> line_{};
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
};

} // namespace quorvel::settings
