/*
 * Keeps one recovery file per running instance, with a held lock file as the sign that the
 * instance is alive. The constructor claims a slot by its lock, and write() and remove() then work
 * on that slot's file alone. takeLeftBehind() goes through the other files and locks the one it
 * returns, which stays on disk until dropLeftBehind(). serialize() and parse() are the two halves
 * of the file format and must change together.
 */
#include "Recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace quorvel::documents {

namespace {

constexpr int kSlots = 64;
constexpr QByteArrayView kMagic("Quorvel 2 recovery 1");

QString copyName(int slot) {
    return QStringLiteral("Recovery-%1.dat").arg(slot);
}
QString lockName(int slot) {
    return QStringLiteral("Recovery-%1.lock").arg(slot);
}

// A lock kept for as long as the program runs: never stale by age, only when its process has gone.
std::unique_ptr<QLockFile> tryLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    // A wait of 0 makes this answer at once, so a start with many slots in use is not held up.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

QByteArray encodingName(fileio::Encoding encoding) {
    switch (encoding) {
    case fileio::Encoding::Cp932:
        return "Shift_JIS";
    case fileio::Encoding::Utf8:
        return "UTF-8";
    case fileio::Encoding::Utf8Bom:
        return "UTF-8 BOM";
    }
    // Reached only by a value outside the enumeration. encodingNamed() compares with the three
    // real names alone, so an empty encoding line matches none.
    return {};
}

std::optional<fileio::Encoding> encodingNamed(QByteArrayView name) {
    for (const auto encoding : {fileio::Encoding::Cp932, fileio::Encoding::Utf8, fileio::Encoding::Utf8Bom}) {
        if (name == encodingName(encoding))
            return encoding;
    }
    return std::nullopt;
}

} // namespace

// A free slot has no running instance and no copy left behind in it: that copy is for the next start to offer,
// not to be overwritten.
RecoveryStore::RecoveryStore(QString folder) : folder_(std::move(folder)) {
    const QDir dir(folder_);
    for (int slot = 1; slot <= kSlots && !lock_; ++slot) {
        auto lock = tryLock(dir.filePath(lockName(slot)));
        // A lock just won on a slot with a copy is released at the end of this round, which leaves
        // the copy free for takeLeftBehind().
        if (!lock || QFileInfo::exists(dir.filePath(copyName(slot))))
            continue;
        lock_ = std::move(lock);
        path_ = dir.filePath(copyName(slot));
    }
}

RecoveryStore::~RecoveryStore() = default;

// Four header lines, then the text in UTF-8. The file name is percent-encoded, so that even a name with a line
// break stays on its line.
QByteArray RecoveryStore::serialize(const RecoveryCopy& copy) {
    QByteArray bytes = kMagic.toByteArray() + '\n';
    bytes += QUrl::toPercentEncoding(copy.fileName) + '\n';
    bytes += encodingName(copy.encoding) + '\n';
    // One side of the "+" must be a QByteArray, as two plain character pointers cannot be added.
    bytes += (copy.lineStyle == fileio::LineStyle::Lf ? "LF" : "CRLF") + QByteArray("\n");
    bytes += copy.text.toUtf8();
    return bytes;
}

std::optional<RecoveryCopy> RecoveryStore::parse(const QByteArray& bytes) {
    QList<QByteArrayView> header;
    qsizetype start = 0;
    // Only the first four line feeds divide the bytes; later ones belong to the text, which may
    // hold line breaks or be empty.
    while (header.size() < 4) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            return std::nullopt;
        header.append(QByteArrayView(bytes).sliced(start, end - start));
        start = end + 1;
    }
    const auto encoding = encodingNamed(header[2]);
    if (header[0] != kMagic || !encoding || (header[3] != "LF" && header[3] != "CRLF"))
        return std::nullopt;
    RecoveryCopy copy;
    copy.fileName = QUrl::fromPercentEncoding(header[1].toByteArray());
    copy.encoding = *encoding;
    copy.lineStyle = header[3] == "LF" ? fileio::LineStyle::Lf : fileio::LineStyle::CrLf;
    copy.text = QString::fromUtf8(QByteArrayView(bytes).sliced(start));
    return copy;
}

bool RecoveryStore::write(const RecoveryCopy& copy) {
    if (!lock_)
        return false;
    const bool ok = fileio::writeOwnFile(path_, serialize(copy)) == fileio::Access::Ok;
    // A failed write after a good one leaves the flag set, because the earlier copy still stands
    // and remove() must delete it.
    written_ = written_ || ok;
    return ok;
}

void RecoveryStore::remove() {
    if (!written_)
        return;
    QFile::remove(path_);
    written_ = false;
}

std::optional<RecoveryCopy> RecoveryStore::takeLeftBehind() {
    // Only one copy is held at a time: one taken earlier is deleted here, so the caller must be
    // done with it.
    dropLeftBehind();
    QFileInfoList copies = QDir(folder_).entryInfoList({QStringLiteral("Recovery-*.dat")}, QDir::Files);
    std::sort(copies.begin(), copies.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    for (const QFileInfo& file : std::as_const(copies)) {
        if (file.absoluteFilePath() == QFileInfo(path_).absoluteFilePath())
            continue;
        // "Recovery-3.dat" gives "Recovery-3", and so the lock "Recovery-3.lock" that its instance
        // would hold.
        const QString slot = file.completeBaseName();
        auto lock = tryLock(QDir(folder_).filePath(slot + QStringLiteral(".lock")));
        if (!lock)
            continue; // its instance is still running
        const fileio::FileBytes bytes = fileio::readRegularFile(file.absoluteFilePath());
        std::optional<RecoveryCopy> copy = parse(bytes.bytes);
        // An unreadable copy is passed over, not deleted; its lock goes with this round and the
        // next older copy is tried.
        if (bytes.access != fileio::Access::Ok || !copy)
            continue;
        takenLock_ = std::move(lock);
        takenPath_ = file.absoluteFilePath();
        return copy;
    }
    return std::nullopt;
}

void RecoveryStore::dropLeftBehind() {
    if (!takenLock_)
        return;
    // The file goes while the lock is still held, so no other instance can take the same copy in
    // between.
    QFile::remove(takenPath_);
    takenLock_.reset(); // unlocking removes the lock file
    takenPath_.clear();
}

} // namespace quorvel::documents
