#include "ui/FileDrops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace quorvel::ui {

FileDrops::FileDrops(QWidget& window, std::function<void(const QStringList&)> dropped)
    : QObject(&window), window_(window), dropped_(std::move(dropped)) {
    // Drops on widgets that take none of their own (labels, buttons) go to the window.
    window.setAcceptDrops(true);
    // The text box, the combo boxes' line edits and the web engine's own widget take drops themselves, and the
    // engine makes its widget only when the page is first shown: only the application sees every one of them.
    qApp->installEventFilter(this);
}

QStringList FileDrops::localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

// Also the widgets of a window shown inside the main window (the preview's page), but not those of its dialogs.
bool FileDrops::inWindow(QObject* watched) const {
    const auto* widget = qobject_cast<QWidget*>(watched);
    const QWidget* window = widget ? widget->window() : nullptr;
    while (window && window != &window_ && window->parentWidget() && window->windowHandle() &&
           window->windowHandle()->parent())
        window = window->parentWidget()->window();
    return window == &window_;
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    if (!inWindow(watched))
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = localFiles(drop->mimeData());
    if (files.isEmpty())
        return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        // After the drop has ended: the prompt or a message box must not run inside the desktop's drag.
        QMetaObject::invokeMethod(
            this, [this, files] { dropped_(files); }, Qt::QueuedConnection);
    }
    return true;
}

} // namespace quorvel::ui
