// A pass over a style sheet that follows only where its blocks open and close, to find the few top-level items
// that may be rules of a selector.
//
// A top-level item's selector list stands outside every block, so an item whose list could hold the selector
// holds the selector's longest name run (Locator.cpp) outside every block. The pass looks for the places of that
// run and tells, for each, whether it stands outside every block, by counting the braces before it: 64 characters
// at a time from their bit marks (StopIndex.h), which also mark where the run may stand, stopping only where a
// quote, a "/" or a "\" may hide a brace in a string, a comment or an escape. It reads those exactly as the scanner
// does; where that depends on more than the braces (a "/*" inside a block that does not close on its line opens a
// comment only outside a declaration's value), it brings a scanner of its own up to the place.
#pragma once

#include "engine/CommentLineEnd.h"
#include "engine/CssScanner.h"
#include "engine/StopIndex.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace css {

class BlockPass {
public:
    static constexpr std::size_t npos = std::u16string_view::npos;

    // `run` (not empty) is a run of name characters that stands whole, between characters that are no name
    // characters, in the selector list of every rule of the selector. `vectorised` false keeps the marks and
    // searches to plain code.
    BlockPass(std::u16string_view text, std::u16string_view run, bool vectorised = true);

    // `at` is the start of a top-level item where a reading of `text` stands (the text's start, or after an item
    // it has read), and the places asked for never go back. Returns where that reading must go on item by item:
    // `at` itself, or the start of a later item when none of the items in between holds the run outside every
    // block, so that none of them can be a rule of the selector. The place returned is the text's start or right
    // after a "}" that leaves no block open, where a scanner can restart (CssScanner::restartItem).
    std::size_t resume(std::size_t at);

private:
    std::size_t advance();
    static std::uint64_t from(std::size_t base, std::size_t at);
    std::size_t firstSought(std::size_t base, std::uint64_t bits) const;
    std::size_t passWord(std::size_t base, std::size_t wordEnd, const BraceMarks& marks);
    std::size_t passHiding(std::size_t at);
    std::size_t soughtWithin(std::size_t begin, std::size_t end);
    void passComment(std::size_t at);
    void readUpTo(std::size_t at);
    const BraceMarks& marksAt(std::size_t base);

    std::u16string_view t_;
    std::u16string_view run_;
    bool wholeRun_; // run_ is the whole run, not its first characters
    bool vectorised_;
    CssScanner reader_;
    bool readerStarted_ = false;

    std::size_t pos_ = 0;        // what lies before it is read
    std::size_t depth_ = 0;      // blocks open there
    std::size_t restart_ = 0;    // the last place at or before pos_ where an item of the top level begins afresh
    std::size_t soughtFrom_ = 0; // the run's places before it are looked at
    std::size_t found_ = npos;   // the place of the run outside every block that the last resume stopped before

    std::size_t stretchBase_ = npos;
    StopIndex::BraceStretch marks_{};
    CommentLineEnd commentEnd_;
};

} // namespace css
