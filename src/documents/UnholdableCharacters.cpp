/*
 * Finds and escapes the characters that isUnholdable() names; both functions ask it, so the count
 * and the escaping agree.
 */
#include "UnholdableCharacters.h"

namespace quorvel::documents {

bool isUnholdable(QChar c) {
    const char16_t code = c.unicode();
    return code == 0x2028 || code == 0x2029 || (code >= 0xFDD0 && code <= 0xFDEF);
}

UnholdableCharacters findUnholdableCharacters(QStringView text) {
    UnholdableCharacters found;
    qsizetype line = 1;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 >= size || text[i + 1] != u'\n'))) {
            ++line;
        } else if (isUnholdable(c)) {
            // The old count is compared, so only the first find sets the line.
            if (found.count++ == 0)
                found.firstLine = line;
        }
    }
    return found;
}

QString escapeUnholdableCharacters(QStringView text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (isUnholdable(c))
            escaped += QLatin1Char('\\') + QString::number(c.unicode(), 16).toUpper() + QLatin1Char(' ');
        else
            escaped += c;
    }
    return escaped;
}

} // namespace quorvel::documents
