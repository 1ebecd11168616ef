#include "engine/LongLines.h"

#include "engine/CssScanner.h"

#include <algorithm>
#include <vector>

namespace css {

namespace {

bool isLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

struct Line {
    std::size_t begin;
    std::size_t end; // before its line end
};

std::vector<Line> longLines(std::u16string_view text, std::size_t longerThan) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineEnd(text[i]))
            continue;
        if (i - begin > longerThan)
            lines.push_back({begin, i});
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        begin = i + 1;
    }
    return lines;
}

// Writes `text` out, breaking it at the places the scanner marks inside the long lines.
class Formatter {
public:
    Formatter(std::u16string_view text, std::vector<Line> lines) : text_(text), lines_(std::move(lines)) {
        out_.reserve(text.size() + text.size() / 8);
    }

    std::u16string run() {
        CssScanner scanner(text_);
        Token token{};
        while (scanner.next(token)) {
            if (token.kind == TokenKind::BlockClose) {
                depth_ = depth_ > 0 ? depth_ - 1 : 0;
                breakAt(token.begin); // before the "}"
            }
            copyTo(token.end);
            if (token.kind == TokenKind::BlockOpen)
                ++depth_;
            if (token.kind == TokenKind::BlockOpen || token.kind == TokenKind::Semicolon ||
                token.kind == TokenKind::BlockClose)
                wantBreak_ = true;
        }
        copyTo(text_.size());
        return std::move(out_);
    }

private:
    bool inLongLine(std::size_t at) {
        while (line_ < lines_.size() && lines_[line_].end < at)
            ++line_;
        return line_ < lines_.size() && lines_[line_].begin <= at && at <= lines_[line_].end;
    }

    // The text from the copied position up to `to`, after a break if one is wanted and the blanks there allow it.
    void copyTo(std::size_t to) {
        if (wantBreak_ && to > copied_)
            breakAt(nextNonBlank(copied_, to));
        out_.append(text_.substr(copied_, to - copied_));
        copied_ = to;
    }

    // A break in place of the blanks between the copied position and `at`, when those are blanks only and stand
    // inside a long line. None where a line already starts or ends, and none at the text's start or end.
    void breakAt(std::size_t at) {
        wantBreak_ = false;
        if (copied_ == 0 || at >= text_.size() || nextNonBlank(copied_, at) != at)
            return;
        if (isLineEnd(text_[copied_ - 1]) || isLineEnd(text_[at]) || !inLongLine(at))
            return;
        out_.append(u"\r\n");
        out_.append(2 * depth_, u' ');
        copied_ = at;
    }

    std::size_t nextNonBlank(std::size_t from, std::size_t to) const {
        while (from < to && isBlank(text_[from]))
            ++from;
        return from;
    }

    std::u16string_view text_;
    std::vector<Line> lines_;
    std::size_t line_ = 0;
    std::u16string out_;
    std::size_t copied_ = 0;
    std::size_t depth_ = 0;
    bool wantBreak_ = false;
};

} // namespace

std::size_t longestLine(std::u16string_view text) {
    std::size_t longest = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineEnd(text[i]))
            continue;
        longest = std::max(longest, i - begin);
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        begin = i + 1;
    }
    return longest;
}

std::u16string formatLongLines(std::u16string_view text, std::size_t longerThan) {
    std::vector<Line> lines = longLines(text, longerThan);
    if (lines.empty())
        return std::u16string(text);
    return Formatter(text, std::move(lines)).run();
}

} // namespace css
