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

} // namespace quorvel::panel
