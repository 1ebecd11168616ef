#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace quorvel::ui {

namespace {

const QLatin1String samplePage("temp.htm");

void copySamplePage(const QString& from, const QString& to) {
    const QString target = QDir(to).filePath(samplePage);
    if (QFile::exists(target))
        return;
    const QString source = QDir(from).filePath(samplePage);
    if (QFile::exists(source))
        QFile::copy(source, target);
}

} // namespace

bool canCreateFileIn(const QString& folder) {
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quorvel2-probe-XXXXXX")));
    return probe.open(); // removed again when `probe` goes
}

QString resolveProgramFolder(const QString& executableFolder, const QString& userDataFolder) {
    if (canCreateFileIn(executableFolder))
        return executableFolder;
    if (userDataFolder.isEmpty() || !QDir().mkpath(userDataFolder) || !canCreateFileIn(userDataFolder))
        return executableFolder;
    copySamplePage(executableFolder, userDataFolder);
    return userDataFolder;
}

} // namespace quorvel::ui
