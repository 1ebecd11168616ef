// Option.dat: the three settings, the view mode and the window size, kept in the program's folder.
//
// Six lines: view flag, view code, window flag, outer width and outer height in twips, blank-line collapse
// flag. Read once at start-up (creating the default file when it is missing) and written at every close of
// the main window, also a cancelled one.
#pragma once

#include "settings/SettingsHost.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {
class Platform;
}

namespace quorvel::settings {

class OptionStore {
public:
    // `folder` is the program's folder; the file is `folder`/Option.dat.
    OptionStore(SettingsHost& host, Platform& platform, const QString& folder);

    QString filePath() const { return path_; }

    // The start-up step: creates the default file when there is none, reads at most six lines, restores the
    // view and the window size when their flags are "load", and sets the three settings from the lines as
    // read. A file that cannot be created or read counts as six empty lines and shows failureText() in the
    // status bar, after the restored view has set its own status text.
    void readAtStart();

    // The close step: writes the settings, the view code and the window's current size. Returns false when
    // the file could not be written and leaves reporting to the caller, which shows failureText() only when
    // the window stays open.
    bool writeAtClose();

    // "Option.dat を読み書きできません。"
    static QString failureText();

    // The bytes of the file written when none exists.
    static QByteArray defaultContent();

private:
    // A size restored at start-up, kept so that writing back an unchanged window gives the numbers read.
    struct Restored {
        int pixels = 0;     // what the window was given
        qint64 twips = 0;   // the number read
        bool exact = false; // the number gave `pixels` without being clamped
    };

    bool ensureFileExists();
    QStringList readLines(bool* ok) const;
    void restoreView(const QStringList& lines);
    void restoreSize(const QStringList& lines);
    static QString writtenTwips(int pixels, const std::optional<Restored>& restored);

    SettingsHost& host_;
    Platform& platform_;
    QString path_;
    std::optional<Restored> width_;
    std::optional<Restored> height_;
};

// The number at the start of a size line, leading blanks skipped; 0 when the line does not start with
// digits (a sign included). Very long numbers saturate instead of overflowing.
qint64 leadingNumber(const QString& line);

} // namespace quorvel::settings
