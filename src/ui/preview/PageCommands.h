// The View menu's page commands (a page of the user's to preview, or the sample page) and the preview's hold
// on which document it shows: the page chosen for a document follows it when it is saved under a new name and
// comes back when it is opened again.
#pragma once

#include "ui/preview/PreviewPages.h"

#include <QString>

namespace quorvel {
class Platform;
}

namespace quorvel::ui {

class Preview;

class PageCommands {
public:
    PageCommands(Platform& platform, settings::StateStore& state, Preview& preview);

    // The text box has taken a new document (New, Open); the document's file follows with the next call of
    // followDocument.
    void documentReplaced() { replaced_ = true; }
    // The document's file as it stands now ("" for none); the preview shows its page from the next refresh.
    void followDocument(const QString& documentPath);

    // Asks for an HTML file and makes it the document's page. False when the user cancelled: nothing changed.
    bool choosePage();
    // Goes back to the sample page.
    void showSamplePage();

    static QString chosenText(const QString& page); // "プレビューするページを設定しました。　[page]"
    static QString sampleText();                    // "サンプルページをプレビューします。"
    static QString cannotKeepText();                // State.ini could not be written

private:
    void reportKept(bool kept, const QString& done);

    Platform& platform_;
    Preview& preview_;
    PreviewPages pages_;
    QString document_;
    bool replaced_ = false;
};

} // namespace quorvel::ui
