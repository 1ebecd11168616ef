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
    // The bytes go to the file as they are made: a large sheet's never stand whole beside its text. A code page
    // 932 text with a character that code page 932 cannot hold is written again as UTF-8.
    const auto writeAs = [&](fileio::Encoding encoding, bool* fits) {
        return fileio::writeOwnFile(tempCssPath(folder), [&](QIODevice& file) {
            // The line end that closes the file.
            return fileio::writeEncoded(file, content, encoding, fits) && file.write("\r\n", 2) == 2;
        });
    };
    if (documentEncoding == fileio::Encoding::Cp932) {
        bool fits = true;
        const fileio::Access written = writeAs(fileio::Encoding::Cp932, &fits);
        if (fits)
            return written == fileio::Access::Ok;
    }
    // The program's own file: a symlink put in its place is replaced, and what it pointed to is left alone.
    return writeAs(fileio::Encoding::Utf8Bom, nullptr) == fileio::Access::Ok;
}

} // namespace quorvel::ui
