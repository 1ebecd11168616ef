#include "NumberRule.h"

namespace quorvel::panel {

namespace {

bool isAsciiDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

} // namespace

bool startsWithNonZeroNumber(QStringView value) {
    qsizetype i = 0;
    while (i < value.size() && (value[i] == u' ' || value[i] == u'\t'))
        ++i;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-'))
        ++i;
    bool seenPoint = false;
    for (; i < value.size(); ++i) {
        const QChar ch = value[i];
        if (ch == u'.' && !seenPoint) {
            seenPoint = true;
        } else if (!isAsciiDigit(ch)) {
            break;
        } else if (ch != u'0') {
            return true; // an exponent can scale the number but never make it zero
        }
    }
    return false;
}

bool takesUnit(QStringView value) {
    qsizetype end = value.size();
    while (end > 0 && (value[end - 1] == u' ' || value[end - 1] == u'\t'))
        --end;
    return end > 0 && (isAsciiDigit(value[end - 1]) || value[end - 1] == u'.') && startsWithNonZeroNumber(value);
}

} // namespace quorvel::panel
