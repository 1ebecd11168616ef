// The four most recent style sheets: the list and its file Recent.dat. Whoever shows the list (the main window's
// File menu) is told of it through the show handler.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <utility>

namespace quorvel {
class Platform;
}

namespace quorvel::documents {

class RecentFiles {
public:
    static constexpr int count = 4;

    // `datPath` is the full path of Recent.dat; failures to read or write it are shown in the status bar.
    RecentFiles(Platform& platform, QString datPath);

    // Entry k (0 the newest), "" for an empty entry or k out of range.
    QString entry(int k) const;
    QStringList entries() const;

    // Called by ShowRecentFiles with the four entries, empty ones included. Until one is given, showing does
    // nothing.
    using ShowHandler = std::function<void(const QStringList& entries)>;
    void setShowHandler(ShowHandler handler) { showHandler_ = std::move(handler); }

    // Puts `path` at the front: an equal entry (compared exactly) moves up, a new path drops entry 3. A path with a
    // line break is left out, and the status bar says so.
    void AddRecentFile(const QString& path);
    // Hands the entries to the show handler.
    void ShowRecentFiles();

    // Reads Recent.dat (creating it as one empty line when missing), takes at most its first four lines, then
    // shows them. A file that cannot be read (or is no regular file) gives an empty list, a line that cannot be
    // read an empty entry (see readSettingsLines). Returns false on any failure.
    bool read();
    // Writes the four entries and an empty fifth line to Recent.dat. Returns false on failure.
    bool write();

private:
    void reportFailure();

    Platform& platform_;
    QString datPath_;
    std::array<QString, count> entries_;
    ShowHandler showHandler_;
};

} // namespace quorvel::documents
