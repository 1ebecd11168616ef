#include "FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::fileio {

namespace {

constexpr qint64 kChunk = qint64{1} << 20;

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

Access kindOf(const struct stat& status) {
    if (S_ISREG(status.st_mode))
        return Access::Ok;
    if (S_ISDIR(status.st_mode))
        return Access::Folder;
    return Access::NotRegular;
}

Access fromErrno(int error, Access otherwise) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Access::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return Access::Denied;
    case ENOSPC:
    case EDQUOT:
        return Access::DiskFull;
    case EISDIR:
        return Access::Folder;
    default:
        return otherwise;
    }
}

// The reason a write to `path` failed: first what the system said, then what the file system shows now.
Access writeFailure(const QString& path, int error) {
    const Access fromSystem = fromErrno(error, Access::WriteFailed);
    if (fromSystem != Access::WriteFailed)
        return fromSystem;
    const QFileInfo file(path);
    if (file.isDir())
        return Access::Folder;
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return Access::Missing;
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return Access::Denied;
    return Access::WriteFailed;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Gives the new file the old one's owner, group and mode, each as far as the user may: anyone may keep the mode,
// the owner may pick among their groups, only root may give a file away. The owner comes first, since a change of
// owner clears the set-user-ID bits.
void takeIdentity(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// Writes into the file itself, for a file whose hard links a rename would break. If the new content cannot all be
// written, the old is put back.
Access writeInPlace(const QString& path, const ContentWriter& write) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadWrite))
        return writeFailure(path, errno);
    const QByteArray old = file.readAll();
    errno = 0;
    const bool written =
        file.seek(0) && write(file) && file.resize(file.pos()) && file.flush() && ::fsync(file.handle()) == 0;
    if (written)
        return Access::Ok;
    const int error = errno;
    if (file.seek(0) && file.write(old) == old.size())
        (void)file.resize(old.size());
    return writeFailure(path, error);
}

Access writeThroughTemporary(const QString& path, const ContentWriter& write, const struct stat* old) {
    QSaveFile file(path);
    // A file the user may write in a folder the user may not is written in place rather than refused.
    file.setDirectWriteFallback(true);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(path, errno);
    if (old)
        takeIdentity(file.handle(), *old);
    errno = 0;
    if (!write(file)) {
        const int error = errno;
        file.cancelWriting();
        return writeFailure(path, error);
    }
    errno = 0;
    if (!file.commit())
        return writeFailure(path, errno);
    return Access::Ok;
}

ContentWriter writerOf(const QByteArray& bytes) {
    return [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); };
}

} // namespace

Access pathKind(const QString& path) {
    struct stat status {};
    if (::stat(nativePath(path).constData(), &status) != 0)
        return fromErrno(errno, Access::Missing);
    return kindOf(status);
}

FileBytes readRegularFile(const QString& path, qint64 limit, const ReadProgress& progress) {
    FileBytes result;
    // O_NONBLOCK: a FIFO without a writer would otherwise hold the open for good. It is checked before any read.
    const Descriptor fd(::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        const Access kind = pathKind(path);
        result.access = kind != Access::Ok ? kind : fromErrno(error, Access::ReadFailed);
        return result;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return result;
    result.access = kindOf(status);
    if (result.access != Access::Ok)
        return result;
    result.size = status.st_size;
    if (result.size > limit) {
        result.access = Access::TooLarge;
        return result;
    }

    // The size is where reading starts from, not a promise: a file that grows while it is read is still held
    // to the limit.
    QByteArray bytes(result.size, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > limit) {
                result.access = Access::TooLarge;
                return result;
            }
            bytes.resize(std::min(bytes.size() + kChunk, limit + 1));
        }
        const qint64 want = std::min(kChunk, bytes.size() - done);
        const ssize_t got = ::read(fd.get(), bytes.data() + done, static_cast<size_t>(want));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.access = fromErrno(errno, Access::ReadFailed);
            return result;
        }
        if (got == 0)
            break;
        done += got;
        if (progress)
            progress(done, std::max(done, result.size));
    }
    bytes.truncate(done);
    result.size = done;
    result.bytes = std::move(bytes);
    result.access = Access::Ok;
    return result;
}

Access writeFile(const QString& path, const ContentWriter& write) {
    struct stat old {};
    if (::stat(nativePath(path).constData(), &old) != 0) {
        if (errno != ENOENT)
            return writeFailure(path, errno);
        return writeThroughTemporary(path, write, nullptr);
    }
    if (const Access kind = kindOf(old); kind != Access::Ok)
        return kind;
    if (old.st_nlink > 1)
        return writeInPlace(path, write);
    return writeThroughTemporary(path, write, &old);
}

Access writeFile(const QString& path, const QByteArray& bytes) {
    return writeFile(path, writerOf(bytes));
}

Access writeOwnFile(const QString& path, const ContentWriter& write) {
    struct stat status {};
    if (::lstat(nativePath(path).constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
        if (::unlink(nativePath(path).constData()) != 0)
            return writeFailure(path, errno);
    }
    return writeFile(path, write);
}

Access writeOwnFile(const QString& path, const QByteArray& bytes) {
    return writeOwnFile(path, writerOf(bytes));
}

QString accessReason(Access access) {
    switch (access) {
    case Access::Ok:
        return {};
    case Access::Missing:
        return QStringLiteral("ファイルが見つかりません。");
    case Access::Folder:
        return QStringLiteral("フォルダーです。");
    case Access::NotRegular:
        return QStringLiteral("通常のファイルではありません。");
    case Access::TooLarge:
        return QStringLiteral("ファイルが大きすぎます（%1 MiB まで）。").arg(kMaxFileBytes / kMiB);
    case Access::Denied:
        return QStringLiteral("アクセスが拒否されました。");
    case Access::DiskFull:
        return QStringLiteral("ディスクがいっぱいです。");
    case Access::ReadFailed:
        return QStringLiteral("ファイルを読み込めませんでした。");
    case Access::WriteFailed:
        return QStringLiteral("ファイルに書き込めませんでした。");
    }
    return {};
}

QString sizeText(qint64 bytes) {
    return QStringLiteral("%1 MiB").arg(static_cast<double>(bytes) / static_cast<double>(kMiB), 0, 'f', 1);
}

} // namespace quorvel::fileio
