#include "engine/BlockPass.h"

#include "engine/Characters.h"

#include <algorithm>
#include <bit>

namespace css {

using css::chars::isLineBreak;
using css::chars::isNameCharacter;
using css::chars::lowered;

BlockPass::BlockPass(std::u16string_view text, std::u16string_view run, bool vectorised)
    : t_(text), run_(run.substr(0, StopIndex::longestSought)), wholeRun_(run.size() <= StopIndex::longestSought),
      vectorised_(vectorised), reader_(text, {}, vectorised) {}

std::size_t BlockPass::resume(std::size_t at) {
    if (found_ != npos) {
        if (at <= found_) {
            return at;
        }
        found_ = npos;
    } else if (at < pos_) {
        return std::max(at, restart_); // the pass has reached the end of the text
    }
    pos_ = at;
    depth_ = 0;
    restart_ = at;
    soughtFrom_ = at;
    found_ = advance();
    return restart_;
}

// Reads the word at `base` from pos_ on, up to its end or past it when a string or a comment goes on, or up to a
// place of the run outside every block, which it returns. Made part of advance(): a call for every 64 characters
// cost about a tenth of the pass.
[[gnu::always_inline]] inline std::size_t BlockPass::passWord(std::size_t base, std::size_t wordEnd,
                                                              const BraceMarks& marks) {
    const std::uint64_t open = marks.open;
    const std::uint64_t close = marks.close;
    std::uint64_t events = (open | close | marks.hiding) & from(base, pos_);
    std::uint64_t sought = marks.maybeSought & from(base, std::max(soughtFrom_, base));
    std::size_t depth = depth_;
    for (;;) {
        const std::uint64_t event = events & (~events + 1);
        const std::size_t at = event == 0 ? wordEnd : base + static_cast<std::size_t>(std::countr_zero(events));
        if (sought != 0) {
            if (depth == 0) {
                const std::size_t found = firstSought(base, sought & ~from(base, at));
                if (found != npos) {
                    depth_ = depth;
                    return found;
                }
            }
            sought &= from(base, at + 1);
        }
        if (event == 0) {
            break;
        }
        events ^= event;
        if ((event & open) != 0) {
            ++depth;
            continue;
        }
        if ((event & close) != 0) {
            depth -= depth > 0 ? 1 : 0;
            restart_ = depth == 0 ? at + 1 : restart_;
            continue;
        }
        depth_ = depth;
        const std::size_t found = passHiding(at);
        depth = depth_;
        if (found != npos) {
            return found;
        }
        sought &= from(base, soughtFrom_);
        if (pos_ >= wordEnd) {
            const std::size_t left = depth == 0 ? firstSought(base, sought) : npos;
            depth_ = depth;
            return left;
        }
        events &= from(base, pos_);
    }
    depth_ = depth;
    pos_ = wordEnd;
    return npos;
}

// Reads on to the first place of the run outside every block, and returns it, or npos at the end of the text.
// A place that a string or a comment outside every block covers counts as well: the reading decides there.
std::size_t BlockPass::advance() {
    const std::size_t n = t_.size();
    while (pos_ < n) {
        const std::size_t base = pos_ - pos_ % StopIndex::width;
        const BraceMarks& marks = marksAt(base);
        const std::size_t wordEnd = std::min(base + StopIndex::width, n);
        if (pos_ == base && marks.hiding == 0 && depth_ > marks.closes) {
            // A whole word of plain characters and braces that cannot close every block: only the count matters.
            depth_ = depth_ + marks.opens - marks.closes;
            pos_ = wordEnd;
            continue;
        }
        const std::size_t found = passWord(base, wordEnd, marks);
        if (found != npos) {
            return found;
        }
    }
    return npos;
}

// A quote, a "/" or a "\" at `at`: the pass goes on after the string, the comment or the escape it begins. A
// string or a comment outside every block that holds the run is part of the item: the place is returned.
std::size_t BlockPass::passHiding(std::size_t at) {
    const std::size_t n = t_.size();
    const bool outside = depth_ == 0;
    switch (t_[at]) {
    case u'"':
    case u'\'': {
        const std::size_t close = closingQuote(t_, at, vectorised_);
        pos_ = close == npos ? at + 1 : close + 1;
        break;
    }
    case u'\\':
        pos_ = at + 1 < n && !isLineBreak(t_[at + 1]) ? at + 2 : at + 1;
        soughtFrom_ = at + 1; // an escaped character may begin the run
        return npos;
    default: // "/"
        if (at + 1 < n && t_[at + 1] == u'*') {
            passComment(at);
        } else {
            pos_ = at + 1;
        }
        break;
    }
    soughtFrom_ = pos_;
    return outside && pos_ > at + 1 ? soughtWithin(at + 1, pos_) : npos;
}

// The first place of the run in [begin, end), or npos.
std::size_t BlockPass::soughtWithin(std::size_t begin, std::size_t end) {
    for (std::size_t base = begin - begin % StopIndex::width; base < end; base += StopIndex::width) {
        const std::uint64_t bits = marksAt(base).maybeSought & from(base, std::max(begin, base)) & ~from(base, end);
        const std::size_t found = firstSought(base, bits);
        if (found != npos) {
            return found;
        }
    }
    return npos;
}

// The bits of the word at `base` for the places from `at` on.
std::uint64_t BlockPass::from(std::size_t base, std::size_t at) {
    const std::size_t k = at - base;
    return k >= StopIndex::width ? 0 : ~std::uint64_t{0} << k;
}

// The run stands whole: no name character stands before it, nor after it unless the pass looks for a part of it.
std::size_t BlockPass::firstSought(std::size_t base, std::uint64_t bits) const {
    const std::size_t n = t_.size();
    for (; bits != 0; bits &= bits - 1) {
        const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(bits));
        const std::size_t end = at + run_.size();
        if (end <= n && (at == 0 || !isNameCharacter(t_[at - 1])) &&
            (!wholeRun_ || end == n || !isNameCharacter(t_[end])) &&
            std::equal(run_.begin(), run_.end(), t_.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char16_t a, char16_t b) { return lowered(a) == lowered(b); })) {
            return at;
        }
    }
    return npos;
}

// Outside every block, and wherever it closes on its own line, "/*" opens a comment; elsewhere only the reading
// knows whether it stands in a declaration's value.
void BlockPass::passComment(std::size_t at) {
    if (depth_ > 0) {
        if (commentEnd_.closesOnLine(t_, at)) {
            pos_ = commentEnd_.closerAt() + 2;
        } else {
            readUpTo(at);
        }
        return;
    }
    const std::size_t end = findFolded(t_, at + 2, u"*/", vectorised_);
    pos_ = end == npos ? t_.size() : end + 2;
}

// The scanner of the pass reads from the last fresh start of a top-level item, or from where it stopped the last
// time when that lies later, up to and through the character at `at`; the pass goes on where it stops.
void BlockPass::readUpTo(std::size_t at) {
    if (!readerStarted_ || reader_.at() < restart_) {
        reader_.restartItem(restart_);
        readerStarted_ = true;
    }
    reader_.passTo(at + 1);
    pos_ = reader_.at();
    depth_ = reader_.depth();
}

const BraceMarks& BlockPass::marksAt(std::size_t base) {
    const std::size_t stretchBase = base - base % StopIndex::stretch;
    if (stretchBase != stretchBase_) {
        stretchBase_ = stretchBase;
        if (vectorised_) {
            StopIndex::markBracesVectorised(t_, stretchBase, run_, marks_);
        } else {
            StopIndex::markBracesPlain(t_, stretchBase, run_, marks_);
        }
    }
    return marks_[(base - stretchBase) / StopIndex::width];
}

} // namespace css
