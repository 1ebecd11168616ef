#include "ui/preview/SheetAddresses.h"

namespace quorvel::ui {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'\\' || c.unicode() >= 0x80;
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Whether `word` (lower case) starts at `at`, not preceded by a name character and not followed by one.
bool wordAt(const QString& text, qsizetype at, QStringView word) {
    if (at > 0 && isNameChar(text[at - 1]))
        return false;
    if (QStringView(text).sliced(at).left(word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype after = at + word.size();
    return after == text.size() || !isNameChar(text[after]);
}

// The end of the comment that starts at `at` ("/*"), or the text's end when it is not closed.
qsizetype commentEnd(const QString& text, qsizetype at) {
    const qsizetype close = text.indexOf(QLatin1String("*/"), at + 2);
    return close < 0 ? text.size() : close + 2;
}

// The end of the string that starts at `at` (its quote): just past the closing quote, or at the line break or
// text end that cuts it short.
qsizetype stringEnd(const QString& text, qsizetype at) {
    const QChar quote = text[at];
    qsizetype i = at + 1;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == quote)
            return i + 1;
        if (c == u'\r' || c == u'\n' || c == u'\f')
            return i;
        i += c == u'\\' ? 2 : 1;
    }
    return text.size();
}

qsizetype skipBlanksAndComments(const QString& text, qsizetype i) {
    while (i < text.size()) {
        if (isBlank(text[i]))
            ++i;
        else if (text[i] == u'/' && i + 1 < text.size() && text[i + 1] == u'*')
            i = commentEnd(text, i);
        else
            break;
    }
    return i;
}

// A scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
bool hasScheme(QStringView address) {
    if (address.isEmpty() || !isAsciiLetter(address[0]))
        return false;
    for (const QChar c : address.sliced(1)) {
        if (c == u':')
            return true;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return false;
}

// The absolute form of `address`, or a null string when it is to stay as written.
QString absoluteForm(QStringView address, const QUrl& sheetFile) {
    if (address.isEmpty() || address.startsWith(u'#') || address.contains(u'\\') || hasScheme(address))
        return {};
    QString absolute = sheetFile.resolved(QUrl(address.toString(), QUrl::TolerantMode)).toString(QUrl::FullyEncoded);
    // Characters that would end an unquoted url( or a string early.
    absolute.replace(u'(', QLatin1String("%28")).replace(u')', QLatin1String("%29"));
    absolute.replace(u'\'', QLatin1String("%27")).replace(u'"', QLatin1String("%22"));
    return absolute;
}

// Copies the text, replacing the addresses it finds; the rest goes over in whole runs.
class Rewriter {
public:
    Rewriter(const QString& text, const QUrl& sheetFile) : text_(text), sheetFile_(sheetFile) {}

    QString run() {
        qsizetype i = 0;
        while (i < text_.size()) {
            const QChar c = text_[i];
            if (c == u'/' && i + 1 < text_.size() && text_[i + 1] == u'*')
                i = commentEnd(text_, i);
            else if (c == u'"' || c == u'\'')
                i = stringEnd(text_, i);
            else if ((c == u'u' || c == u'U') && isUrlOpening(i))
                i = url(i + 4);
            else if (c == u'@' && wordAt(text_, i + 1, u"import"))
                i = import(i + 7);
            else
                ++i;
        }
        if (copied_ == 0)
            return text_;
        out_.append(QStringView(text_).sliced(copied_));
        return out_;
    }

private:
    bool isUrlOpening(qsizetype at) const {
        return at + 3 < text_.size() && text_[at + 3] == u'(' && (at == 0 || !isNameChar(text_[at - 1])) &&
               QStringView(text_).sliced(at, 3).compare(u"url", Qt::CaseInsensitive) == 0;
    }

    // Just past "url(": a string, or an unquoted address up to the closing bracket.
    qsizetype url(qsizetype i) {
        while (i < text_.size() && isBlank(text_[i]))
            ++i;
        if (i < text_.size() && (text_[i] == u'"' || text_[i] == u'\''))
            return string(i);
        qsizetype end = i;
        while (end < text_.size() && text_[end] != u')' && !isBlank(text_[end]) && text_[end] != u'"' &&
               text_[end] != u'\'' && text_[end] != u'(')
            ++end;
        replace(i, end);
        return end;
    }

    // Just past "@import": a string address; url( is met by the main loop.
    qsizetype import(qsizetype i) {
        i = skipBlanksAndComments(text_, i);
        if (i < text_.size() && (text_[i] == u'"' || text_[i] == u'\''))
            return string(i);
        return i;
    }

    qsizetype string(qsizetype at) {
        const qsizetype end = stringEnd(text_, at);
        if (end > at + 1 && text_[end - 1] == text_[at])
            replace(at + 1, end - 1);
        return end;
    }

    void replace(qsizetype from, qsizetype to) {
        const QString absolute = absoluteForm(QStringView(text_).sliced(from, to - from), sheetFile_);
        if (absolute.isNull())
            return;
        if (copied_ == 0)
            out_.reserve(text_.size() + 1024);
        out_.append(QStringView(text_).sliced(copied_, from - copied_));
        out_.append(absolute);
        copied_ = to;
    }

    const QString& text_;
    const QUrl& sheetFile_;
    QString out_;
    qsizetype copied_ = 0;
};

} // namespace

QString absoluteAddresses(const QString& text, const QUrl& sheetFile) {
    return Rewriter(text, sheetFile).run();
}

} // namespace quorvel::ui
