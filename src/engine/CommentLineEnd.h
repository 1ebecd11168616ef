// Whether a "/*" closes on its own line, which decides how the scanner and the brace pass read it inside a block.
#pragma once

#include "engine/Characters.h"

#include <cstddef>
#include <string_view>

namespace css {

// Remembers the stretch it last read (from just after a "/*" up to the first "*/" or line break), so that asking
// again for a "/*" inside that stretch reads nothing: a line of many "/*" stays linear.
class CommentLineEnd {
public:
    bool closesOnLine(std::u16string_view t, std::size_t commentAt) {
        const std::size_t from = commentAt + 2;
        if (from_ == npos || from < from_ || from > endAt_) {
            std::size_t k = from;
            while (k < t.size() && !chars::isLineBreak(t[k]) &&
                   !(t[k] == u'*' && k + 1 < t.size() && t[k + 1] == u'/')) {
                ++k;
            }
            from_ = from;
            endAt_ = k;
        }
        return endAt_ < t.size() && t[endAt_] == u'*';
    }

    // Where the comment's "*/" stands, once closesOnLine() has said it closes.
    std::size_t closerAt() const { return endAt_; }

private:
    static constexpr std::size_t npos = std::u16string_view::npos;
    std::size_t from_ = npos, endAt_ = npos;
};

} // namespace css
