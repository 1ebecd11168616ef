#include "settings/OptionStore.h"

#include "fileio/TextFile.h"
#include "settings/Twips.h"
#include "platform/Platform.h"

#include <QFileInfo>

#include <algorithm>

namespace quorvel::settings {

namespace {

constexpr int lineCount = 6;

enum Line { ViewFlag = 0, ViewCode = 1, WindowFlag = 2, Width = 3, Height = 4, CollapseFlag = 5 };

const QString on = QStringLiteral("load");

// The View menu item that restores a view code; 0 (the view the window starts in) and unknown codes need none.
int viewItemFor(const QString& code) {
    if (code == QLatin1String("T"))
        return 1;
    if (code == QLatin1String("P"))
        return 2;
    if (code == QLatin1String("T/P"))
        return 3;
    return 0;
}

// Within reach: never larger than the screen's available area, never smaller than the window allows.
int clampToReach(qint64 pixels, int minimum, int available) {
    const qint64 bounded = std::min<qint64>(pixels, available);
    return static_cast<int>(std::max<qint64>(bounded, std::max(minimum, 1)));
}

} // namespace

OptionStore::OptionStore(SettingsHost& host, Platform& platform, const QString& folder)
    : m_host(host), m_platform(platform), m_path(folder + QStringLiteral("/Option.dat")) {}

QString OptionStore::failureText() {
    return QStringLiteral("Option.dat を読み書きできません。");
}

QByteArray OptionStore::defaultContent() {
    return QByteArrayLiteral("load\r\nE/T\r\nload\r\n9630\r\n4750\r\nok\r\n\r\n");
}

void OptionStore::readAtStart() {
    bool ok = ensureFileExists();
    const QStringList lines = ok ? readLines(&ok) : QStringList(lineCount, QString());

    restoreView(lines);
    restoreSize(lines);
    m_host.setSetting(Setting::ViewLoad, lines[ViewFlag]);
    m_host.setSetting(Setting::WindowLoad, lines[WindowFlag]);
    m_host.setSetting(Setting::ErazeDoubleNL, lines[CollapseFlag]);

    if (!ok)
        m_platform.setStatusText(failureText());
}

bool OptionStore::writeAtClose() {
    const QSize size = m_host.outerSize();
    const QStringList lines = {
        m_host.setting(Setting::ViewLoad),     m_host.viewMode(),
        m_host.setting(Setting::WindowLoad),   writtenTwips(size.width(), m_width),
        writtenTwips(size.height(), m_height), m_host.setting(Setting::ErazeDoubleNL),
    };
    return fileio::writeLinesFile(m_path, lines);
}

bool OptionStore::ensureFileExists() {
    if (QFileInfo::exists(m_path))
        return true;
    return fileio::writeWholeFile(m_path, defaultContent());
}

QStringList OptionStore::readLines(bool* ok) const {
    const fileio::ReadResult read = fileio::readTextFile(m_path);
    *ok = read.ok;
    QStringList lines = read.ok ? read.lines.mid(0, lineCount) : QStringList();
    while (lines.size() < lineCount)
        lines.append(QString());
    return lines;
}

void OptionStore::restoreView(const QStringList& lines) {
    if (lines[ViewFlag] != on || lines[ViewCode] == QLatin1String("E/T"))
        return;
    if (const int item = viewItemFor(lines[ViewCode]); item != 0)
        m_host.runViewCommand(item);
}

void OptionStore::restoreSize(const QStringList& lines) {
    if (lines[WindowFlag] != on)
        return;
    const QSize minimum = m_host.minimumOuterSize();
    const QSize available = m_host.availableScreenSize();
    const auto restore = [](const QString& line, int minimumPixels, int availablePixels) {
        const qint64 twips = leadingNumber(line);
        const qint64 pixels = twipsToPixels(twips);
        const int given = clampToReach(pixels, minimumPixels, availablePixels);
        return Restored{given, twips, given == pixels};
    };
    m_width = restore(lines[Width], minimum.width(), available.width());
    m_height = restore(lines[Height], minimum.height(), available.height());
    m_host.setOuterSize(QSize(m_width->pixels, m_height->pixels));
    m_host.centreOnScreen();
}

// A window still at the size it was given from exact numbers writes those numbers back, so that rounding to
// pixels and back never lets the stored size drift (4750 twips are 317 pixels, which are 4755 twips).
QString OptionStore::writtenTwips(int pixels, const std::optional<Restored>& restored) {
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
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i)
        number = std::min(ceiling, number * 10 + (line[i].unicode() - u'0'));
    return number;
}

} // namespace quorvel::settings
