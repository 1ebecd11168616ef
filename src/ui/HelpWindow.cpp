/*
 * Loads a resource page into a text browser at the first request and afterwards only brings the
 * same window back to the front.
 */
#include "ui/HelpWindow.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvel::ui {

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("Quorvel 2 の説明"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(false); // the guide has no links to follow
    layout->addWidget(browser_);
    resize(560, 520);
}

QString HelpWindow::guideSource() {
    return QStringLiteral("qrc:/help/guide.html");
}

void HelpWindow::showGuide() {
    // The source stays set once loaded, so reopening keeps the place the reader had scrolled to.
    if (browser_->source().isEmpty())
        browser_->setSource(QUrl(guideSource()));
    show();
    raise();
    activateWindow();
}

} // namespace quorvel::ui
