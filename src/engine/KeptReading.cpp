#include "engine/KeptReading.h"

#include "engine/Characters.h"

#include <algorithm>
#include <cstring>

namespace mdlCSS::kept {
namespace {

using css::chars::isLineBreak;

struct Kept {
    std::u16string text;
    std::u16string run;
    std::vector<PassAnswer> answers;
    bool valid = false;
    // The answers are kept, but the copy waits for the edit that follows, which makes the copy of the text it
    // makes in one pass.
    bool copyPending = false;
    // The length of the new text whose copy waits for writeEdit(), or npos.
    std::size_t copyAwaited = std::u16string_view::npos;
    // The text of the last reading, when that reading kept or used the answers.
    const char16_t* readAt = nullptr;
    std::size_t readSize = 0;
    int suspensions = 0;
};

Kept& state() {
    thread_local Kept kept;
    return kept;
}

bool sameCharacters(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// Characters that open or close what hides a brace from the pass (a string, a comment, an escape) or a brace.
bool changesThePass(char16_t c) {
    return c == u'"' || c == u'\'' || c == u'/' || c == u'*' || c == u'\\' || c == u'{' || c == u'}';
}

// Whether the edit leaves every question the pass answered before the block and after it with the same answer.
// The pass reads nothing inside the block (the scanner reads the selector's blocks), but what it read before the
// block may have looked ahead along its line, for a closing quote or the end of a comment: an edit that brings no
// quote, "/", "*" or "\" and joins no lines keeps those answers. After the block, the pass reads from a "}" that
// closes every block, which does not depend on what came before.
bool keepsThePass(std::u16string_view t, const TextEdit& edit) {
    const std::u16string_view removed = t.substr(edit.position, edit.removed);
    const auto anyChanges = [](std::u16string_view s) { return std::any_of(s.begin(), s.end(), changesThePass); };
    if (anyChanges(removed) || anyChanges(edit.inserted)) {
        return false;
    }
    // Nor may it make or break a "/*", a "*/" or an escape with the characters on either side.
    const std::size_t end = edit.position + edit.removed;
    const auto pairs = [](char16_t c) { return c == u'/' || c == u'*'; };
    if ((edit.position > 0 && (pairs(t[edit.position - 1]) || t[edit.position - 1] == u'\\')) ||
        (end < t.size() && pairs(t[end]))) {
        return false;
    }
    if (std::none_of(removed.begin(), removed.end(), isLineBreak)) {
        return true;
    }
    // Whole lines removed, and whole lines or nothing in their place, join no lines.
    const bool atLineStart = edit.position == 0 || isLineBreak(t[edit.position - 1]);
    return atLineStart && isLineBreak(removed.back()) && (edit.inserted.empty() || isLineBreak(edit.inserted.back()));
}

} // namespace

const std::vector<PassAnswer>* answersFor(std::u16string_view text, std::u16string_view run) {
    Kept& k = state();
    if (k.suspensions > 0) {
        return nullptr;
    }
    k.readAt = nullptr;
    if (k.copyPending) {
        forget(); // an edit that kept answers did not say what it changed
    }
    if (!k.valid || k.run != run || !sameCharacters(k.text, text)) {
        return nullptr;
    }
    k.readAt = text.data();
    k.readSize = text.size();
    return &k.answers;
}

void keep(std::u16string_view text, std::u16string_view run, std::vector<PassAnswer> answers) {
    Kept& k = state();
    if (k.suspensions > 0) {
        return;
    }
    if (text.size() >= longestKeptText) {
        k = Kept{};
        return;
    }
    k.run.assign(run);
    k.answers = std::move(answers);
    k.valid = true;
    k.copyPending = true;
    k.readAt = text.data();
    k.readSize = text.size();
}

namespace {

// Room for the edits the copy follows, so that following one moves only what comes after it.
void makeRoom(std::u16string& copy, std::size_t size) {
    const std::size_t room = size + size / 64 + 256;
    if (copy.capacity() < room || copy.capacity() > 2 * room) {
        copy = std::u16string();
        copy.reserve(room);
    }
}

} // namespace

void followEdit(std::u16string_view text, const TextEdit& edit, std::size_t blockBegin, std::size_t blockEnd,
                bool copyLater) {
    Kept& k = state();
    if (k.suspensions > 0 || k.readAt != text.data() || k.readSize != text.size() || !k.valid) {
        return;
    }
    k.readAt = nullptr;
    const std::size_t end = edit.position + edit.removed;
    if (!edit.changed) {
        if (k.copyPending && copyLater) {
            k.copyAwaited = text.size();
        } else if (k.copyPending) {
            makeRoom(k.text, text.size());
            k.text.assign(text);
            k.copyPending = false;
        }
        return;
    }
    const bool inside = blockBegin <= edit.position && end <= blockEnd;
    const std::size_t newSize = text.size() - edit.removed + edit.inserted.size();
    if (!inside || !keepsThePass(text, edit) || newSize >= longestKeptText) {
        forget();
        if (newSize >= longestKeptText) {
            k.text = std::u16string(); // nothing is kept for so long a text, nor the room of a shorter one's copy
        }
        return;
    }
    if (k.copyPending && copyLater) {
        k.copyAwaited = newSize;
    } else if (k.copyPending) {
        makeRoom(k.text, newSize);
        k.text.assign(text.substr(0, edit.position));
        k.text.append(edit.inserted);
        k.text.append(text.substr(end));
        k.copyPending = false;
    } else {
        k.text.replace(edit.position, edit.removed, edit.inserted);
    }
    const auto shifted = [&](std::size_t at) { return at >= end ? at - edit.removed + edit.inserted.size() : at; };
    for (PassAnswer& answer : k.answers) {
        answer.at = shifted(answer.at);
        answer.from = shifted(answer.from);
    }
}

namespace {

// Each piece of the new text is appended to every copy while it is still in the processor's nearest cache.
constexpr std::size_t sweepPiece = 8192;

void appendSwept(std::u16string_view from, std::u16string* to[], std::size_t copies) {
    for (std::size_t at = 0; at < from.size(); at += sweepPiece) {
        const std::u16string_view piece = from.substr(at, sweepPiece);
        for (std::size_t c = 0; c < copies; ++c) {
            to[c]->append(piece);
        }
    }
}

} // namespace

std::u16string writeEdit(std::u16string& text, const TextEdit& edit) {
    Kept& k = state();
    const std::size_t newSize = text.size() - edit.removed + edit.inserted.size();
    const bool awaited = k.copyPending && k.copyAwaited == newSize;
    k.copyAwaited = std::u16string_view::npos;
    if (!awaited) {
        if (edit.changed) {
            text.replace(edit.position, edit.removed, edit.inserted);
        }
        return text;
    }
    makeRoom(k.text, newSize);
    k.text.clear();
    std::u16string copy;
    copy.reserve(newSize);
    k.copyPending = false;
    if (newSize <= text.capacity() || !edit.changed) {
        if (edit.changed) {
            text.replace(edit.position, edit.removed, edit.inserted);
        }
        std::u16string* copies[] = {&copy, &k.text};
        appendSwept(text, copies, 2);
        return copy;
    }
    // The text has to move: it is written in the same sweep.
    std::u16string moved;
    moved.reserve(newSize);
    std::u16string* copies[] = {&moved, &copy, &k.text};
    const std::u16string_view old(text);
    appendSwept(old.substr(0, edit.position), copies, 3);
    appendSwept(edit.inserted, copies, 3);
    appendSwept(old.substr(edit.position + edit.removed), copies, 3);
    text.swap(moved);
    return copy;
}

void readWithout() {
    state().readAt = nullptr;
}

void forget() {
    Kept& k = state();
    k.valid = false;
    k.copyPending = false;
    k.copyAwaited = std::u16string_view::npos;
    k.readAt = nullptr;
    k.answers.clear();
}

Suspension::Suspension() {
    ++state().suspensions;
}

Suspension::~Suspension() {
    --state().suspensions;
}

bool suspended() {
    return state().suspensions > 0;
}

} // namespace mdlCSS::kept
