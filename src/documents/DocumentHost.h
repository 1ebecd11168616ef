// What the document commands need from the main window: its text box, its caption, word of an opened file and
// closing it.
#pragma once

#include <QString>

namespace quorvel::documents {

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // The text box's text, lines ending with CR LF.
    virtual QString text() const = 0;
    // Puts a new document into the text box: the whole text replaced, the undo history cleared. The text box's
    // change handling runs inside this call, as for any change of the text.
    virtual void replaceText(const QString& text) = 0;
    virtual void setCaption(const QString& caption) = 0;
    // A file was opened into the text box and named in the caption and the status bar (the window shows it in
    // the preview).
    virtual void documentOpened() = 0;
    // Closes the window through its ordinary close handling (which may cancel).
    virtual void closeWindow() = 0;
};

} // namespace quorvel::documents
