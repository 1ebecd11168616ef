// The locator: which blocks of a style sheet belong to a selector, which declaration of a property applies, and
// where an edit of that property takes effect.
//
// A selector's blocks are the top-level rule blocks (not inside @media or any other block) whose selector list
// holds the selector as a whole member, compared in their selector form. A list of several members given as the
// selector belongs only to blocks with exactly that list, and a list with an empty member to none (a browser
// drops its rule). A block is *sole* when its list is the selector alone. Of the property's declarations in those
// blocks (those of the block itself, not of nested blocks; names compared without regard to ASCII case, but for custom
// properties), the one that applies is the last one, where one marked "!important" beats every one without it.
#pragma once

#include "engine/CssScanner.h"
#include "engine/mdlCSS.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mdlCSS {

constexpr std::size_t npos = std::u16string_view::npos;

struct SheetBlock {
    std::size_t removeFrom = 0; // where removing the block begins: its list's line start, after what precedes
    std::size_t listBegin = 0;  // the selector list, trimmed
    std::size_t listEnd = 0;
    std::size_t member = 0;   // the first character of the selector in the list
    std::size_t open = 0;     // its "{"
    std::size_t close = npos; // its "}", npos when it runs to the end of the text
    bool sole = false;
    // Where a new declaration line can go: after the line break that follows the "{", when that place lies
    // between two declarations of the block itself; npos otherwise.
    std::size_t lineBelow = npos;
    // The block's last declaration of any property, when it ends without ";": a declaration added after it
    // needs one.
    std::size_t openValueEnd = npos;
    bool blank = true;                          // holds nothing but blanks and line breaks
    std::vector<css::Declaration> declarations; // of the property, in text order
    friend bool operator==(const SheetBlock&, const SheetBlock&) = default;
};

struct Location {
    std::vector<SheetBlock> blocks;   // the selector's blocks, in text order
    std::size_t applyingBlock = npos; // which of them holds the declaration that applies
    std::size_t applying = npos;      // and which of its declarations that is
    std::size_t target = npos;        // the block edits go to; npos: a new block at the end of the text
    css::LineState end;               // what is still open at the end of the text
    std::size_t openBlocks = 0;       // blocks left open there

    friend bool operator==(const Location&, const Location&) = default;

    const css::Declaration* applyingDeclaration() const {
        return applying == npos ? nullptr : &blocks[applyingBlock].declarations[applying];
    }
};

// Reads `text` for `selector` (already trimmed, not empty) and `property` (may be empty: then only the blocks).
// Edits go to (`target`): the applying declaration's block when it is sole; otherwise the last sole block when
// it stands after the applying declaration's block, or nothing applies; otherwise a new block.
// `skim` false reads every item of the sheet in full; skimming passes over the items whose selector list cannot
// hold the selector without reading them in full, and finds exactly the same.
// What the brace pass answered for the text, kept per thread (KeptReading.h), is used when the text is exactly
// the one kept; the result is always that of a reading from scratch.
Location locate(std::u16string_view text, std::u16string_view selector, std::u16string_view property, bool skim = true);

// locate() for an edit: where nothing is kept for the text, the pass's answers are kept for it, so that they can
// follow the edit (followEdit) into the text that is read next.
Location locateForEdit(std::u16string_view text, std::u16string_view selector, std::u16string_view property);

// After the engine's own `edit` of `text`, which was just located as `location`: the answers kept for `text`
// follow the edit into the new text when it stands inside one of the blocks found, and go otherwise. With
// `copyLater`, a copy of the new text that is still to be made waits for kept::writeEdit().
void followEdit(std::u16string_view text, const Location& location, const TextEdit& edit, bool copyLater = false);

// Removes U+0020 from both ends of the caller's selector.
void trimSpaces(std::u16string& selector);

// Of `declarations`, the index of the one that applies, or npos when there is none.
std::size_t applyingAmong(std::u16string_view text, const std::vector<css::Declaration>& declarations);

// Where the "!important" that ends a declaration's value begins, with the blanks and line breaks before it (blanks
// and line breaks allowed after the "!" and at the end, case ignored); the value's size when it has none.
std::size_t importantMarkAt(std::u16string_view value);

// Whether a declaration's value ends with "!important".
bool isImportant(std::u16string_view value);

} // namespace mdlCSS
