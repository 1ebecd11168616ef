// Where the program keeps Recent.dat, Option.dat, temp.css and temp.htm.
#pragma once

#include <QString>

namespace quorvel::ui {

// The folder beside the executable when a file can be created there. Otherwise `userDataFolder` (created when
// missing), into which the temp.htm from beside the executable is copied when it has none. When neither folder
// can be written, the executable's folder, so that at least the sample page is found.
QString resolveProgramFolder(const QString& executableFolder, const QString& userDataFolder);

// True when a new file can be created in `folder` (tried, not guessed from permission bits).
bool canCreateFileIn(const QString& folder);

} // namespace quorvel::ui
