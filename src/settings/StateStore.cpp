/*
 * Keeps settings in one QSettings object bound to State.ini, and turns file paths into key parts
 * that cannot be mistaken for groups.
 */
#include "settings/StateStore.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel::settings {

StateStore::StateStore(const QString& programFolder)
    : settings_(programFolder + QStringLiteral("/State.ini"), QSettings::IniFormat) {}

QString StateStore::filePath() const {
    return settings_.fileName();
}

QVariant StateStore::value(const QString& key, const QVariant& defaultValue) const {
    return settings_.value(key, defaultValue);
}

void StateStore::setValue(const QString& key, const QVariant& value) {
    // The value is held in memory first; QSettings also writes by itself later, so sync() matters
    // to callers that need the result.
    settings_.setValue(key, value);
}

void StateStore::remove(const QString& key) {
    settings_.remove(key);
}

bool StateStore::sync() {
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

QString StateStore::pathKey(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString key;
    key.reserve(absolute.size());
    for (const QChar c : absolute) {
        // Without escaping '%', the paths "a/b" and "a%2Fb" would end up with the same key.
        if (c == u'%')
            key += QStringLiteral("%25");
        else if (c == u'/')
            key += QStringLiteral("%2F");
        else if (c == u'\\')
            key += QStringLiteral("%5C");
        else
            key += c;
    }
    return key;
}

} // namespace quorvel::settings
