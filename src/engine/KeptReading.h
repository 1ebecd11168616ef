// What the brace pass found in the text of the engine's last edit on this thread, kept for the next reading.
//
// A key in the value box writes a value and reads it back, and the next key writes into the text that edit made.
// The brace pass (BlockPass.h) is most of a reading, and what it answers depends only on the text and the name run
// it looks for. So an edit keeps its answers, per thread, with a copy of the text, and they are given again only
// when a text is exactly that copy (compared character for character). The copy and the answers follow the
// engine's edit into the text it makes where the edit cannot change what the pass finds: the edit lies inside a
// block of the selector, which the scanner reads in full anyway, and holds nothing that could hide a brace or end
// what a character before it opened. Any other edit drops them. A reading keeps nothing: a text that changed from
// outside is read once and changes again.
//
// Answers that a later reading asks for in another order than they were given are not used: the reading starts
// over with a live pass. So a kept answer only ever saves work; it never changes a result.
#pragma once

#include "engine/mdlCSS.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mdlCSS {

// One question the locator put to the brace pass (`at`, an item's start) and its answer (`from`).
struct PassAnswer {
    std::size_t at = 0;
    std::size_t from = 0;
    friend bool operator==(const PassAnswer&, const PassAnswer&) = default;
};

namespace kept {

// Texts this long are never kept: a copy would cost twice their length in bytes, and such sheets open without
// colours for their size alone.
constexpr std::size_t longestKeptText = std::size_t{4} << 20;

// The answers kept for `text` and `run`, or nullptr. What it returns is valid until the next call of this file.
const std::vector<PassAnswer>* answersFor(std::u16string_view text, std::u16string_view run);

// Keeps `answers` for `text` and `run` (nothing for a text of longestKeptText characters or more, and then the
// kept copy's memory goes). The copy is made by the followEdit() that must come next (or the writeEdit() after it),
// of the text the edit makes.
void keep(std::u16string_view text, std::u16string_view run, std::vector<PassAnswer> answers);

// `edit` is the engine's edit of `text`, which the last reading on this thread read; [blockBegin, blockEnd) is the
// inside of the selector's block it stands in (blockEnd the text's length when the block runs to the end), or
// empty when it stands in none. When the answers kept are of that reading, the copy and the answers follow the
// edit if it cannot change what the pass finds, and go otherwise. With `copyLater`, a copy that is still to be
// made waits for writeEdit(), which must come next.
void followEdit(std::u16string_view text, const TextEdit& edit, std::size_t blockBegin, std::size_t blockEnd,
                bool copyLater = false);

// Makes `edit` in `text` and returns a copy of the text it makes, as SetStyle does. Where the copy kept waits for
// this edit, it is made in the same sweep as the copy returned (and as the text, when it has to move), a piece
// at a time, so that the new text is read from memory once for all of them.
std::u16string writeEdit(std::u16string& text, const TextEdit& edit);

// The reading under way neither uses nor keeps answers (its selector has no name run to look for).
void readWithout();

// Drops whatever is kept.
void forget();

// While one exists on a thread, readings neither use nor keep answers: a reading from scratch, which the fuzz
// target and the tests compare the kept readings with.
class Suspension {
public:
    Suspension();
    ~Suspension();
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;
};

bool suspended();

} // namespace kept
} // namespace mdlCSS
