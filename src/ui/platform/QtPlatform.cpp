/*
 * Shows the program's dialogs, message boxes and status text with Qt widgets. Opening and saving
 * share chooseFile, and the three kinds of message box share ask, so the public methods mostly
 * choose arguments and translate the result. A cancelled dialog comes back as an empty string,
 * false or the escape answer. Until attach has named the window, dialogs take the active window as
 * parent, and the status text is kept so that the label can show it later.
 */
#include "QtPlatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace quorvel {

namespace {

// Both places are filled by one arg call, so a "%2" inside a label is not taken for a place
// marker. The label "CSS" with the pattern "*.css" gives "CSS (*.css)".
QString filterText(const FileFilter& filter) {
    return QStringLiteral("%1 (%2)").arg(filter.label, filter.pattern);
}

// "*.css" gives "css"; a pattern that names no single extension ("*", "*.c*") gives "".
QString suffixOf(const QString& pattern) {
    if (!pattern.startsWith(QLatin1String("*.")))
        return {};
    QString suffix = pattern.mid(2);
    // A filter of several patterns adds no extension: "*.htm *.html" leaves "htm *.html", which is
    // refused for its star and its space.
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ||
        suffix.contains(QLatin1Char(' ')))
        return {};
    return suffix;
}

// Runs the dialog modally and returns the chosen path, or an empty string when the user cancels.
// Only saving sets a default suffix.
QString chooseFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& initialPath,
                   const QList<FileFilter>& filters) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The labels already name their patterns; the patterns themselves stay out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists; saving must also accept a name that is still new.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList nameFilters = nameFiltersFor(filters);
    dialog.setNameFilters(nameFilters);
    if (mode == QFileDialog::AcceptSave) {
        // A name typed without an extension gets the chosen filter's one, before the overwrite question.
        // (filterSelected passes the shown label, so the chosen filter is read back from the dialog.)
        const auto followFilter = [&dialog, &filters, &nameFilters] {
            // The index found among the name filters also fits `filters`, because nameFiltersFor
            // keeps order and count. A filter that is not found clears the suffix, so the one
            // before it does not linger.
            const qsizetype index = nameFilters.indexOf(dialog.selectedNameFilter());
            dialog.setDefaultSuffix(index >= 0 ? suffixOf(filters[index].pattern) : QString());
        };
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    }
    if (!nameFilters.isEmpty())
        dialog.selectNameFilter(nameFilters.first());
    // filterSelected reports a choice the user makes in the dialog, so the filter selected at the
    // start gets its suffix here.
    if (mode == QFileDialog::AcceptSave && !filters.isEmpty())
        dialog.setDefaultSuffix(suffixOf(filters.first().pattern));
    if (!initialPath.isEmpty())
        dialog.selectFile(initialPath);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

// The number holds red in its lowest byte, then green, then blue; the top byte is transparency,
// the reverse of Qt's alpha. 0x000080FF is opaque with red 255, green 128 and blue 0; 0x800000FF
// is red with alpha 127.
QColor toQColor(std::uint32_t color) {
    return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu),
                  255 - int((color >> 24) & 0xFFu));
}

// The inverse of toQColor: an opaque colour gets a zero top byte. Each part is made unsigned
// before its shift, since a transparency of 128 or more shifted by 24 would not fit a signed int.
std::uint32_t fromQColor(const QColor& color) {
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 | std::uint32_t(color.blue()) << 16 |
           std::uint32_t(255 - color.alpha()) << 24;
}

// A box without an icon whose CR LF break the line; `text` is shown as plain text, never as markup.
QMessageBox::StandardButton ask(QWidget* parent, const QString& text, const QString& title,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton escapeButton) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(QMessageBox::NoIcon, title, shown, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    box.exec();
    // When no button was clicked, standardButton gives NoButton, which is turned into the escape
    // answer, so a caller gets one of its own answers.
    const auto clicked = box.standardButton(box.clickedButton());
    return clicked == QMessageBox::NoButton ? escapeButton : clicked;
}

} // namespace

// Entry i of the result belongs to filters[i]; chooseFile relies on this to get from the selected
// name back to its pattern.
QStringList nameFiltersFor(const QList<FileFilter>& filters) {
    QStringList names;
    names.reserve(filters.size());
    for (const FileFilter& filter : filters)
        names.append(filterText(filter));
    return names;
}

bool installQtTranslation(QCoreApplication& app) {
    // The application owns the translator, because installTranslator keeps only the pointer. One
    // that fails to load is deleted at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

// main calls this after the window's constructor has run, so a status text set during construction
// waits in statusText_ until here.
void QtPlatform::attach(QWidget* window, QLabel* statusLabel) {
    window_ = window;
    statusLabel_ = statusLabel;
    if (statusLabel_)
        statusLabel_->setText(statusText_);
}

// window_ is a QPointer and turns null when the window is destroyed. The active window then stands
// in; if that is null too, the dialog simply has no parent.
QWidget* QtPlatform::dialogParent() const {
    return window_ ? window_.data() : QApplication::activeWindow();
}

QString QtPlatform::chooseOpenFile(const QString& initialPath, const QList<FileFilter>& filters) {
    return chooseFile(dialogParent(), QFileDialog::AcceptOpen, initialPath, filters);
}

QString QtPlatform::chooseSaveFile(const QString& initialPath, const QList<FileFilter>& filters) {
    return chooseFile(dialogParent(), QFileDialog::AcceptSave, initialPath, filters);
}

// `chosen` is written only when the user accepts; after a cancel it keeps the caller's value.
bool QtPlatform::chooseColor(std::uint32_t initial, std::uint32_t& chosen) {
    QColorDialog dialog(dialogParent());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setOption(QColorDialog::ShowAlphaChannel);
    dialog.setCurrentColor(toQColor(initial)); // after the alpha channel is on, or the dialog drops the alpha
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = fromQColor(dialog.selectedColor());
    return true;
}

Platform::Answer QtPlatform::askYesNoCancel(const QString& text, const QString& title) {
    switch (ask(dialogParent(), text, title, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

// Closing the box or pressing Escape counts as No, while Enter on the untouched box means Yes.
Platform::Answer QtPlatform::askYesNo(const QString& text, const QString& title) {
    const auto answer =
        ask(dialogParent(), text, title, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No);
    return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtPlatform::showMessage(const QString& text, const QString& title) {
    ask(dialogParent(), text, title, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
}

// The text is stored whether or not there is a label, so statusText() does not depend on one.
void QtPlatform::setStatusText(const QString& text) {
    statusText_ = text;
    if (statusLabel_)
        statusLabel_->setText(text);
}

} // namespace quorvel
