// The File menu's commands on the one document: New, Open, Save As, Save, the recent entries and Exit, the
// unsaved-changes prompt before anything that would drop the text, and the caption and status texts.
#pragma once

#include "engine/LongLines.h"
#include "fileio/TextFile.h"

#include <QString>

#include <cstddef>

namespace quorvel {
class CommonDialog;
class Platform;
} // namespace quorvel

namespace quorvel::documents {

class DocumentHost;
class RecentFiles;
struct RecoveryCopy;

// The file dialogs' filter, set at start and at every click on the File menu.
QString styleSheetFilter();

class DocumentCommands {
public:
    // What a File menu item does; None for an item without a command (a separator).
    enum class FileCommand { None, New, Open, SaveAs, Save, OpenRecent, Exit, ReopenShiftJis, ReopenUtf8 };

    DocumentCommands(DocumentHost& host, CommonDialog& dialog, Platform& platform, RecentFiles& recent);

    // A click on a File menu item: sets the filter, then runs `command`; `recent` is the entry (0 to 3) that
    // OpenRecent opens.
    void fileMenuClicked(FileCommand command, int recent = 0);

    void newDocument();
    void open();
    // Both return whether the text was saved (not when the dialog was cancelled, the write failed or UTF-8 was
    // declined).
    bool saveAs();
    bool save();
    // Opens recent entry `k` (0 to 3), the path it holds when picked, after the prompt.
    void openRecent(int k);
    // Opens the file at `path` after the prompt, as a recent entry does: a file dropped on the window. True
    // when it was opened.
    bool openPath(const QString& path);
    // Opens the file at `path` as a recent entry does, without the prompt: the file named on the command line,
    // opened before the window is first shown. What keeps it from opening goes to the status bar rather than a
    // message box, and the document stays empty. True when it was opened.
    bool openAtStart(const QString& path);
    void exit();
    // Opens the document's file again, read as `encoding` whatever its bytes suggest, after the prompt; the choice
    // is remembered for that file.
    void reopenAs(fileio::Encoding encoding);
    // Puts a recovered text back as a modified document of its file (compared with what the file holds now).
    void restore(const RecoveryCopy& copy);

    // Asks whether to save a modified document. True: go on. False: stop, because the user cancelled, or
    // answered Yes and then the text was not saved (save dialog cancelled, write failed, UTF-8 declined).
    bool ConfirmUnsavedChanges();
    // Write the text box's text to / read it from the file named by the dialog's file name; nothing happens
    // when that is "". True when the file was written / read.
    bool SaveStyleSheet();
    bool OpenStyleSheet();

    // The close handling's first step: the prompt. True when the window may close, false when the close must
    // be cancelled (the remaining close steps run either way).
    bool queryClose();

    QString FileName() const { return fileName_; }
    QString SavedText() const { return savedText_; }
    fileio::Encoding encoding() const { return encoding_; }
    fileio::LineStyle lineStyle() const { return lineStyle_; }
    bool isModified() const;
    // Shown read-only: the text has a line too long for the text box to edit.
    bool isReadOnly() const { return readOnly_; }
    // A file is being read (a large one on a thread of its own, while the window keeps painting).
    bool isOpening() const { return opening_; }

    // Shown with syntax colours; false for a text too large to colour.
    bool isColoured() const { return coloured_; }

    // A line longer than this many characters is too long to edit.
    static constexpr std::size_t longLine = css::tooLongLine;
    // From this many characters on a text is shown without colours: they would cost the text box several times
    // the memory of the text itself. A test may lower it for the document commands it makes.
    static constexpr qsizetype largeText = qsizetype(4) * 1024 * 1024;
    qsizetype largeTextSize() const { return largeTextSize_; }
    void setLargeTextSize(qsizetype characters) { largeTextSize_ = characters; }

private:
    bool chooseSaveEncoding(const QString& text, fileio::Encoding* encoding);
    // Where a failure to open is told: in a message box, or (at start) in the status bar.
    enum class FailureReport { MessageBox, StatusBar };
    bool openFile(const QString& path, const fileio::EncodingChoice& choice, const QString& statusText,
                  FailureReport report = FailureReport::MessageBox);
    bool askToEscapeUnholdable(const QString& path, const QString& text);
    QString openFailureText(const QString& path, const fileio::ReadResult& file,
                            const fileio::EncodingChoice& choice) const;
    bool askToFormat(std::size_t longest);
    void putText(const QString& text);
    void showFailure(const QString& message, const QString& reason);
    void nameDocument(const QString& path, const QString& statusText);

    DocumentHost& host_;
    CommonDialog& dialog_;
    Platform& platform_;
    RecentFiles& recent_;

    QString fileName_;
    QString savedText_;
    fileio::Encoding encoding_ = fileio::Encoding::Cp932;
    fileio::LineStyle lineStyle_ = fileio::LineStyle::CrLf;
    bool readOnly_ = false;
    bool coloured_ = true;
    bool opening_ = false;
    qsizetype largeTextSize_ = largeText;
};

} // namespace quorvel::documents
