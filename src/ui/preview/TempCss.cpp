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
    const bool keepCp932 = documentEncoding == fileio::Encoding::Cp932 && fileio::fitsCp932(content);
    const auto encoding = keepCp932 ? fileio::Encoding::Cp932 : fileio::Encoding::Utf8Bom;
    // The line end that closes the file is added to the bytes: a large sheet is not copied for it.
    QByteArray bytes = fileio::encodeText(content, encoding);
    bytes += "\r\n";
    // The program's own file: a symlink put in its place is replaced, and what it pointed to is left alone.
    return fileio::writeOwnFile(tempCssPath(folder), bytes) == fileio::Access::Ok;
}

} // namespace quorvel::ui
