// The program's own small files of lines (Recent.dat, Option.dat).
//
// Written as every line followed by CR LF, then one more CR LF: in code page 932 when every line fits it, else in
// UTF-8 after a byte-order mark. Read by the same rule, line by line, so that one bad line costs only itself.
#pragma once

#include "fileio/FileAccess.h"

#include <QString>
#include <QStringList>

namespace quorvel::fileio {

struct SettingsLines {
    Access access = Access::ReadFailed; // Ok when the file was read
    QStringList lines;                  // without their line ends; a line that could not be read is ""
    int unreadable = 0;                 // how many lines could not be read
};

// Reads the file at `path` line by line (CR LF, CR alone and LF alone each end a line). With a byte-order mark
// every line is UTF-8; otherwise a line is code page 932, or UTF-8 where it is not code page 932 but is UTF-8
// (as files written before the byte-order mark was used hold them). A line that is neither reads as "" and keeps
// its place; the file as it was is then kept beside it as `path`.bak before anything can rewrite it.
SettingsLines readSettingsLines(const QString& path);

// Writes the file at `path` (a symlink there is replaced, never followed), whole or not at all.
Access writeSettingsLines(const QString& path, const QStringList& lines);

// The backup kept beside `path`.
QString backupPath(const QString& path);

} // namespace quorvel::fileio
