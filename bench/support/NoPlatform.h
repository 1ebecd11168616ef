// A platform for benchmarks: no dialog is answered and nothing is shown, so only the program's own work is timed.
#pragma once

#include "platform/Platform.h"

namespace quorvel::bench {

class NoPlatform : public quorvel::Platform {
public:
    QString chooseOpenFile(const QString& /*initialPath*/, const QList<quorvel::FileFilter>& /*filters*/) override {
        return {};
    }
    QString chooseSaveFile(const QString& /*initialPath*/, const QList<quorvel::FileFilter>& /*filters*/) override {
        return {};
    }
    bool chooseColor(std::uint32_t /*initial*/, std::uint32_t& /*chosen*/) override { return false; }
    Answer askYesNoCancel(const QString& /*text*/, const QString& /*title*/) override { return Answer::Cancel; }
    Answer askYesNo(const QString& /*text*/, const QString& /*title*/) override { return Answer::No; }
    void showMessage(const QString& /*text*/, const QString& /*title*/) override {}
    void setStatusText(const QString& /*text*/) override {}
    QString statusText() const override { return {}; }
};

} // namespace quorvel::bench
