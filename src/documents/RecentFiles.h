// The four most recent style sheets: the list, its File menu items and its file Recent.dat.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

class QAction;

namespace quorvel {
class Platform;
}

namespace quorvel::documents {

class RecentFiles {
public:
    static constexpr int Count = 4;

    // `datPath` is the full path of Recent.dat; failures to read or write it are shown in the status bar.
    RecentFiles(Platform& platform, QString datPath);

    // Entry k (0 the newest), "" for an empty entry or k out of range.
    QString entry(int k) const;
    QStringList entries() const;

    // The File menu's items that show entries 0 to 3 and the separator below them. Until they are given
    // (or when null) ShowRecentFiles touches nothing.
    void setMenuItems(const std::array<QAction*, Count>& items, QAction* separator);

    // Puts `path` at the front: an equal entry (compared exactly) moves up, a new path drops entry 3.
    void AddRecentFile(const QString& path);
    // Shows every non-empty entry in its item, and the separator with it. Never hides an item.
    void ShowRecentFiles();

    // Reads Recent.dat (creating it as one empty line when missing), takes at most its first four lines, then
    // shows them. A file that cannot be read gives an empty list. Returns false on any failure.
    bool read();
    // Writes the four entries and an empty fifth line to Recent.dat. Returns false on failure.
    bool write();

private:
    void reportFailure();

    Platform& platform_;
    QString datPath_;
    std::array<QString, Count> entries_;
    std::array<QAction*, Count> items_{};
    QAction* separator_ = nullptr;
};

} // namespace quorvel::documents
