// The one options dialog of the program. The Tool menu calls show(); the main window's close handling calls
// unload(). Between an unload and the next show() there is no dialog, so every opening after an unload loads
// the boxes anew from the current settings.
#pragma once

#include "settings/SettingsHost.h"
#include "ui/settings/frmOption.h"

#include <QPointer>

namespace quorvel::settings {

class OptionDialogHolder {
public:
    explicit OptionDialogHolder(SettingsHost& host);
    ~OptionDialogHolder();

    OptionDialogHolder(const OptionDialogHolder&) = delete;
    OptionDialogHolder& operator=(const OptionDialogHolder&) = delete;

    // Creates, loads and shows the dialog, or raises and activates the one already open with its boxes as
    // they are.
    void show();

    // Closes the dialog if one is open, dropping box changes that were not applied. The window is hidden at
    // once and destroyed when control returns to the event loop, so unload() is safe from any handler.
    void unload();

    // The open dialog, or nullptr.
    frmOption* dialog() const { return dialog_; }

private:
    SettingsHost& host_;
    QPointer<frmOption> dialog_;
};

} // namespace quorvel::settings
