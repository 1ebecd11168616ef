/*
 * Keeps the filter list, one path and one colour between the platform's modal dialogs, so a dialog
 * opens with what the previous one left unless the caller sets it anew.
 */
#include "CommonDialog.h"

#include <QStringList>

namespace quorvel {

void CommonDialog::setFilter(const QString& filter) {
    filters_.clear();
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in pairs, so a label without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        filters_.append({parts[i], pattern});
    }
}

void CommonDialog::showOpen() {
    fileName_ = platform_.chooseOpenFile(fileName_, filters_);
}

void CommonDialog::showSave() {
    fileName_ = platform_.chooseSaveFile(fileName_, filters_);
}

bool CommonDialog::showColor(std::optional<std::uint32_t> initial) {
    std::uint32_t chosen = color_;
    if (!platform_.chooseColor(initial.value_or(color_), chosen))
        return false;
    color_ = chosen;
    return true;
}

} // namespace quorvel
