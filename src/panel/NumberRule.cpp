#include "NumberRule.h"

namespace quorvel::panel {

namespace {

bool isAsciiDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

// Whether the last character before any trailing blanks is a digit or a point.
bool endsWithDigitOrPoint(QStringView value) {
    qsizetype end = value.size();
    while (end > 0 && (value[end - 1] == u' ' || value[end - 1] == u'\t'))
        --end;
    return end > 0 && (isAsciiDigit(value[end - 1]) || value[end - 1] == u'.');
}

// Whether `value` begins, after blanks and an optional sign, with a digit, or with a point and a digit.
bool startsWithNumber(QStringView value) {
    qsizetype i = 0;
    while (i < value.size() && (value[i] == u' ' || value[i] == u'\t'))
        ++i;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-'))
        ++i;
    if (i < value.size() && value[i] == u'.')
        ++i;
    return i < value.size() && isAsciiDigit(value[i]);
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
    return endsWithDigitOrPoint(value) && startsWithNonZeroNumber(value);
}

bool takesUnit(QStringView value, catalog::Units units) {
    if (units == catalog::Units::Length || units == catalog::Units::Grid)
        return takesUnit(value);
    return endsWithDigitOrPoint(value) && startsWithNumber(value);
}

} // namespace quorvel::panel
