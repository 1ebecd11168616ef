/*
 * Runs a refresh in a fixed order: write temp.css, prepare the pane with link folder and ready
 * script, then navigate. The setters only store paths, which the next refresh uses. The end of the
 * load comes back through pageLoaded, which announces the text and, for a page of the user's, asks
 * whether it reaches the document only by import. Without a pane, refresh does no more than write
 * the file.
 */
#include "ui/preview/Preview.h"

#include "ui/preview/PageScripts.h"
#include "ui/preview/PreviewPane.h"
#include "ui/preview/TempCss.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace quorvel::ui {

namespace {

QString absolutePath(const QString& path) {
    // Empty has to stay empty, as it stands for "no file" in the tests below.
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

} // namespace

Preview::Preview(QString folder, PreviewPane* pane) : folder_(std::move(folder)), pane_(pane) {
    if (!pane_)
        return;
    connect(pane_, &PreviewPane::loadFinished, this, &Preview::pageLoaded);
    connect(pane_, &PreviewPane::unavailable, this,
            [this] { pane_->showReason(cannotShowText() + QStringLiteral("（Web 表示の部品を読み込めません）")); });
}

void Preview::setDocumentFile(const QString& path) {
    const QString absolute = absolutePath(path);
    if (absolute == documentFile_)
        return;
    documentFile_ = absolute;
    // Another document may earn the notice again; the same path set twice does not.
    shownAsSavedSaid_ = false;
}

void Preview::setPage(const QString& htmlPath) {
    const QString absolute = absolutePath(htmlPath);
    if (absolute == page_)
        return;
    page_ = absolute;
    shownAsSavedSaid_ = false;
}

bool Preview::refresh(const QString& text, fileio::Encoding documentEncoding) {
    // The last outcome is moved aside before it is overwritten: of two failures in a row, only the
    // first is new to failureIsNew.
    failedBefore_ = lastWriteFailed_;
    const QUrl documentUrl = documentFile_.isEmpty() ? QUrl() : QUrl::fromLocalFile(documentFile_);
    lastWriteFailed_ = !writeTempCss(folder_, text, documentEncoding, documentUrl);
    if (lastWriteFailed_) {
        // Before any page was shown there is nothing to keep: the pane says why it stays empty.
        if (pane_ && !navigated_)
            pane_->showReason(cannotShowText() + QStringLiteral("（temp.css を書き込めません）"));
        // Nothing of the pane's page, script or text has been touched yet, so the page shown stays
        // consistent.
        return false;
    }
    if (!pane_)
        return true;
    navigated_ = true;
    // Without an engine the reason has to stay, as it explains the empty pane.
    if (pane_->isAvailable())
        pane_->showReason(QString());
    shownText_ = text;
    const bool ownPage = !page_.isEmpty();
    // Set before navigate so that they hold for this load; the sample page gets empty values,
    // which clear those of an earlier page.
    pane_->setLinkFolder(ownPage ? QUrl::fromLocalFile(QFileInfo(page_).absolutePath()) : QUrl());
    pane_->setReadyScript(
        ownPage && !documentFile_.isEmpty() ? pageScripts::pointLinksAt(documentFile_, tempCssAddress()) : QString());
    pane_->navigate(pagePath());
    return true;
}

// The page keeps what it loaded at an address for as long as it lives, so each load names temp.css anew.
QString Preview::tempCssAddress() {
    QUrl address = QUrl::fromLocalFile(tempCssPath(folder_));
    // The first address ends in "?1", the next in "?2"; the query leaves the file named unchanged.
    address.setQuery(QString::number(++loads_));
    return address.toString(QUrl::FullyEncoded);
}

void Preview::pageLoaded(bool ok) {
    if (!ok)
        return;
    emit pageShown(shownText_);
    if (page_.isEmpty() || documentFile_.isEmpty() || shownAsSavedSaid_)
        return;
    pane_->runScript(pageScripts::reachedOnlyByImport(documentFile_), [this](const QVariant& reached) {
        // The answer comes later, and an earlier load's answer may have raised the notice
        // meanwhile, hence the second test of the flag.
        if (!reached.toBool() || shownAsSavedSaid_)
            return;
        shownAsSavedSaid_ = true;
        emit notice(shownAsSavedText());
    });
}

QString Preview::statusText(const QString& commandStatus) const {
    QStringList parts;
    if (!commandStatus.isEmpty())
        parts << commandStatus;
    // A hidden pane's missing engine is no news to the user, so it is left out.
    if (pane_ && pane_->isVisible() && !pane_->isAvailable())
        parts << cannotShowText();
    if (lastWriteFailed_)
        parts << cannotUpdateText();
    return parts.join(QStringLiteral("　"));
}

QString Preview::pagePath() const {
    return page_.isEmpty() ? QDir(folder_).filePath(QStringLiteral("temp.htm")) : page_;
}

QString Preview::cannotUpdateText() {
    return QStringLiteral("プレビューを更新できません。（temp.css を書き込めません）");
}

QString Preview::cannotShowText() {
    return QStringLiteral("プレビューを表示できません。");
}

QString Preview::shownAsSavedText() {
    return QStringLiteral(
        "このページは編集中のスタイルシートを @import で読み込んでいるため、保存した内容を表示しています。");
}

} // namespace quorvel::ui
