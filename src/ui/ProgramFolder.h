// Where the program keeps Recent.dat, Option.dat, State.ini, temp.css and temp.htm.
#pragma once

#include <QString>

namespace quorvel::ui {

// An installed program (its web view module under the prefix's lib/quorvel2) always keeps its files in
// `userDataFolder`, whoever runs it, and brings the installed share/quorvel2/temp.htm there when the copy is
// missing or older than it; when that folder cannot be made, the installed data folder, so that at least the
// sample page is found.
//
// Otherwise (a build folder, a copied executable): the folder beside the executable when a file can be
// created there. Else `userDataFolder` (created when missing), into which the temp.htm from beside the
// executable is copied when it has none. When neither folder can be written, the executable's folder.
QString resolveProgramFolder(const QString& executableFolder, const QString& userDataFolder);

// True when a new file can be created in `folder` (tried, not guessed from permission bits).
bool canCreateFileIn(const QString& folder);

} // namespace quorvel::ui
