#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>

namespace quorvel::fileio {

namespace {

constexpr const char* kCp932 = "windows-31j";
constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

QString notFound() {
    return QStringLiteral("ファイルが見つかりません。");
}
QString accessDenied() {
    return QStringLiteral("アクセスが拒否されました。");
}
QString diskFull() {
    return QStringLiteral("ディスクがいっぱいです。");
}
QString isFolder() {
    return QStringLiteral("フォルダーです。");
}
QString cannotRead() {
    return QStringLiteral("ファイルを読み込めませんでした。");
}
QString cannotWrite() {
    return QStringLiteral("ファイルに書き込めませんでした。");
}

void setReason(QString* reason, const QString& text) {
    if (reason)
        *reason = text;
}

// Stateless converters report a sequence cut off at the end of the input as an error instead of keeping it
// for a next call that never comes.
QString decodeCp932(QByteArrayView bytes, bool* failed) {
    QStringDecoder decoder(kCp932, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    *failed = decoder.hasError();
    return text;
}

QString decodeUtf8(QByteArrayView bytes, bool* failed) {
    // A second byte-order mark after the first one is text and stays in it.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    *failed = decoder.hasError();
    return text;
}

bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

QString errnoReason(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return notFound();
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return accessDenied();
    case ENOSPC:
    case EDQUOT:
        return diskFull();
    case EISDIR:
        return isFolder();
    default:
        return {};
    }
}

// The reason a write to `path` failed: first what the system said, then what the file system shows now.
QString writeFailureReason(const QString& path, int error) {
    QString fromErrno = errnoReason(error);
    if (!fromErrno.isEmpty())
        return fromErrno;
    const QFileInfo file(path);
    if (file.isDir())
        return isFolder();
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return notFound();
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return accessDenied();
    return cannotWrite();
}

QString readFailureReason(const QString& path, int error) {
    const QFileInfo file(path);
    if (file.isDir())
        return isFolder();
    if (!file.exists())
        return notFound();
    QString fromErrno = errnoReason(error);
    if (!fromErrno.isEmpty())
        return fromErrno;
    if (!file.isReadable())
        return accessDenied();
    return cannotRead();
}

struct SplitLines {
    QStringList lines;
    bool lfOnly = false;
};

// CR LF, CR alone and LF alone each end a line; a last line without a line end still counts.
SplitLines splitLines(const QString& text) {
    SplitLines result;
    bool sawLineEnd = false;
    bool onlyLf = true;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        result.lines.append(text.mid(start, i - start));
        sawLineEnd = true;
        if (c == u'\r') {
            onlyLf = false;
            if (i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
        }
        start = i + 1;
    }
    if (start < size)
        result.lines.append(text.mid(start));
    result.lfOnly = sawLineEnd && onlyLf;
    return result;
}

} // namespace

bool fitsCp932(const QString& text) {
    QStringEncoder encoder(kCp932, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    bool failed = false;
    return decodeCp932(bytes, &failed) == text && !failed;
}

QByteArray encodeText(const QString& text, Encoding encoding) {
    switch (encoding) {
    case Encoding::Cp932: {
        QStringEncoder encoder(kCp932, QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return kUtf8Bom.toByteArray() + text.toUtf8();
    }
    return {};
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason) {
    if (QFileInfo(path).isDir()) {
        setReason(reason, isFolder());
        return false;
    }
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        setReason(reason, writeFailureReason(path, errno));
        return false;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const int error = errno;
        file.cancelWriting();
        setReason(reason, writeFailureReason(path, error));
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        setReason(reason, writeFailureReason(path, errno));
        return false;
    }
    return true;
}

ReadResult readTextFile(const QString& path) {
    ReadResult result;
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        result.reason = isFolder();
        return result;
    }
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason = readFailureReason(path, errno);
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.reason = readFailureReason(path, errno);
        return result;
    }

    QString text;
    bool failed = false;
    if (bytes.startsWith(kUtf8Bom)) {
        text = decodeUtf8(QByteArrayView(bytes).sliced(kUtf8Bom.size()), &failed);
        result.encoding = Encoding::Utf8Bom;
    } else {
        if (!isAscii(bytes)) {
            text = decodeUtf8(bytes, &failed);
            result.encoding = Encoding::Utf8;
        }
        if (isAscii(bytes) || failed) {
            text = decodeCp932(bytes, &failed);
            result.encoding = Encoding::Cp932;
        }
    }
    if (failed) {
        result.undecodable = true;
        result.reason = QStringLiteral("文字コードを判別できません。");
        return result;
    }

    SplitLines split = splitLines(text);
    result.lines = std::move(split.lines);
    result.lfOnly = split.lfOnly;
    result.ok = true;
    return result;
}

bool writeLinesFile(const QString& path, const QStringList& lines, QString* reason) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
    const Encoding encoding = fitsCp932(text) ? Encoding::Cp932 : Encoding::Utf8;
    return writeWholeFile(path, encodeText(text, encoding), reason);
}

} // namespace quorvel::fileio
