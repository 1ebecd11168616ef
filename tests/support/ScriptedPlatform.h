// A Platform for tests: every dialog and message box answers from a queue that the test fills, and every call
// is recorded so that the test can check what the user would have seen. An unscripted question fails the test.
#pragma once

#include "platform/Platform.h"

#include <QStringList>

#include <deque>
#include <optional>

namespace quorvel::test {

class ScriptedPlatform : public Platform {
public:
    struct Asked {
        QString kind; // "open", "save", "color", "yesnocancel", "yesno", "message"
        QString text; // the message text, or the dialog's initial path
        QString title;
    };

    // Scripted answers, taken in order.
    std::deque<QString> openAnswers;                       // "" = cancelled
    std::deque<QString> saveAnswers;                       // "" = cancelled
    std::deque<std::optional<std::uint32_t>> colorAnswers; // nullopt = cancelled
    std::deque<Answer> answers;                            // for askYesNoCancel and askYesNo

    QList<Asked> asked;
    QStringList statusTexts; // every status text set, in order
    QList<FileFilter> lastFilters;
    std::uint32_t lastColorInitial = 0;

    QString status() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }
    int count(const QString& kind) const;

    QString chooseOpenFile(const QString& initialPath, const QList<FileFilter>& filters) override;
    QString chooseSaveFile(const QString& initialPath, const QList<FileFilter>& filters) override;
    bool chooseColor(std::uint32_t initial, std::uint32_t& chosen) override;
    Answer askYesNoCancel(const QString& text, const QString& title) override;
    Answer askYesNo(const QString& text, const QString& title) override;
    void showMessage(const QString& text, const QString& title) override;
    void setStatusText(const QString& text) override;
    QString statusText() const override { return status(); }
};

} // namespace quorvel::test
