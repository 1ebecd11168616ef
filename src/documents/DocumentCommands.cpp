/*
 * Moves the text of one document between the window's text box and a file. The path for a save or
 * an ordinary open travels through the dialog's file name: a command sets it or lets the user pick
 * it, and SaveStyleSheet or OpenStyleSheet takes it from there. Openings end in openFile, which
 * reads the file, may ask about changing its text, and fills the text box through putText before
 * it records the saved text, encoding, line style and name. New, Open and the reopening commands
 * first call ConfirmUnsavedChanges and stop when it returns false. isModified compares the text
 * box with savedText_, so each path that replaces the text has to set both.
 */
#include "DocumentCommands.h"

#include "BackgroundRead.h"
#include "DocumentHost.h"
#include "RecentFiles.h"
#include "Recovery.h"
#include "UnholdableCharacters.h"
#include "engine/LongLines.h"
#include "platform/CommonDialog.h"
#include "platform/Platform.h"

#include <QScopedValueRollback>

namespace quorvel::documents {

using namespace fileio;

namespace {

// Besides ending lines in files, this separates a failure message from its reason; openFile looks
// for the same pair when it flattens the message for the status bar.
const QString kCrLf = QStringLiteral("\r\n");

QString programTitle() {
    return QStringLiteral("Quorvel 2");
}
QString captionFor(const QString& path) {
    return programTitle() + QStringLiteral(" - [") + path + QLatin1Char(']');
}

// Copies nothing: the view points into `text` and holds only while that string lives unchanged.
std::u16string_view view(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString notRegularText(const QString& path) {
    return QStringLiteral("「%1」は通常のファイルではありません。").arg(path);
}

QString encodingName(Encoding encoding) {
    return encoding == Encoding::Cp932 ? QStringLiteral("Shift_JIS") : QStringLiteral("UTF-8");
}

// The file's text from the text box's: line ends in the document's style, and one line end at the end unless
// the text already has one, so that a save and an open give the text back as it was.
QString fileText(const QString& text, LineStyle style) {
    // Mixed line ends come out uniform: with LineStyle::Lf, "a\r\nb\rc" becomes "a\nb\nc\n". An
    // empty text becomes a single line end.
    const QString lineEnd = style == LineStyle::Lf ? QStringLiteral("\n") : kCrLf;
    QString result;
    result.reserve(text.size() + 2);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // A CR takes a following LF with it, so the pair gives one line end and not two; a CR
        // alone counts as a line end too.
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

// The four objects are held by reference and must outlive the commands.
DocumentCommands::DocumentCommands(DocumentHost& host, CommonDialog& dialog, Platform& platform, RecentFiles& recent)
    : host_(host), dialog_(dialog), platform_(platform), recent_(recent) {}

// Compares whole texts instead of keeping a flag, so an edit that is undone by hand or by Undo
// makes the document unmodified again.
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
    case FileCommand::ReopenShiftJis:
        reopenAs(Encoding::Cp932);
        break;
    case FileCommand::ReopenUtf8:
        reopenAs(Encoding::Utf8);
        break;
    }
}

void DocumentCommands::newDocument() {
    if (!ConfirmUnsavedChanges())
        return;
    host_.setCaption(programTitle());
    platform_.setStatusText(QStringLiteral("新規作成しました。"));
    // The saved text is cleared before putText, so the change handling that runs inside
    // replaceText already finds an empty, unmodified document without a name.
    fileName_.clear();
    savedText_.clear();
    encoding_ = Encoding::Cp932;
    lineStyle_ = LineStyle::CrLf;
    putText(QString());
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
    // The dialog may still hold the name from another command, such as an open that failed, so the
    // document's own name is put back before SaveStyleSheet reads it.
    dialog_.setFileName(fileName_);
    return SaveStyleSheet();
}

void DocumentCommands::openRecent(int k) {
    // Taken before the prompt: a save made there reorders the list.
    openPath(recent_.entry(k));
}

bool DocumentCommands::openPath(const QString& path) {
    if (!ConfirmUnsavedChanges())
        return false;
    // Set only after the prompt, because a save made there uses the same dialog and could leave
    // its own file name in it.
    dialog_.setFileName(path);
    return OpenStyleSheet();
}

bool DocumentCommands::openAtStart(const QString& path) {
    dialog_.setFileName(path);
    return openFile(path, EncodingChoice{host_.rememberedEncoding(path), std::nullopt},
                    QStringLiteral("読み込みました。"), FailureReport::StatusBar);
}

void DocumentCommands::exit() {
    host_.closeWindow();
}

void DocumentCommands::reopenAs(Encoding encoding) {
    // Copied before the prompt: a save made there can give the document another name, and the file
    // to reopen is the one it had when the command was picked.
    const QString path = fileName_;
    if (path.isEmpty()) {
        platform_.setStatusText(QStringLiteral("開き直すファイルがありません。"));
        return;
    }
    if (!ConfirmUnsavedChanges())
        return;
    const QString status = QStringLiteral("%1 で開き直しました。").arg(encodingName(encoding));
    // The encoding is forced, and it is remembered only once the file has opened with it; a failed
    // or declined opening leaves the earlier choice in place.
    if (openFile(path, EncodingChoice{std::nullopt, encoding}, status))
        host_.rememberEncoding(path, encoding);
}

void DocumentCommands::restore(const RecoveryCopy& copy) {
    QString saved;
    if (!copy.fileName.isEmpty()) {
        // The file is read in the copy's encoding only to have something to compare with. If it
        // cannot be read, the saved text stays empty, and a recovered text that is not empty
        // counts as modified.
        const ReadResult file = readTextFile(copy.fileName, EncodingChoice{std::nullopt, copy.encoding});
        saved = file.ok ? file.text : QString();
    }
    putText(copy.text);
    savedText_ = saved;
    fileName_ = copy.fileName;
    encoding_ = copy.encoding;
    lineStyle_ = copy.lineStyle;
    const QString status = QStringLiteral("復元しました。");
    if (fileName_.isEmpty()) {
        host_.setCaption(programTitle());
        platform_.setStatusText(status);
    } else {
        host_.setCaption(captionFor(fileName_));
        platform_.setStatusText(status + QStringLiteral("　[") + fileName_ + QLatin1Char(']'));
    }
    host_.documentOpened();
}

bool DocumentCommands::queryClose() {
    return ConfirmUnsavedChanges();
}

// Yes leads to saveAs and not save, so the save dialog appears even when the document already has
// a file name.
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
    // Refused before anything is asked or opened: a FIFO or a device would be replaced by a regular file.
    if (pathKind(path) == Access::NotRegular) {
        platform_.showMessage(notRegularText(path), programTitle());
        return false;
    }
    // Fetched once, so that the text checked, the text written and the text later kept as saved
    // are the same.
    const QString text = host_.text();
    // A local copy: the document keeps its encoding when the user declines UTF-8 or the write
    // fails.
    Encoding encoding = encoding_;
    // The browser reads the sheet as its @charset rule says.
    if (encoding == Encoding::Cp932 && declaresUtf8(text))
        encoding = Encoding::Utf8;
    if (!chooseSaveEncoding(text, &encoding))
        return false;

    QString reason;
    if (!writeWholeFile(path, encodeText(fileText(text, lineStyle_), encoding), &reason)) {
        showFailure(QStringLiteral("「%1」に保存できません。").arg(path), reason);
        return false;
    }
    // Reached only after a successful write. The text box's form is kept, not the output of
    // fileText, since isModified compares with the text box.
    savedText_ = text;
    encoding_ = encoding;
    nameDocument(path, QStringLiteral("保存しました。"));
    return true;
}

bool DocumentCommands::OpenStyleSheet() {
    const QString path = dialog_.fileName();
    if (path.isEmpty())
        return false;
    return openFile(path, EncodingChoice{host_.rememberedEncoding(path), std::nullopt},
                    QStringLiteral("読み込みました。"));
}

bool DocumentCommands::openFile(const QString& path, const EncodingChoice& choice, const QString& statusText,
                                FailureReport report) {
    // Stays true through the reading, the questions and the filling of the text box, and goes back
    // to its former value on every return.
    const QScopedValueRollback opening(opening_, true);
    const ReadResult file = readDocumentFile(path, choice, [&](qint64 done, qint64 total) {
        // With 3 MiB of 12 read this shows 25%. The comparison also keeps a total of zero away
        // from the division.
        const QString status = done < total
                                   ? QStringLiteral("「%1」を読み込んでいます… %2%").arg(path).arg(done * 100 / total)
                                   : QStringLiteral("「%1」の文字を変換しています…").arg(path);
        platform_.setStatusText(status);
    });
    // A failure returns before putText, so the current document stays as it was; so does a refusal
    // to escape below.
    if (!file.ok) {
        const QString failure = openFailureText(path, file, choice);
        if (report == FailureReport::StatusBar)
            platform_.setStatusText(QString(failure).replace(kCrLf, QStringLiteral("　")));
        else
            platform_.showMessage(failure, programTitle());
        return false;
    }
    const bool escape = findUnholdableCharacters(file.text).count > 0;
    if (escape && !askToEscapeUnholdable(path, file.text))
        return false;
    QString text = escape ? escapeUnholdableCharacters(file.text) : file.text;
    bool changed = escape;
    // Measured after the escaping, which can lengthen a line. Declining does not stop the opening:
    // putText measures again and shows the text read-only.
    if (const std::size_t longest = css::longestLine(view(text)); longest > longLine && askToFormat(longest)) {
        text = QString::fromStdU16String(css::formatLongLines(view(text), longLine));
        changed = true;
    }
    // Has to come before savedText_ is set: an unchanged text is read back from the text box,
    // whose CR LF line ends would make a file with bare LFs look modified at once.
    putText(text);
    // A text changed on the way in differs from its file, and so counts as modified.
    savedText_ = changed ? file.text : host_.text();
    encoding_ = file.encoding;
    lineStyle_ = file.lfOnly ? LineStyle::Lf : LineStyle::CrLf;
    nameDocument(path, statusText);
    // These notices follow nameDocument because it sets the status text they replace. Read-only is
    // tested first, since putText turns colours off for such a text whatever its size.
    if (readOnly_)
        platform_.setStatusText(
            QStringLiteral("とても長い行があるため、読み取り専用で開きました（行は折り返して表示しています）。　[") +
            path + QLatin1Char(']'));
    else if (!coloured_)
        platform_.setStatusText(QStringLiteral("とても大きなファイルのため、色分けせずに開きました。　[") + path +
                                QLatin1Char(']'));
    host_.documentOpened();
    return true;
}

// A line the text box cannot edit without freezing makes the view read-only, with its lines wrapped; such a
// line, or a very large text, is shown without colours.
void DocumentCommands::putText(const QString& text) {
    // Both limits are exact: a line of longLine characters can still be edited, while a text of
    // largeTextSize_ characters already loses its colours. With the default of 4194304, a text of
    // 4194303 is coloured.
    readOnly_ = css::longestLine(view(text)) > longLine;
    coloured_ = !readOnly_ && text.size() < largeTextSize_;
    host_.setTextView({readOnly_, coloured_});
    host_.replaceText(text);
}

bool DocumentCommands::askToFormat(std::size_t longest) {
    const QString question =
        QStringLiteral("とても長い行があります（最長 %1 文字）。読みやすく整形して開きますか？").arg(longest);
    return platform_.askYesNo(question, QStringLiteral("ファイルを開く")) == Platform::Answer::Yes;
}

// The text box would turn these characters into line breaks without a word: the user decides first.
bool DocumentCommands::askToEscapeUnholdable(const QString& path, const QString& text) {
    const UnholdableCharacters found = findUnholdableCharacters(text);
    const QString question =
        QStringLiteral("「%1」には、テキストボックスでそのままでは扱えない文字が %2 個あります"
                       "（最初は %3 行目）。CSS のエスケープ（\\2028 など）に置き換えて開きますか？")
            .arg(path)
            .arg(found.count)
            .arg(found.firstLine);
    return platform_.askYesNo(question, QStringLiteral("ファイルを開く")) == Platform::Answer::Yes;
}

// The message for a file that could not be opened: what happened, and on a line of its own the reason, if any.
QString DocumentCommands::openFailureText(const QString& path, const ReadResult& file,
                                          const EncodingChoice& choice) const {
    // The access failures are tested before the decoding ones, and the general message with the
    // system's reason comes last, for whatever is left.
    if (file.access == Access::NotRegular)
        return notRegularText(path);
    if (file.access == Access::TooLarge)
        return QStringLiteral("「%1」は %2 あり、大きすぎるため開けません（%3 MiB まで）。")
            .arg(path, sizeText(file.size))
            .arg(kMaxFileBytes / kMiB);
    // A forced encoding was the only one tried, so the message names that one alone.
    if (file.undecodable && choice.forced)
        return QStringLiteral("「%1」は %2 として読めないため開き直せません。").arg(path, encodingName(*choice.forced));
    if (file.undecodable)
        return QStringLiteral("「%1」は Shift_JIS でも UTF-8 でもないため開けません。").arg(path);
    const QString message = QStringLiteral("「%1」を開けません。").arg(path);
    return file.reason.isEmpty() ? message : message + kCrLf + file.reason;
}

// A code page 932 document with characters that code page 932 cannot hold is saved as UTF-8 only when the user
// agrees; false: nothing is to be written.
bool DocumentCommands::chooseSaveEncoding(const QString& text, Encoding* encoding) {
    // UTF-8 passes without a question, including when SaveStyleSheet has just switched to it
    // because of the @charset rule. `*encoding` changes only on Yes.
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
    // Set before AddRecentFile, which replaces it with its own notice when the path holds a line
    // break.
    platform_.setStatusText(statusText + QStringLiteral("　[") + path + QLatin1Char(']'));
    recent_.AddRecentFile(path);
    recent_.ShowRecentFiles();
}

void DocumentCommands::showFailure(const QString& message, const QString& reason) {
    platform_.showMessage(reason.isEmpty() ? message : message + kCrLf + reason, programTitle());
}

} // namespace quorvel::documents
