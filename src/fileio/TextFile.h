// Text files as the program reads and writes them: code page 932 (Shift_JIS) or UTF-8, CR LF / CR / LF line ends,
// and every write whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel::fileio {

enum class Encoding { Cp932, Utf8, Utf8Bom };
enum class LineStyle { CrLf, Lf };

// True when every character of `text` comes back unchanged through code page 932.
bool fitsCp932(const QString& text);

// The bytes of `text` in `encoding` (a byte-order mark first for Utf8Bom). Characters that code page 932 cannot
// hold must not reach Cp932: check with fitsCp932 first.
QByteArray encodeText(const QString& text, Encoding encoding);

// Writes `bytes` to `path` whole or not at all: on failure the old file is untouched, false is returned and
// `reason` (when given) holds a short Japanese reason ("ファイルが見つかりません。", "アクセスが拒否されました。",
// "ディスクがいっぱいです。", "フォルダーです。", or a general one).
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// What was read from a file.
struct ReadResult {
    bool ok = false;          // false: could not be read or decoded; `reason` says why
    bool undecodable = false; // true: neither Shift_JIS nor UTF-8
    QString reason;
    QStringList lines; // the lines, without their line ends
    Encoding encoding = Encoding::Cp932;
    bool lfOnly = false; // at least one line end, and every one a lone LF
};

// Reads a file: UTF-8 when it starts with the byte-order mark or is valid UTF-8 holding non-ASCII characters,
// otherwise code page 932. CR LF, CR alone and LF alone each end a line; a last line without a line end counts.
ReadResult readTextFile(const QString& path);

// The program's own small files (Recent.dat, Option.dat): every line followed by CR LF, then one more CR LF,
// in code page 932 where every line fits, else UTF-8. Whole or not at all.
bool writeLinesFile(const QString& path, const QStringList& lines, QString* reason = nullptr);

} // namespace quorvel::fileio
