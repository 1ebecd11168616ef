// Recovery copies: the unsaved text kept in the program's folder, so that a killed or crashed program loses
// nothing. Each running instance keeps its own copy (Recovery-<n>.dat), held with a lock file (Recovery-<n>.lock);
// a copy whose lock no running instance holds was left behind, and the next start offers it.
#pragma once

#include "fileio/TextFile.h"

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace quorvel::documents {

struct RecoveryCopy {
    QString fileName; // the document's file, "" when it has none
    fileio::Encoding encoding = fileio::Encoding::Cp932;
    fileio::LineStyle lineStyle = fileio::LineStyle::CrLf;
    QString text;
};

class RecoveryStore {
public:
    // `folder` is the program's folder. Takes the first free slot there; without one (a folder that cannot be
    // written) nothing is ever written.
    explicit RecoveryStore(QString folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // This instance's copy, written whole or not at all (a symlink in its place is replaced). False when it could
    // not be written.
    bool write(const RecoveryCopy& copy);
    // Removes this instance's copy; nothing happens when there is none.
    void remove();
    bool hasCopy() const { return written_; }
    QString copyPath() const { return path_; }

    // The newest copy that an instance no longer running left behind, locked for this one until it is dropped.
    // None when there is none or it cannot be read.
    std::optional<RecoveryCopy> takeLeftBehind();
    // Removes the copy taken (restored or declined) and its lock.
    void dropLeftBehind();

    // The file's bytes for `copy`, and `copy` from them (none when they are not a recovery copy).
    static QByteArray serialize(const RecoveryCopy& copy);
    static std::optional<RecoveryCopy> parse(const QByteArray& bytes);

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QString path_;
    bool written_ = false;
    std::unique_ptr<QLockFile> takenLock_;
    QString takenPath_;
};

} // namespace quorvel::documents
