// Everything the program asks of the desktop besides its own widgets: the file and colour dialogs, the message
// boxes and the status bar's text. The program runs on QtPlatform; tests run on ScriptedPlatform, which answers
// from a script and records what was asked.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace quorvel {

struct FileFilter {
    QString label;   // shown to the user, e.g. "スタイルシート(*.css)"
    QString pattern; // what it matches, e.g. "*.css"; "*" for every file
};

class Platform {
public:
    virtual ~Platform() = default;

    // Modal file dialogs, opened with `initialPath` filled in and the first filter chosen.
    // They return the chosen full path, or "" when the user cancelled.
    virtual QString chooseOpenFile(const QString& initialPath, const QList<FileFilter>& filters) = 0;
    virtual QString chooseSaveFile(const QString& initialPath, const QList<FileFilter>& filters) = 0;

    // Modal colour chooser. Colours are numbers with red in bits 0-7, green in 8-15, blue in 16-23 and the
    // transparency in 24-31 (0 opaque, 255 fully transparent), so that opaque colours are the plain numbers.
    // Returns false when the user cancelled; `chosen` is then left as it was.
    virtual bool chooseColor(std::uint32_t initial, std::uint32_t& chosen) = 0;

    enum class Answer { Yes, No, Cancel };
    // Message boxes: no icon; a CR LF in `text` breaks the line.
    // Yes, No and Cancel; Yes is the default; Esc and the close button answer Cancel.
    virtual Answer askYesNoCancel(const QString& text, const QString& title) = 0;
    // Yes and No; Yes is the default; Esc and the close button answer No.
    virtual Answer askYesNo(const QString& text, const QString& title) = 0;
    // OK only.
    virtual void showMessage(const QString& text, const QString& title) = 0;

    // The status bar's one text, shown until the next call. Reading it back lets a later step add to what the
    // command before it reported.
    virtual void setStatusText(const QString& text) = 0;
    virtual QString statusText() const = 0;
};

} // namespace quorvel
