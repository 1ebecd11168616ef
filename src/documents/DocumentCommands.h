// The File menu's commands on the one document: New, Open, Save As, Save, the recent entries and Exit, the
// unsaved-changes prompt before anything that would drop the text, and the caption and status texts.
#pragma once

#include "fileio/TextFile.h"

#include <QString>

namespace quorvel {
class CommonDialog;
class Platform;
} // namespace quorvel

namespace quorvel::documents {

class DocumentHost;
class RecentFiles;

// The file dialogs' filter, set at start and at every click on the File menu.
QString styleSheetFilter();

class DocumentCommands {
public:
    // The File menu's items, by index.
    enum Item {
        NewItem = 0,
        OpenItem = 1,
        SaveAsItem = 3,
        SaveItem = 4,
        FirstRecentItem = 6,
        LastRecentItem = 9,
        ExitItem = 11,
    };

    DocumentCommands(DocumentHost& host, CommonDialog& dialog, Platform& platform, RecentFiles& recent);

    // A click on File menu item `item` (separators included): sets the filter, then runs the item's command.
    void fileMenuClicked(int item);

    void newDocument();
    void open();
    void saveAs();
    void save();
    // Opens recent entry `k` (0 to 3), the path it holds when picked, after the prompt.
    void openRecent(int k);
    void exit();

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

private:
    bool chooseSaveEncoding(const QString& text, fileio::Encoding* encoding);
    void showFailure(const QString& message, const QString& reason);

    DocumentHost& host_;
    CommonDialog& dialog_;
    Platform& platform_;
    RecentFiles& recent_;

    QString fileName_;
    QString savedText_;
    fileio::Encoding encoding_ = fileio::Encoding::Cp932;
    fileio::LineStyle lineStyle_ = fileio::LineStyle::CrLf;
};

} // namespace quorvel::documents
