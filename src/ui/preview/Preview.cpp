#include "ui/preview/Preview.h"

#include "ui/preview/PreviewPane.h"
#include "ui/preview/TempCss.h"

#include <QDir>
#include <QStringList>

#include <utility>

namespace quorvel::ui {

Preview::Preview(QString folder, PreviewPane* pane) : folder_(std::move(folder)), pane_(pane) {}

bool Preview::refresh(const QString& text, fileio::Encoding documentEncoding) {
    lastWriteFailed_ = !writeTempCss(folder_, text, documentEncoding);
    if (lastWriteFailed_)
        return false;
    if (pane_)
        pane_->navigate(pagePath());
    return true;
}

QString Preview::statusText(const QString& commandStatus) const {
    QStringList parts;
    if (!commandStatus.isEmpty())
        parts << commandStatus;
    if (pane_ && pane_->isVisible() && !pane_->isAvailable())
        parts << cannotShowText();
    if (lastWriteFailed_)
        parts << cannotUpdateText();
    return parts.join(QStringLiteral("　"));
}

QString Preview::pagePath() const {
    return QDir(folder_).filePath(QStringLiteral("temp.htm"));
}

QString Preview::cannotUpdateText() {
    return QStringLiteral("プレビューを更新できません。（temp.css を書き込めません）");
}

QString Preview::cannotShowText() {
    return QStringLiteral("プレビューを表示できません。");
}

} // namespace quorvel::ui
