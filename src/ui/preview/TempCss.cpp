#include "ui/preview/TempCss.h"

#include "ui/preview/SheetAddresses.h"

#include <QDir>

namespace quorvel::ui {

QString tempCssPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("temp.css"));
}

bool writeTempCss(const QString& folder, const QString& text, fileio::Encoding documentEncoding,
                  const QUrl& documentFile) {
    const QString content = documentFile.isEmpty() ? text : absoluteAddresses(text, documentFile);
    QByteArray bytes;
    const bool keepCp932 = documentEncoding == fileio::Encoding::Cp932 && fileio::encodeCp932IfFits(content, &bytes);
    if (!keepCp932)
        bytes = fileio::encodeText(content, fileio::Encoding::Utf8Bom);
    // The line end that closes the file is added to the bytes: a large sheet is not copied for it.
    bytes += "\r\n";
    // The program's own file: a symlink put in its place is replaced, and what it pointed to is left alone.
    return fileio::writeOwnFile(tempCssPath(folder), bytes) == fileio::Access::Ok;
}

} // namespace quorvel::ui
