// Reaching a file without surprises: only regular files are read or written, opening never waits on a FIFO or a
// device, nothing larger than the program can hold is read, and a save keeps the file's owner, group, mode and
// hard links.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace quorvel::fileio {

inline constexpr qint64 kMiB = qint64{1} << 20;
// The largest file the program reads.
inline constexpr qint64 kMaxFileBytes = 64 * kMiB;

enum class Access { Ok, Missing, Folder, NotRegular, TooLarge, Denied, DiskFull, ReadFailed, WriteFailed };

// What stands at `path`, a symlink followed: Ok for a regular file, Missing, Folder, or NotRegular (a FIFO, a
// device node, a socket). Never opens anything.
Access pathKind(const QString& path);

struct FileBytes {
    Access access = Access::ReadFailed;
    QByteArray bytes; // the whole file when access is Ok
    qint64 size = 0;  // the file's size, also when it is too large
};

// Called now and then while a file is read, with the bytes read so far and the file's size.
using ReadProgress = std::function<void(qint64 done, qint64 total)>;

// Reads the whole of the regular file at `path` (or the one a symlink leads to). Anything else is refused before a
// byte is read, and the open itself never blocks. A file over `limit` bytes is refused unread (TooLarge, with its
// size).
FileBytes readRegularFile(const QString& path, qint64 limit = kMaxFileBytes, const ReadProgress& progress = {});

// Writes `bytes` to `path` whole or not at all, through a temporary file renamed over the old one; the new file
// takes the old one's owner, group and mode where the user may set them. Two cases write into the old file itself:
// a file with more than one hard link (a rename would break the links) and a file that may be written in a folder
// that may not. A target that exists and is not a regular file is refused (NotRegular) and left alone. A symlink is
// followed: its target is written.
Access writeFile(const QString& path, const QByteArray& bytes);

// Writes a file's content into `file` a piece at a time, so that the bytes of a large text never stand whole beside
// it; false when a write failed or it gave up, and then nothing of it is kept.
using ContentWriter = std::function<bool(QIODevice& file)>;
// writeFile with the content written by `write`, whole or not at all in the same way.
Access writeFile(const QString& path, const ContentWriter& write);

// The program's own files (temp.css, Recent.dat, Option.dat, recovery copies) are its own: a symlink standing at
// `path` is removed and replaced by a regular file, so that nothing the link points to is ever written.
Access writeOwnFile(const QString& path, const QByteArray& bytes);
Access writeOwnFile(const QString& path, const ContentWriter& write);

// A short Japanese reason for a failed read or write ("" for Ok).
QString accessReason(Access access);

// The size for a message, in MiB with one decimal ("70.0 MiB").
QString sizeText(qint64 bytes);

} // namespace quorvel::fileio
