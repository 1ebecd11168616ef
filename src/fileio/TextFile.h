// Text files as the program reads and writes them: code page 932 (Shift_JIS) or UTF-8, CR LF / CR / LF line ends,
// and every write whole or not at all.
#pragma once

#include "fileio/Encoding.h"
#include "fileio/EncodingDetection.h"
#include "fileio/FileAccess.h"

#include <QByteArray>
#include <QString>

namespace quorvel::fileio {

enum class LineStyle { CrLf, Lf };

// True when every character of `text` comes back unchanged through code page 932.
bool fitsCp932(const QString& text);

// The code page 932 bytes of `text` into `bytes` when every character comes back unchanged through code page 932
// (fitsCp932); false, and `bytes` unchanged, when not. One pass for the check and the bytes; `bytes` may be null.
bool encodeCp932IfFits(const QString& text, QByteArray* bytes);

// The bytes of `text` in `encoding` (a byte-order mark first for Utf8Bom). Characters that code page 932 cannot
// hold must not reach Cp932: check with fitsCp932 first.
QByteArray encodeText(const QString& text, Encoding encoding);

// Writes the bytes of `text` in `encoding` into `file`, 64 K characters at a time, so that they never stand whole
// beside the text (a ContentWriter's work). For Cp932, `fits` (when given) is set false, and the write stops, at
// the first character that does not come back unchanged through code page 932. False when a write failed or it
// stopped so.
bool writeEncoded(QIODevice& file, const QString& text, Encoding encoding, bool* fits = nullptr);

// Writes `bytes` to `path` as writeFile does (whole or not at all, keeping the file's identity, regular files
// only): false on failure, with a short Japanese reason in `reason` when given ("ファイルが見つかりません。",
// "アクセスが拒否されました。", "ディスクがいっぱいです。", "フォルダーです。", "通常のファイルではありません。", or a
// general one).
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// What was read from a file.
struct ReadResult {
    bool ok = false;          // false: could not be read or decoded; `reason` says why
    bool undecodable = false; // true: not in the encoding found (neither Shift_JIS nor UTF-8, or not the forced one)
    Access access = Access::ReadFailed; // Ok when the bytes were read
    qint64 size = 0;                    // the file's size in bytes
    QString reason;
    QString text; // every line followed by CR LF, whatever its line end was
    Encoding encoding = Encoding::Cp932;
    bool lfOnly = false; // at least one line end, and every one a lone LF
};

// Reads a regular file (see readRegularFile) and decodes it (see decodeText). CR LF, CR alone and LF alone each
// end a line; a last line without a line end counts.
ReadResult readTextFile(const QString& path, const EncodingChoice& choice = {}, const ReadProgress& progress = {});

} // namespace quorvel::fileio
