/*
 * Carries three settings, the view and the window size between Option.dat and the main window,
 * which it reaches through SettingsHost. At start-up the lines are padded to six and then drive
 * the view, the size and the settings, in that order; at close the current values are collected
 * from the host and written back. The sizes restored at start-up stay in width_ and height_, where
 * the close step looks to choose between the twips read and freshly converted ones.
 */
#include "settings/OptionStore.h"

#include "fileio/SettingsFile.h"
#include "platform/Platform.h"
#include "settings/Twips.h"
#include "settings/ViewCodes.h"

#include <QFileInfo>

#include <algorithm>

namespace quorvel::settings {

namespace {

constexpr int lineCount = 6;

// These values index the list of lines. writeAtClose and defaultContent spell out the same order
// by hand, so the three must change together.
enum Line { ViewFlag = 0, ViewCode = 1, WindowFlag = 2, Width = 3, Height = 4, CollapseFlag = 5 };

// Within reach: never larger than the screen's available area, never smaller than the window allows.
int clampToReach(qint64 pixels, int minimum, int available) {
    const qint64 bounded = std::min<qint64>(pixels, available);
    // The minimum is applied last, so it wins over a screen smaller than the window's minimum.
    return static_cast<int>(std::max<qint64>(bounded, std::max(minimum, 1)));
}

} // namespace

OptionStore::OptionStore(SettingsHost& host, Platform& platform, const QString& folder)
    : host_(host), platform_(platform), path_(folder + QStringLiteral("/Option.dat")) {}

QString OptionStore::failureText() {
    return QStringLiteral("Option.dat を読み書きできません。");
}

QByteArray OptionStore::defaultContent() {
    return QByteArrayLiteral("load\r\nE/T\r\nload\r\n9630\r\n4750\r\nok\r\n\r\n");
}

void OptionStore::readAtStart() {
    bool ok = ensureFileExists();
    // Six empty strings keep the indexing below valid after a failure; an empty flag counts as
    // off, so view and size stay as they are.
    const QStringList lines = ok ? readLines(&ok) : QStringList(lineCount, QString());

    restoreView(lines);
    restoreSize(lines);
    host_.setSetting(Setting::ViewLoad, lines[ViewFlag]);
    host_.setSetting(Setting::WindowLoad, lines[WindowFlag]);
    host_.setSetting(Setting::ErazeDoubleNL, lines[CollapseFlag]);

    if (!ok)
        platform_.setStatusText(failureText());
}

bool OptionStore::writeAtClose() {
    const QSize size = host_.outerSize();
    const QStringList lines = {
        host_.setting(Setting::ViewLoad),     host_.viewMode(),
        host_.setting(Setting::WindowLoad),   writtenTwips(size.width(), width_),
        writtenTwips(size.height(), height_), host_.setting(Setting::ErazeDoubleNL),
    };
    return fileio::writeSettingsLines(path_, lines) == fileio::Access::Ok;
}

bool OptionStore::ensureFileExists() {
    if (QFileInfo::exists(path_))
        return true;
    return fileio::writeOwnFile(path_, defaultContent()) == fileio::Access::Ok;
}

QStringList OptionStore::readLines(bool* ok) const {
    const fileio::SettingsLines read = fileio::readSettingsLines(path_);
    *ok = read.access == fileio::Access::Ok;
    // Lines beyond the sixth are ignored, and a short file is padded with empty ones.
    QStringList lines = *ok ? read.lines.mid(0, lineCount) : QStringList();
    while (lines.size() < lineCount)
        lines.append(QString());
    return lines;
}

// The view the window starts in and unknown codes need no View command.
void OptionStore::restoreView(const QStringList& lines) {
    if (!isOn(lines[ViewFlag]))
        return;
    if (const int item = viewItemOf(lines[ViewCode]); item > EditAndTextView)
        host_.runViewCommand(item);
}

void OptionStore::restoreSize(const QStringList& lines) {
    if (!isOn(lines[WindowFlag]))
        return;
    const QSize minimum = host_.minimumOuterSize();
    const QSize available = host_.availableScreenSize();
    const auto restore = [](const QString& line, int minimumPixels, int availablePixels) {
        const qint64 twips = leadingNumber(line);
        const qint64 pixels = twipsToPixels(twips);
        const int given = clampToReach(pixels, minimumPixels, availablePixels);
        // On a screen 600 pixels wide, 9630 twips give 642 pixels, clamped to 600 and so not
        // exact; an unchanged window then stores 9000.
        return Restored{given, twips, given == pixels};
    };
    width_ = restore(lines[Width], minimum.width(), available.width());
    height_ = restore(lines[Height], minimum.height(), available.height());
    host_.setOuterSize(QSize(width_->pixels, height_->pixels));
    host_.centreOnScreen();
}

// A window still at the size it was given from exact numbers writes those numbers back, so that rounding to
// pixels and back never lets the stored size drift (4750 twips are 317 pixels, which are 4755 twips).
QString OptionStore::writtenTwips(int pixels, const std::optional<Restored>& restored) {
    // Without a size restored at start-up there is nothing to compare, and the pixels are
    // converted.
    if (restored && restored->exact && restored->pixels == pixels)
        return QString::number(restored->twips);
    return QString::number(pixelsToTwips(pixels));
}

qint64 leadingNumber(const QString& line) {
    constexpr qint64 ceiling = 999'999'999'999;
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    qint64 number = 0;
    // Capping after each digit keeps the product below 10^13, well inside qint64 however long the
    // line is. Reading stops at the first other character, so "475x" gives 475.
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i)
        number = std::min(ceiling, number * 10 + (line[i].unicode() - u'0'));
    return number;
}

} // namespace quorvel::settings
