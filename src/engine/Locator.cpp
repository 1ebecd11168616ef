#include "engine/Locator.h"

#include "engine/BlockPass.h"
#include "engine/Characters.h"
#include "engine/KeptReading.h"
#include "engine/SelectorForm.h"

#include <optional>

namespace mdlCSS {
namespace {

using css::chars::isBlank;
using css::chars::isLineBreak;
using css::chars::lowered;

using View = std::u16string_view;

bool sameName(View a, View b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowered(a[i]) != lowered(b[i])) {
            return false;
        }
    }
    return true;
}

// Property names compare without regard to ASCII case, but for custom properties ("--main-color"), whose names
// a browser keeps apart by their case.
bool sameProperty(View name, View property) {
    const bool custom = property.starts_with(u"--");
    return custom ? name == property : sameName(name, property);
}

// The place after the line break that follows `open`, or npos when a "}" comes first (the block may close on
// its own line) or the text ends.
std::size_t afterFirstLineBreak(View t, std::size_t open) {
    for (std::size_t k = open + 1; k < t.size(); ++k) {
        if (t[k] == u'}') {
            return npos;
        }
        if (t[k] == u'\n') {
            return k + 1;
        }
        if (t[k] == u'\r') {
            return k + 1 < t.size() && t[k + 1] == u'\n' ? k + 2 : k + 1;
        }
    }
    return npos;
}

// A quick test that turns most members away before their selector form is made: a member that starts with a
// plain character keeps it in its form, lower-cased when it starts a name (an element name).
bool mayHaveForm(View member, View form) {
    const char16_t c = member[0];
    if (form.empty()) {
        return false;
    }
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
        return lowered(c) == form[0];
    }
    if (c == u'.' || c == u'#' || c == u'*' || c == u'[' || c == u':' || c == u'>' || c == u'+' || c == u'~') {
        return c == form[0];
    }
    return true;
}

// The members of the prelude under way, matched against the selector as they end.
class ListMatch {
public:
    explicit ListMatch(View t, const std::vector<std::u16string>& wanted) : t_(t), wanted_(wanted) {}

    void piece(const css::Token& token) {
        if (listBegin_ == npos) {
            listBegin_ = token.begin;
        }
        listEnd_ = token.end;
        if (memberBegin_ == npos) {
            memberBegin_ = token.begin;
        }
        memberEnd_ = token.end;
    }

    // At a "," (`atComma`) or at the "{" that ends the list.
    void endMember(bool atComma) {
        if (memberBegin_ == npos) {
            // An empty member, before a "," or after the last one: a browser drops a rule whose list has one.
            emptyMember_ = emptyMember_ || atComma || members_ > 0;
            return;
        }
        const View member = t_.substr(memberBegin_, memberEnd_ - memberBegin_);
        const std::size_t k = members_++;
        if (wanted_.size() == 1) {
            if (matchedAt_ == npos && mayHaveForm(member, wanted_[0]) && hasSelectorForm(member, wanted_[0])) {
                matchedAt_ = memberBegin_;
            }
        } else {
            allMatch_ = allMatch_ && k < wanted_.size() && hasSelectorForm(member, wanted_[k]);
        }
        memberBegin_ = npos;
    }

    bool matches() const {
        return !emptyMember_ && (wanted_.size() == 1 ? matchedAt_ != npos : allMatch_ && members_ == wanted_.size());
    }
    bool sole() const { return members_ == 1 || wanted_.size() > 1; }
    std::size_t member() const { return wanted_.size() == 1 ? matchedAt_ : listBegin_; }
    bool started() const { return listBegin_ != npos; }
    std::size_t listBegin() const { return listBegin_; }
    std::size_t listEnd() const { return listEnd_; }

    void reset() {
        listBegin_ = npos;
        memberBegin_ = npos;
        members_ = 0;
        matchedAt_ = npos;
        allMatch_ = true;
        emptyMember_ = false;
    }

private:
    View t_;
    const std::vector<std::u16string>& wanted_;
    std::size_t listBegin_ = npos;
    std::size_t listEnd_ = 0;
    std::size_t memberBegin_ = npos;
    std::size_t memberEnd_ = 0;
    std::size_t members_ = 0;
    std::size_t matchedAt_ = npos;
    bool allMatch_ = true;
    bool emptyMember_ = false;
};

// Reads the block whose "{" the scanner has just yielded: the property's declarations and what an insertion
// needs to know. Nested blocks are passed over.
void readBlock(View t, View property, css::CssScanner& scanner, SheetBlock& block) {
    std::size_t below = afterFirstLineBreak(t, block.open);
    bool decided = below == npos;
    bool clean = true; // what stands so far ends with a whole declaration
    css::DeclarationBuilder builder;
    const auto take = [&](const css::Declaration& d) {
        block.openValueEnd = d.terminated ? npos : d.valueEnd;
        if (!property.empty() && sameProperty(t.substr(d.nameBegin, d.nameEnd - d.nameBegin), property)) {
            block.declarations.push_back(d);
        }
    };
    css::Token token{};
    while (scanner.next(token)) {
        if (!decided && token.begin >= below) {
            decided = true;
            below = clean ? below : npos;
        } else if (!decided && token.end > below) {
            decided = true;
            below = npos;
        }
        if (token.kind == css::TokenKind::BlockClose) {
            if (builder.feed(token)) {
                take(builder.declaration());
            }
            block.close = token.begin;
            break;
        }
        block.blank = false;
        if (token.kind == css::TokenKind::BlockOpen) {
            builder.feed(token);
            const std::size_t close = scanner.skipBlock();
            if (!decided && (close == npos || close >= below)) {
                decided = true;
                below = npos;
            }
            clean = true;
            continue;
        }
        if (builder.feed(token)) {
            take(builder.declaration());
        }
        if (token.kind == css::TokenKind::Semicolon) {
            clean = true;
        } else if (token.kind != css::TokenKind::Comment) {
            clean = false;
        }
    }
    if (block.close == npos && builder.finish(t.size())) {
        take(builder.declaration());
    }
    if (!decided && !clean) {
        below = npos;
    }
    block.lineBelow = below;
}

} // namespace

void trimSpaces(std::u16string& selector) {
    const std::size_t first = selector.find_first_not_of(u' ');
    if (first == npos) {
        selector.clear();
        return;
    }
    selector.erase(selector.find_last_not_of(u' ') + 1);
    selector.erase(0, first);
}

std::size_t importantMarkAt(View value) {
    std::size_t end = value.size();
    while (end > 0 && (isBlank(value[end - 1]) || isLineBreak(value[end - 1]))) {
        --end;
    }
    constexpr View word = u"important";
    if (end < word.size() + 1 || !sameName(value.substr(end - word.size(), word.size()), word)) {
        return value.size();
    }
    std::size_t k = end - word.size();
    while (k > 0 && (isBlank(value[k - 1]) || isLineBreak(value[k - 1]))) {
        --k;
    }
    if (k == 0 || value[k - 1] != u'!') {
        return value.size();
    }
    --k;
    while (k > 0 && (isBlank(value[k - 1]) || isLineBreak(value[k - 1]))) {
        --k;
    }
    return k;
}

bool isImportant(View value) {
    return importantMarkAt(value) != value.size();
}

std::size_t applyingAmong(View text, const std::vector<css::Declaration>& declarations) {
    std::size_t best = npos;
    bool bestImportant = false;
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        const css::Declaration& d = declarations[i];
        const bool important = isImportant(text.substr(d.valueBegin, d.valueEnd - d.valueBegin));
        if (important || !bestImportant) {
            best = i;
            bestImportant = important;
        }
    }
    return best;
}

namespace {

// The declaration that applies: the one of the last block that has one, unless an earlier block's is !important
// and no later one is.
void findApplying(View t, Location& location) {
    bool bestImportant = false;
    for (std::size_t b = 0; b < location.blocks.size(); ++b) {
        const std::vector<css::Declaration>& declarations = location.blocks[b].declarations;
        const std::size_t own = applyingAmong(t, declarations);
        if (own == npos) {
            continue;
        }
        const css::Declaration& d = declarations[own];
        const bool important = isImportant(t.substr(d.valueBegin, d.valueEnd - d.valueBegin));
        if (important || !bestImportant) {
            location.applyingBlock = b;
            location.applying = own;
            bestImportant = important;
        }
    }
}

// The block an edit goes into: the applying one when it names the selector alone, else the last block that does,
// when it comes after the applying one.
void findTarget(Location& location) {
    if (location.applying != npos && location.blocks[location.applyingBlock].sole) {
        location.target = location.applyingBlock;
        return;
    }
    for (std::size_t b = location.blocks.size(); b-- > 0;) {
        if (location.blocks[b].sole) {
            if (location.applying == npos || b > location.applyingBlock) {
                location.target = b;
            }
            break;
        }
    }
}

// The longest run of name characters in a member's selector form. Such a run stands in the member's own text
// exactly as in its form, but for the case of ASCII letters, since the form only lower-cases letters of names
// and puts spaces in place of blanks and comments, which end runs; and it stands there whole, between characters
// that are no name characters, since the form never brings two names together. So a selector list whose text
// does not hold the run so cannot hold the member. (The brace pass looks for at most its first 16 characters.)
std::u16string_view longestNameRun(std::u16string_view form) {
    std::u16string_view best;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= form.size(); ++i) {
        if (i < form.size() && css::chars::isNameCharacter(form[i])) {
            continue;
        }
        if (i - begin > best.size()) {
            best = form.substr(begin, i - begin);
        }
        begin = i + 1;
    }
    return best;
}

// The block of a rule of the selector whose "{" the scanner has just yielded, read to its end.
SheetBlock matchedBlock(View t, View property, const ListMatch& list, std::size_t boundary, std::size_t open,
                        css::CssScanner& scanner) {
    SheetBlock block;
    block.listBegin = list.listBegin();
    block.listEnd = list.listEnd();
    block.member = list.member();
    block.sole = list.sole();
    block.open = open;
    std::size_t from = block.listBegin;
    while (from > boundary && isBlank(t[from - 1])) {
        --from;
    }
    block.removeFrom = from;
    readBlock(t, property, scanner, block);
    return block;
}

// Where the reading goes on from an item's start: the brace pass's answer, asked live and recorded, or taken from
// the answers kept for the text, which must be asked in the order they were given.
class ItemSkip {
public:
    ItemSkip(View t, View run, const std::vector<PassAnswer>* kept) : t_(t), run_(run), kept_(kept) {}

    // npos when the kept answers hold none for `at` in its turn.
    std::size_t resume(std::size_t at) {
        if (kept_ != nullptr) {
            if (next_ < kept_->size() && (*kept_)[next_].at == at) {
                return (*kept_)[next_++].from;
            }
            return npos;
        }
        if (!pass_) {
            pass_.emplace(t_, run_);
        }
        const std::size_t from = pass_->resume(at);
        answers_.push_back({at, from});
        return from;
    }

    std::vector<PassAnswer> takeAnswers() { return std::move(answers_); }

private:
    View t_;
    View run_;
    const std::vector<PassAnswer>* kept_;
    std::size_t next_ = 0;
    std::optional<css::BlockPass> pass_;
    std::vector<PassAnswer> answers_;
};

// Reads the sheet item by item; with `skip`, only the items its answers leave in. Nothing when kept answers run
// out of turn.
std::optional<Location> readItems(View t, const std::vector<std::u16string>& wanted, View property, ItemSkip* skip) {
    Location location;
    css::CssScanner scanner(t);
    ListMatch list(t, wanted);
    std::size_t boundary = 0; // where the item under way may begin: after the last item or a comment before it
    bool atRule = false;
    bool itemStart = true;
    css::Token token{};
    const auto nextItem = [&](std::size_t at) {
        list.reset();
        atRule = false;
        boundary = at;
        itemStart = true;
    };
    for (;;) {
        if (itemStart && skip != nullptr && scanner.atItemStart()) {
            // The items the pass leaves out cannot be rules of the selector.
            const std::size_t from = skip->resume(scanner.at());
            if (from == npos) {
                return std::nullopt;
            }
            if (from != scanner.at()) {
                scanner.restartItem(from);
                boundary = from;
            }
        }
        itemStart = false;
        if (!scanner.next(token)) {
            break;
        }
        switch (token.kind) {
        case css::TokenKind::Comment:
            if (!list.started()) {
                boundary = token.end;
            }
            break;
        case css::TokenKind::AtKeyword:
            atRule = true;
            break;
        case css::TokenKind::Prelude:
        case css::TokenKind::String:
            list.piece(token);
            break;
        case css::TokenKind::Comma:
            list.endMember(true);
            break;
        case css::TokenKind::BlockOpen: {
            list.endMember(false);
            if (!atRule && scanner.openedRule() && list.matches()) {
                SheetBlock block = matchedBlock(t, property, list, boundary, token.begin, scanner);
                nextItem(block.close == npos ? t.size() : block.close + 1);
                location.blocks.push_back(std::move(block));
            } else {
                const std::size_t close = scanner.skipBlock();
                nextItem(close == npos ? t.size() : close + 1);
            }
            break;
        }
        case css::TokenKind::Semicolon:
        case css::TokenKind::BlockClose:
            nextItem(token.end);
            break;
        default:
            break;
        }
    }
    location.end = scanner.state();
    location.openBlocks = scanner.depth();

    findApplying(t, location);
    findTarget(location);
    return location;
}

// Kept answers are used by every reading, but made only for an edit: the text its edit makes is the one read next
// (the display of the value, the next key), while a text that changed from outside is read once and changes again.
Location locateKeeping(View t, View selector, View property, bool skim, bool keepAnswers) {
    const std::vector<std::u16string> wanted = selectorListForm(selector);
    const View run = skim && !wanted.empty() ? longestNameRun(wanted[0]) : View();
    if (run.empty()) {
        kept::readWithout();
        return *readItems(t, wanted, property, nullptr);
    }
    if (const std::vector<PassAnswer>* answers = kept::answersFor(t, run)) {
        ItemSkip replay(t, run, answers);
        if (std::optional<Location> location = readItems(t, wanted, property, &replay)) {
            return *std::move(location);
        }
    }
    ItemSkip live(t, run, nullptr);
    Location location = *readItems(t, wanted, property, &live);
    if (keepAnswers) {
        kept::keep(t, run, live.takeAnswers());
    }
    return location;
}

} // namespace

Location locate(View t, View selector, View property, bool skim) {
    return locateKeeping(t, selector, property, skim, false);
}

Location locateForEdit(View t, View selector, View property) {
    return locateKeeping(t, selector, property, true, true);
}

void followEdit(View t, const Location& location, const TextEdit& edit, bool copyLater) {
    std::size_t begin = 0;
    std::size_t end = 0;
    for (const SheetBlock& block : location.blocks) {
        const std::size_t blockEnd = block.close == npos ? t.size() : block.close;
        if (block.open < edit.position && edit.position + edit.removed <= blockEnd) {
            begin = block.open + 1;
            end = blockEnd;
            break;
        }
    }
    kept::followEdit(t, edit, begin, end, copyLater);
}

} // namespace mdlCSS
