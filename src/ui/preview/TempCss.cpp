#include "ui/preview/TempCss.h"

#include <QDir>

namespace quorvel::ui {

QString tempCssPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("temp.css"));
}

bool writeTempCss(const QString& folder, const QString& text, fileio::Encoding documentEncoding) {
    const QString content = text + QStringLiteral("\r\n");
    const bool keepCp932 = documentEncoding == fileio::Encoding::Cp932 && fileio::fitsCp932(content);
    const auto encoding = keepCp932 ? fileio::Encoding::Cp932 : fileio::Encoding::Utf8Bom;
    return fileio::writeWholeFile(tempCssPath(folder), fileio::encodeText(content, encoding));
}

} // namespace quorvel::ui
