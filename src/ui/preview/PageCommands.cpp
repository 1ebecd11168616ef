/*
 * Carries the choice of page between the stored choices, the preview and the status bar. The two
 * commands store a choice for the current document, hand it to the preview and report whether it
 * was kept. followDocument looks the choice up again when the document's path is announced, and
 * documentReplaced, called before it, makes it treat the path as another document's rather than a
 * new name for the same one.
 */
#include "ui/preview/PageCommands.h"

#include "platform/Platform.h"
#include "ui/preview/Preview.h"

#include <QFileInfo>

namespace quorvel::ui {

PageCommands::PageCommands(Platform& platform, settings::StateStore& state, Preview& preview)
    : platform_(platform), preview_(preview), pages_(state) {}

void PageCommands::followDocument(const QString& documentPath) {
    if (replaced_) {
        // A new document without a file would otherwise inherit the choice held in memory for the
        // last one.
        if (documentPath.isEmpty())
            pages_.forgetUnsaved();
    } else if (documentPath != document_ && !pages_.documentMoved(document_, documentPath)) {
        // Appended to the status text, so the message already there stays readable.
        platform_.setStatusText(platform_.statusText() + QStringLiteral("　") + cannotKeepText());
    }
    // Spent after one call: the next change of path counts as a move again and takes the choice
    // along.
    replaced_ = false;
    document_ = documentPath;
    preview_.setDocumentFile(documentPath);
    preview_.setPage(pages_.pageFor(documentPath));
}

bool PageCommands::choosePage() {
    const QString current = preview_.page();
    // The dialog starts at the current page, else in the document's folder, else with no
    // suggestion.
    const QString start = !current.isEmpty()     ? current
                          : !document_.isEmpty() ? QFileInfo(document_).absolutePath() + QStringLiteral("/")
                                                 : QString();
    const QString page = platform_.chooseOpenFile(
        start, {{QStringLiteral("HTML ファイル(*.html;*.htm)"), QStringLiteral("*.html *.htm")},
                {QStringLiteral("全てのファイル(*.*)"), QStringLiteral("*")}});
    if (page.isEmpty())
        return false;
    // The page is shown even when the choice could not be written; only the message differs.
    const bool kept = pages_.choose(document_, page);
    preview_.setPage(page);
    reportKept(kept, chosenText(QFileInfo(page).absoluteFilePath()));
    return true;
}

void PageCommands::showSamplePage() {
    const bool kept = pages_.choose(document_, QString());
    preview_.setPage(QString());
    reportKept(kept, sampleText());
}

void PageCommands::reportKept(bool kept, const QString& done) {
    platform_.setStatusText(kept ? done : done + QStringLiteral("　") + cannotKeepText());
}

QString PageCommands::chosenText(const QString& page) {
    return QStringLiteral("プレビューするページを設定しました。　[") + page + QStringLiteral("]");
}

QString PageCommands::sampleText() {
    return QStringLiteral("サンプルページをプレビューします。");
}

QString PageCommands::cannotKeepText() {
    return QStringLiteral("ページの選択を保存できません。（State.ini を書き込めません）");
}

} // namespace quorvel::ui
