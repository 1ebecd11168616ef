/*
 * Derives the module and data folders from the executable's folder by text alone, and probes the
 * disk only for the module file, whose place decides between a build folder and an installed tree.
 */
#include "ui/preview/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel::ui {

namespace {

const QLatin1String moduleName("quorvel_webview");
const QLatin1String moduleFile("quorvel_webview.so");

QString prefixFolder(const QString& executableFolder, const QString& below) {
    // cleanPath resolves the ".." in the text, so "/opt/q/bin" with "share/quorvel2" gives
    // "/opt/q/share/quorvel2" whether or not that folder exists.
    return QDir::cleanPath(executableFolder + QStringLiteral("/../") + below);
}

} // namespace

QString installedModuleFolder(const QString& executableFolder) {
    return prefixFolder(executableFolder, QStringLiteral("lib/quorvel2"));
}

QString installedDataFolder(const QString& executableFolder) {
    return prefixFolder(executableFolder, QStringLiteral("share/quorvel2"));
}

bool runsInstalled(const QString& executableFolder) {
    return QFileInfo::exists(QDir(installedModuleFolder(executableFolder)).filePath(moduleFile));
}

QString webViewModulePath(const QString& executableFolder) {
    const QDir beside(executableFolder);
    // With the module in neither place, the path beside the executable is the answer.
    if (!QFileInfo::exists(beside.filePath(moduleFile)) && runsInstalled(executableFolder))
        return QDir(installedModuleFolder(executableFolder)).filePath(moduleName);
    return beside.filePath(moduleName);
}

} // namespace quorvel::ui
