// Local files dragged onto the main window, wherever they are dropped: on the panel, into the text box or onto
// the preview. They are taken from the widget under the mouse, to be opened rather than inserted as text or
// shown as a page; any other drag (text, a web address) reaches that widget as ever.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

namespace quorvel::ui {

class FileDrops : public QObject {
public:
    // `dropped` gets the dropped files' paths, once the drop itself has ended (it may ask the user).
    FileDrops(QWidget& window, std::function<void(const QStringList&)> dropped);

    // The local files among the dragged data's addresses; empty when it holds none.
    static QStringList localFiles(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* watched) const;

    QWidget& window_;
    std::function<void(const QStringList&)> dropped_;
};

} // namespace quorvel::ui
