// Reading a large style sheet without freezing the window: the reading and decoding run on a thread of their own
// while the caller's thread keeps painting (but takes no input, so no other command can start meanwhile).
#pragma once

#include "fileio/TextFile.h"

#include <QString>

#include <functional>

namespace quorvel::documents {

// Files larger than this are read on a thread of their own (4 MiB).
inline constexpr qint64 kBackgroundReadBytes = 4 * fileio::kMiB;

// Called on the caller's thread about every 100 ms: the bytes read so far and the file's size (equal once the
// bytes are all read and being decoded).
using ReadProgressReport = std::function<void(qint64 done, qint64 total)>;

// readTextFile, on a thread of its own when the file is larger than `threshold`; `report` hears of the progress
// then. Returns when the file has been read.
fileio::ReadResult readDocumentFile(const QString& path, const fileio::EncodingChoice& choice,
                                    const ReadProgressReport& report, qint64 threshold = kBackgroundReadBytes);

} // namespace quorvel::documents
