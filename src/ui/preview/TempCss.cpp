#include "ui/preview/TempCss.h"

#include <QDir>

namespace quorvel::ui {

QString tempCssPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("temp.css"));
}

bool writeTempCss(const QString& folder, const QString& text, documents::Encoding documentEncoding) {
    const QString content = text + QStringLiteral("\r\n");
    const bool keepCp932 = documentEncoding == documents::Encoding::Cp932 && documents::fitsCp932(content);
    const auto encoding = keepCp932 ? documents::Encoding::Cp932 : documents::Encoding::Utf8Bom;
    return documents::writeWholeFile(tempCssPath(folder), documents::encodeText(content, encoding));
}

} // namespace quorvel::ui
