#include "DocumentCommands.h"

#include "DocumentHost.h"
#include "RecentFiles.h"
#include "platform/CommonDialog.h"
#include "platform/Platform.h"

namespace quorvel::documents {

using namespace fileio;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString programTitle() {
    return QStringLiteral("Quorvel 2");
}
QString captionFor(const QString& path) {
    return programTitle() + QStringLiteral(" - [") + path + QLatin1Char(']');
}

// The text box's text from the lines of a file: every line followed by CR LF.
QString documentText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text;
}

// The file's text from the text box's: line ends in the document's style, and one line end at the end unless
// the text already has one, so that a save and an open give the text back as it was.
QString fileText(const QString& text, LineStyle style) {
    const QString lineEnd = style == LineStyle::Lf ? QStringLiteral("\n") : kCrLf;
    QString result;
    result.reserve(text.size() + 2);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
            result += lineEnd;
        } else if (c == u'\n') {
            result += lineEnd;
        } else {
            result += c;
        }
    }
    if (!text.endsWith(u'\r') && !text.endsWith(u'\n'))
        result += lineEnd;
    return result;
}

} // namespace

QString styleSheetFilter() {
    return QStringLiteral("スタイルシート(*.css)|*.css|全てのファイル(*.*)|*.*");
}

DocumentCommands::DocumentCommands(DocumentHost& host, CommonDialog& dialog, Platform& platform, RecentFiles& recent)
    : host_(host), dialog_(dialog), platform_(platform), recent_(recent) {}

bool DocumentCommands::isModified() const {
    return host_.text() != savedText_;
}

void DocumentCommands::fileMenuClicked(FileCommand command, int recent) {
    dialog_.setFilter(styleSheetFilter());
    switch (command) {
    case FileCommand::None:
        break;
    case FileCommand::New:
        newDocument();
        break;
    case FileCommand::Open:
        open();
        break;
    case FileCommand::SaveAs:
        saveAs();
        break;
    case FileCommand::Save:
        save();
        break;
    case FileCommand::OpenRecent:
        openRecent(recent);
        break;
    case FileCommand::Exit:
        exit();
        break;
    }
}

void DocumentCommands::newDocument() {
    if (!ConfirmUnsavedChanges())
        return;
    host_.setCaption(programTitle());
    platform_.setStatusText(QStringLiteral("新規作成しました。"));
    fileName_.clear();
    savedText_.clear();
    encoding_ = Encoding::Cp932;
    lineStyle_ = LineStyle::CrLf;
    host_.replaceText(QString());
}

void DocumentCommands::open() {
    if (!ConfirmUnsavedChanges())
        return;
    dialog_.showOpen();
    OpenStyleSheet();
}

bool DocumentCommands::saveAs() {
    dialog_.showSave();
    return SaveStyleSheet();
}

bool DocumentCommands::save() {
    if (fileName_.isEmpty())
        return saveAs();
    dialog_.setFileName(fileName_);
    return SaveStyleSheet();
}

void DocumentCommands::openRecent(int k) {
    // Taken before the prompt: a save made there reorders the list.
    const QString path = recent_.entry(k);
    if (!ConfirmUnsavedChanges())
        return;
    dialog_.setFileName(path);
    OpenStyleSheet();
}

void DocumentCommands::exit() {
    host_.closeWindow();
}

bool DocumentCommands::queryClose() {
    return ConfirmUnsavedChanges();
}

bool DocumentCommands::ConfirmUnsavedChanges() {
    if (!isModified())
        return true;
    switch (platform_.askYesNoCancel(QStringLiteral("スタイルシートは保存されていません。保存しますか？"),
                                     QStringLiteral("ファイルの保存"))) {
    case Platform::Answer::Yes:
        // Going on without the text saved would drop it.
        return saveAs();
    case Platform::Answer::No:
        return true;
    case Platform::Answer::Cancel:
        break;
    }
    return false;
}

bool DocumentCommands::SaveStyleSheet() {
    const QString path = dialog_.fileName();
    if (path.isEmpty())
        return false;
    const QString text = host_.text();
    Encoding encoding = encoding_;
    if (!chooseSaveEncoding(text, &encoding))
        return false;

    QString reason;
    if (!writeWholeFile(path, encodeText(fileText(text, lineStyle_), encoding), &reason)) {
        showFailure(QStringLiteral("「%1」に保存できません。").arg(path), reason);
        return false;
    }
    savedText_ = text;
    encoding_ = encoding;
    nameDocument(path, QStringLiteral("保存しました。"));
    return true;
}

bool DocumentCommands::OpenStyleSheet() {
    const QString path = dialog_.fileName();
    if (path.isEmpty())
        return false;
    const ReadResult file = readTextFile(path);
    if (!file.ok) {
        if (file.undecodable)
            showFailure(QStringLiteral("「%1」は Shift_JIS でも UTF-8 でもないため開けません。").arg(path), QString());
        else
            showFailure(QStringLiteral("「%1」を開けません。").arg(path), file.reason);
        return false;
    }
    host_.replaceText(documentText(file.lines));
    savedText_ = host_.text();
    encoding_ = file.encoding;
    lineStyle_ = file.lfOnly ? LineStyle::Lf : LineStyle::CrLf;
    nameDocument(path, QStringLiteral("読み込みました。"));
    host_.documentOpened();
    return true;
}

// A code page 932 document with characters that code page 932 cannot hold is saved as UTF-8 only when the user
// agrees; false: nothing is to be written.
bool DocumentCommands::chooseSaveEncoding(const QString& text, Encoding* encoding) {
    if (*encoding != Encoding::Cp932 || fitsCp932(text))
        return true;
    const Platform::Answer answer = platform_.askYesNo(
        QStringLiteral("このスタイルシートには Shift_JIS で保存できない文字があります。UTF-8 で保存しますか？"),
        QStringLiteral("ファイルの保存"));
    if (answer != Platform::Answer::Yes)
        return false;
    *encoding = Encoding::Utf8;
    return true;
}

// The document now stands for the file at `path`: its caption, the status text and the recent list say so.
void DocumentCommands::nameDocument(const QString& path, const QString& statusText) {
    fileName_ = path;
    host_.setCaption(captionFor(path));
    platform_.setStatusText(statusText + QStringLiteral("　[") + path + QLatin1Char(']'));
    recent_.AddRecentFile(path);
    recent_.ShowRecentFiles();
}

void DocumentCommands::showFailure(const QString& message, const QString& reason) {
    platform_.showMessage(reason.isEmpty() ? message : message + kCrLf + reason, programTitle());
}

} // namespace quorvel::documents
