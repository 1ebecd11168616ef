/*
 * Keeps the recent paths in a fixed array, newest first, and carries them to and from the file at
 * datPath_. AddRecentFile changes only the array: the caller has to call ShowRecentFiles for the
 * display and write for the file. Reading replaces the whole array and shows it by itself.
 */
#include "RecentFiles.h"

#include "fileio/SettingsFile.h"
#include "platform/Platform.h"

#include <QFileInfo>

#include <utility>

namespace quorvel::documents {

using namespace fileio;

RecentFiles::RecentFiles(Platform& platform, QString datPath) : platform_(platform), datPath_(std::move(datPath)) {}

QString RecentFiles::entry(int k) const {
    if (k < 0 || k >= count)
        return {};
    return entries_[static_cast<std::size_t>(k)];
}

QStringList RecentFiles::entries() const {
    return {entries_.begin(), entries_.end()};
}

void RecentFiles::AddRecentFile(const QString& path) {
    // Recent.dat holds one path a line: a path with a line break in it would come back as two broken entries.
    if (path.contains(u'\r') || path.contains(u'\n')) {
        platform_.setStatusText(QStringLiteral("改行を含むパスは最近使ったファイルに入れません。"));
        return;
    }
    // k is the slot that gets overwritten: that of an equal entry, otherwise the last. From a, b,
    // c, d, adding c stops at k = 2 and gives c, a, b, d; adding e gives e, a, b, c.
    std::size_t k = count - 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i] == path) {
            k = i;
            break;
        }
    }
    for (; k > 0; --k)
        entries_[k] = entries_[k - 1];
    entries_[0] = path;
}

void RecentFiles::ShowRecentFiles() {
    if (showHandler_)
        showHandler_(entries());
}

bool RecentFiles::read() {
    bool ok = true;
    if (!QFileInfo::exists(datPath_))
        ok = writeOwnFile(datPath_, QByteArrayLiteral("\r\n")) == Access::Ok;

    // Emptied first, so that a short file or a failed read leaves no old entries behind.
    entries_.fill(QString());
    const SettingsLines file = readSettingsLines(datPath_);
    if (file.access == Access::Ok) {
        for (qsizetype i = 0; i < file.lines.size() && i < count; ++i)
            entries_[static_cast<std::size_t>(i)] = file.lines[i];
    } else {
        ok = false;
    }
    if (!ok)
        reportFailure();
    ShowRecentFiles();
    return ok;
}

bool RecentFiles::write() {
    if (writeSettingsLines(datPath_, entries()) == Access::Ok)
        return true;
    reportFailure();
    return false;
}

void RecentFiles::reportFailure() {
    platform_.setStatusText(QStringLiteral("Recent.dat を読み書きできません。"));
}

} // namespace quorvel::documents
