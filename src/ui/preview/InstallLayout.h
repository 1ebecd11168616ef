// Where the program's parts lie. In a build folder the web view module and the sample page sit beside the
// executable; in an installed tree they sit under the prefix the executable's bin/ belongs to:
// lib/quorvel2/quorvel_webview.so and share/quorvel2/temp.htm.
#pragma once

#include <QString>

namespace quorvel::ui {

// `executableFolder`/../lib/quorvel2
QString installedModuleFolder(const QString& executableFolder);
// `executableFolder`/../share/quorvel2
QString installedDataFolder(const QString& executableFolder);

// True when the web view module lies in installedModuleFolder(): the program runs from an installed tree.
bool runsInstalled(const QString& executableFolder);

// The web view module to load, without its file suffix: the one beside the executable when it lies there,
// otherwise the installed one.
QString webViewModulePath(const QString& executableFolder);

} // namespace quorvel::ui
