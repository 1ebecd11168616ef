// What the document commands need from the main window: its text box, its caption, word of an opened file and
// closing it.
#pragma once

#include "fileio/Encoding.h"

#include <QString>

#include <optional>

namespace quorvel::documents {

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // The text box's text, lines ending with CR LF.
    virtual QString text() const = 0;
    // Puts a new document into the text box: the whole text replaced, the undo history cleared. The text box's
    // change handling runs inside this call, as for any change of the text. A very large text goes in a piece at a
    // time, the window's event loop turning in between without the keyboard and the mouse.
    virtual void replaceText(const QString& text) = 0;
    virtual void setCaption(const QString& caption) = 0;
    // A file was opened into the text box and named in the caption and the status bar (the window shows it in
    // the preview).
    virtual void documentOpened() = 0;
    // Closes the window through its ordinary close handling (which may cancel).
    virtual void closeWindow() = 0;

    // The encoding the user last chose for the file at `path`, none when they never chose one; and keeping a new
    // choice. A window that keeps nothing needs neither.
    virtual std::optional<fileio::Encoding> rememberedEncoding(const QString& /*path*/) const { return std::nullopt; }
    virtual void rememberEncoding(const QString& /*path*/, fileio::Encoding /*encoding*/) {}

    // How the next text is shown: read-only with its lines wrapped, for a line too long to edit; without syntax
    // colours, for a text too large to colour. Called before replaceText, which applies it while the text box is
    // empty, so that the text box lays the new text out once.
    struct TextView {
        bool readOnly = false;
        bool coloured = true;
    };
    virtual void setTextView(TextView /*view*/) {}
};

} // namespace quorvel::documents
