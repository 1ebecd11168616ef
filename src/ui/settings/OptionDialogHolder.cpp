#include "ui/settings/OptionDialogHolder.h"

#include "ui/settings/frmOption.h"

#include <utility>

namespace quorvel::settings {

OptionDialogHolder::OptionDialogHolder(SettingsHost& host) : m_host(host) {}

OptionDialogHolder::~OptionDialogHolder() {
    delete m_dialog.data();
}

void OptionDialogHolder::show() {
    if (!m_dialog) {
        m_dialog = new frmOption(m_host);
        QObject::connect(m_dialog, &frmOption::unloadRequested, m_dialog, [this] { unload(); });
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void OptionDialogHolder::unload() {
    frmOption* const closing = std::exchange(m_dialog, nullptr);
    if (!closing)
        return;
    // The dialog may be the one asking (from its own button or close event), so it must outlive this call.
    closing->disconnect();
    closing->hide();
    closing->deleteLater();
}

} // namespace quorvel::settings
