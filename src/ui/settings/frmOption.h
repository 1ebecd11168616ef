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

    QCheckBox* chkOption(int index) const { return m_chkOption.at(static_cast<std::size_t>(index)); }
    QGroupBox* fraOption(int index) const { return m_fraOption.at(static_cast<std::size_t>(index)); }
    QWidget* line(int index) const { return m_line.at(static_cast<std::size_t>(index)); }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdApply() const { return m_cmdApply; }

signals:
    void unloadRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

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

    SettingsHost& m_host;
    std::array<QGroupBox*, 2> m_fraOption{};
    std::array<QCheckBox*, settingCount> m_chkOption{};
    std::array<QWidget*, 2> m_line{};
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdApply = nullptr;
    bool m_placed = false;
};

} // namespace quorvel::settings
