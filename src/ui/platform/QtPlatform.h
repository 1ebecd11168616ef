// The platform on real Qt widgets: Qt's own file dialog, QColorDialog, QMessageBox and a label in the status bar.
#pragma once

#include "platform/Platform.h"

#include <QPointer>

class QCoreApplication;
class QLabel;
class QWidget;

namespace quorvel {

class QtPlatform : public Platform {
public:
    // `window` owns the dialogs and boxes; `statusLabel` shows the status text. A status text set before this
    // call is shown as soon as the label is known.
    void attach(QWidget* window, QLabel* statusLabel);

    QString chooseOpenFile(const QString& initialPath, const QList<FileFilter>& filters) override;
    QString chooseSaveFile(const QString& initialPath, const QList<FileFilter>& filters) override;
    bool chooseColor(std::uint32_t initial, std::uint32_t& chosen) override;
    Answer askYesNoCancel(const QString& text, const QString& title) override;
    Answer askYesNo(const QString& text, const QString& title) override;
    void showMessage(const QString& text, const QString& title) override;
    void setStatusText(const QString& text) override;
    QString statusText() const override { return statusText_; }

private:
    QWidget* dialogParent() const;

    QPointer<QWidget> window_;
    QPointer<QLabel> statusLabel_;
    QString statusText_;
};

// The file dialog's name filters: each label shown as it stands, its pattern passed beside it.
QStringList nameFiltersFor(const QList<FileFilter>& filters);

// Loads Qt's own Japanese texts (dialog buttons, the file and colour dialogs) into `app`.
// Returns false when the translation is not installed.
bool installQtTranslation(QCoreApplication& app);

} // namespace quorvel
