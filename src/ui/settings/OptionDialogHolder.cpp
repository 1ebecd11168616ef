#include "ui/settings/OptionDialogHolder.h"

#include "ui/settings/frmOption.h"

#include <utility>

namespace quorvel::settings {

OptionDialogHolder::OptionDialogHolder(SettingsHost& host) : host_(host) {}

OptionDialogHolder::~OptionDialogHolder() {
    delete dialog_.data();
}

void OptionDialogHolder::show() {
    if (!dialog_) {
        dialog_ = new frmOption(host_);
        QObject::connect(dialog_, &frmOption::unloadRequested, dialog_, [this] { unload(); });
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void OptionDialogHolder::unload() {
    frmOption* const closing = std::exchange(dialog_, nullptr);
    if (!closing)
        return;
    // The dialog may be the one asking (from its own button or close event), so it must outlive this call.
    closing->disconnect();
    closing->hide();
    closing->deleteLater();
}

} // namespace quorvel::settings
