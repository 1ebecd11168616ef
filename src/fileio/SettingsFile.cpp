/*
 * Stores short lists of lines and reads them back. Reading cuts the raw bytes first and decodes
 * each line by itself, while writing joins all lines and picks one encoding for the whole file.
 * The byte-order mark links the two: the writer puts it before UTF-8, and the reader then tries
 * nothing else.
 */
#include "SettingsFile.h"

#include "fileio/EncodingDetection.h"

#include <QByteArrayView>
#include <QStringEncoder>

namespace quorvel::fileio {

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");
constexpr const char* kCp932 = "windows-31j";

// CR and LF never stand inside a code page 932 or UTF-8 character, so the bytes can be cut into lines as they are.
QList<QByteArrayView> splitByteLines(QByteArrayView bytes) {
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start));
        // CR LF ends one line, not two. The bytes `a`, CR LF, CR LF give `a` and an empty line, so
        // the closing CR LF from writeSettingsLines reads back as one more empty entry.
        if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(bytes.sliced(start));
    return lines;
}

bool decodeLine(QByteArrayView line, bool utf8, QString* text) {
    if (utf8)
        return decodeAs(line, Encoding::Utf8, text);
    return decodeAs(line, Encoding::Cp932, text) || decodeAs(line, Encoding::Utf8, text);
}

bool fitsCp932(const QString& text) {
    QStringEncoder encoder(kCp932, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    QString back;
    // Comparing the round trip catches a character that was replaced without an error being
    // reported.
    return !encoder.hasError() && decodeAs(bytes, Encoding::Cp932, &back) && back == text;
}

} // namespace

QString backupPath(const QString& path) {
    return path + QStringLiteral(".bak");
}

SettingsLines readSettingsLines(const QString& path) {
    SettingsLines result;
    const FileBytes file = readRegularFile(path);
    result.access = file.access;
    if (file.access != Access::Ok)
        return result;

    QByteArrayView bytes(file.bytes);
    const bool utf8 = bytes.startsWith(kUtf8Bom);
    if (utf8)
        bytes = bytes.sliced(kUtf8Bom.size());
    for (const QByteArrayView line : splitByteLines(bytes)) {
        QString text;
        if (!decodeLine(line, utf8, &text)) {
            // A failed decode can leave partial text behind.
            text.clear();
            ++result.unreadable;
        }
        result.lines.append(text);
    }
    // The backup gets the bytes as read, mark included, and its own failure does not fail the
    // read.
    if (result.unreadable > 0)
        (void)writeOwnFile(backupPath(path), file.bytes);
    return result;
}

Access writeSettingsLines(const QString& path, const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
    // One character outside code page 932 moves every line to UTF-8.
    if (fitsCp932(text)) {
        QStringEncoder encoder(kCp932, QStringConverter::Flag::Stateless);
        return writeOwnFile(path, encoder.encode(text));
    }
    return writeOwnFile(path, kUtf8Bom.toByteArray() + text.toUtf8());
}

} // namespace quorvel::fileio
