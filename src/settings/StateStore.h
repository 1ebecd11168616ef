// State.ini: the settings Option.dat has no line for, kept beside it in the program's folder.
//
// An INI file read and written through QSettings. Keys are grouped by feature ("window/maximized",
// "preview/page/<pathKey>", "encoding/<pathKey>"). QSettings writes the whole file through a temporary file, so
// a failed write leaves the previous file as it was.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

namespace quorvel::settings {

// State.ini in the program's folder (QSettings, INI format): every setting that Option.dat has no line for.
class StateStore {
public:
    // `programFolder` is the program's folder; the file is `programFolder`/State.ini.
    explicit StateStore(const QString& programFolder);

    QString filePath() const;
    QVariant value(const QString& key, const QVariant& defaultValue = {}) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Writes now; false when the file could not be written (the values set stay in memory).
    bool sync();

    // A per-document key part for a file path (no '/' or '\\' left in it): the absolute, cleaned path with its
    // separators and '%' percent-encoded, so that two different paths never share a key.
    static QString pathKey(const QString& path);

private:
    QSettings settings_;
};

} // namespace quorvel::settings
