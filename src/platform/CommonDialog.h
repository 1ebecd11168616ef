// The common dialog as the program uses it: one filter and one file name shared by the open and the save dialog,
// and the colour chooser with the colour last confirmed.
#pragma once

#include "Platform.h"

#include <optional>

namespace quorvel {

class CommonDialog {
public:
    explicit CommonDialog(Platform& platform) : platform_(platform) {}

    // "label|pattern|label|pattern…"; "*.*" stands for every file, so files without a dot show too.
    void setFilter(const QString& filter);
    QList<FileFilter> filters() const { return filters_; }

    // One value for both file dialogs. A confirmed dialog leaves the chosen path in it, a cancelled one "".
    QString fileName() const { return fileName_; }
    void setFileName(const QString& path) { fileName_ = path; }

    void showOpen();
    void showSave();

    // Opens the colour chooser with `initial` (or with the colour last confirmed when `initial` is empty).
    // Returns true when the user confirmed; color() is then the chosen colour.
    bool showColor(std::optional<std::uint32_t> initial = std::nullopt);
    std::uint32_t color() const { return color_; }

private:
    Platform& platform_;
    QList<FileFilter> filters_;
    QString fileName_;
    std::uint32_t color_ = 0; // black until a colour is confirmed
};

} // namespace quorvel
