/*
 * Picks the folder for the program's files by trying to create a file in a candidate, then sees to
 * the sample page if the user's folder wins. An installed program's page is refreshed by
 * modification time; any other is copied only where none exists.
 */
#include "ProgramFolder.h"

#include "ui/preview/InstallLayout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace quorvel::ui {

namespace {

const QLatin1String samplePage("temp.htm");

// Whole or not at all; the copy takes the source's modification time, so that a later, newer installed page
// shows as newer than it.
void copyWhole(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return;
    // Set after the commit, as writing the page gives it the current time. ReadWrite opens it
    // without the truncation that WriteOnly alone brings.
    QFile written(target);
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
}

void copySamplePage(const QString& from, const QString& to) {
    const QString target = QDir(to).filePath(samplePage);
    if (QFile::exists(target))
        return;
    const QString source = QDir(from).filePath(samplePage);
    if (QFile::exists(source))
        QFile::copy(source, target);
}

// A copy dated 10:00 gives way to a source dated 12:00 and takes that time, so the next start
// finds them equal and copies nothing.
void refreshSamplePage(const QString& from, const QString& to) {
    const QFileInfo source(QDir(from).filePath(samplePage));
    const QFileInfo target(QDir(to).filePath(samplePage));
    if (source.exists() && (!target.exists() || target.lastModified() < source.lastModified()))
        copyWhole(source.filePath(), target.filePath());
}

bool makeFolder(const QString& folder) {
    return !folder.isEmpty() && QDir().mkpath(folder) && canCreateFileIn(folder);
}

} // namespace

bool canCreateFileIn(const QString& folder) {
    // An empty path would make QDir mean the working directory, and the probe would land there.
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quorvel2-probe-XXXXXX")));
    return probe.open(); // removed again when `probe` goes
}

QString resolveProgramFolder(const QString& executableFolder, const QString& userDataFolder) {
    if (runsInstalled(executableFolder)) {
        QString installedData = installedDataFolder(executableFolder);
        if (!makeFolder(userDataFolder))
            return installedData;
        refreshSamplePage(installedData, userDataFolder);
        return userDataFolder;
    }
    // Tried before makeFolder, so that a writable executable folder leaves no user folder behind.
    if (canCreateFileIn(executableFolder))
        return executableFolder;
    if (!makeFolder(userDataFolder))
        return executableFolder;
    copySamplePage(executableFolder, userDataFolder);
    return userDataFolder;
}

} // namespace quorvel::ui
