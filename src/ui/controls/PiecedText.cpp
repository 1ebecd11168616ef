/*
 * Copies a text with extra paragraph separators inside its long lines, noting where each one
 * stands. cut() walks the text line by line, and pieceEnd() chooses each cut within a long line.
 */
#include "PiecedText.h"

#include <algorithm>

namespace quorvel::ui {

namespace {

// What the document takes as the end of a block (CR LF is one).
bool endsBlock(QChar ch) {
    const char16_t code = ch.unicode();
    return code == u'\r' || code == u'\n' || code == QChar::ParagraphSeparator || code == u'\xFDD0' ||
           code == u'\xFDD1';
}

// Gives the text's size when no line end follows.
qsizetype lineEnd(QStringView text, qsizetype from) {
    const auto end = std::find_if(text.begin() + from, text.end(), endsBlock);
    return end - text.begin();
}

bool hasLongLine(QStringView text) {
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = lineEnd(text, start);
        if (end - start > PiecedText::longestPiece)
            return true;
        start = end + 1;
    }
    return false;
}

// Where the piece that starts at `from` ends, in a line that ends at `end`.
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype end) {
    const qsizetype limit = std::min(end, from + PiecedText::longestPiece);
    const qsizetype earliest = from + PiecedText::shortestPiece;
    // Braces among the first 120 characters are passed over: from 0, one at 50 is ignored and one
    // at 300 ends the piece at 301. This runs before the test for the line's end, so a short
    // remainder is still cut at its braces.
    if (earliest < limit) {
        if (const qsizetype brace = text.sliced(earliest, limit - earliest).indexOf(u'}'); brace >= 0)
            return earliest + brace + 1;
    }
    if (limit == end)
        return end;
    if (const qsizetype semicolon = text.sliced(from, limit - from).lastIndexOf(u';');
        semicolon >= 0 && from + semicolon + 1 >= earliest)
        return from + semicolon + 1;
    if (text[limit - 1].isHighSurrogate() && text[limit].isLowSurrogate())
        return limit - 1;
    return limit;
}

} // namespace

PiecedText PiecedText::cut(const QString& text) {
    PiecedText pieced;
    if (!hasLongLine(text))
        return pieced;
    // Every piece followed by a break holds at least `shortestPiece` characters, which bounds the
    // separators added.
    pieced.shown.reserve(text.size() + text.size() / shortestPiece + 1);
    int position = 0; // in the document being made
    int block = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = lineEnd(text, start);
        const bool cutUp = end - start > longestPiece;
        for (qsizetype from = start;;) {
            const qsizetype to = cutUp ? pieceEnd(text, from, end) : end;
            pieced.shown += QStringView(text).sliced(from, to - from);
            position += static_cast<int>(to - from);
            if (to >= end)
                break;
            pieced.shown += QChar::ParagraphSeparator;
            // A first line of 5000 characters without "}" or ";" records a break at 4000 and block
            // 1 as continuing.
            pieced.breaks.push_back(position++);
            pieced.continuing.push_back(++block);
            from = to;
        }
        if (end == text.size())
            break;
        // Both characters are copied, but `position` moves by one, as the document counts them.
        const bool crLf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
        pieced.shown += QStringView(text).sliced(end, crLf ? 2 : 1);
        end += crLf ? 2 : 1;
        ++position;
        ++block;
        start = end;
    }
    return pieced;
}

} // namespace quorvel::ui
