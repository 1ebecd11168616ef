// mdlCSS: finds, sets, removes and reads declarations in a style sheet text, the way a browser reads them.
//
// The text is UTF-16; the engine writes CR LF line ends and reads CR LF, CR or LF. Positions are 1-based indexes
// into it; 0 means "not found". The engine reads the sheet's structure (comments, strings, brackets, at-rules,
// blocks, declarations) with the scanner of CssScanner.h, whatever the lines.
//
// Which blocks belong to a selector: the top-level rule blocks (not inside @media, @supports or any other block)
// whose selector list holds the selector as a whole member. Members compare with runs of blanks and line breaks
// as one space and no space around ">", "+" and "~"; element names compare without regard to ASCII case, class
// names, ids, attribute values and strings exactly (SelectorForm.h). A selector that is a list of several members
// belongs only to blocks with exactly that list. A block is *sole* when its list is the selector alone. A list
// with an empty member ("h1, {", ", h1 {") belongs to no selector, since a browser drops such a rule.
// Property names compare without regard to ASCII case, except custom properties ("--name"), which keep their case.
//
// The declaration that applies: of the property's declarations in those blocks (not in nested blocks), the last
// one, where a declaration marked "!important" beats every one without it.
//
// Where edits go: to the applying declaration's block when it is sole; otherwise to the selector's last sole
// block when that stands after the applying declaration's block (or nothing applies); otherwise to a new block
// at the end of the text. So an edit never lands in a group and never changes another selector.
//
// Every result depends only on the arguments, and each operation is linear in the length of the text. What the
// engine learnt of the text its last edit (SetStyle, setStyleEdit) read is kept per thread (KeptReading.h), moved
// along with that edit into the text it made, and used again only when a text is exactly that text; so the
// operations are thread-safe and re-entrant, and reading or editing the text just edited costs little more than
// a comparison of it with the kept copy. Nothing is kept for texts of 4 Mi characters or more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mdlCSS {

using Pos = std::size_t; // 1-based character position, 0 = not found

// The position of the selector in the block that edits of it go to when nothing applies yet: the selector's
// last sole block; 0 when there is none and a new block would be appended. `selector` is trimmed of U+0020 in
// place, found or not. An empty selector finds nothing.
Pos FindSelector(const std::u16string& text, std::u16string& selector);

// The position of the first character of the name of `property`'s applying declaration for `selector`, or 0.
// Trims `selector` in place like FindSelector. An empty property finds nothing.
Pos FindProperty(const std::u16string& text, std::u16string& selector, const std::u16string& property);

// Sets `property` of `selector` to `value` where the change takes effect, and returns the new text, also left
// in `text`:
// - where the applying declaration stands in a sole block, its value is replaced there;
// - otherwise, in the block edits go to, its own declaration of the property is replaced, or a declaration
//   line "  property : value;" is inserted below the line of its "{" (in a block left open at the end of the
//   text, where nothing is open there; else at the end, after closing the comment, string, url and brackets a
//   browser still reads as open there and ending the item under way with ";");
// - otherwise a new block "selector {", the declaration line, "}" is appended, on a line of its own (after a line
//   break where the text does not end with one, and after closing what the text leaves open, as a browser reads
//   it).
// A value replaced in place is written after its ":" and one space, up to the ";" or "}" that ends it; line
// breaks and comments after the value stay. Where the applying declaration is marked "!important", " !important"
// is added unless the value already has it: wherever the value goes other than in place of it, and in place of it
// where another declaration would apply without the mark (an earlier "!important" one, or any later one).
// The empty value removes the property's declarations from the selector's sole blocks (never from a group),
// with their lines when nothing else stands on them, and a sole block left with nothing but blanks goes.
// A selector that the new block could not hold as a rule (a brace, ";", an open bracket or quote, an empty
// member of a list) changes nothing, and neither does an empty selector or property.
std::u16string SetStyle(std::u16string& text, std::u16string& selector, const std::u16string& property,
                        const std::u16string& value);

// The change SetStyle would make, as one span of the old text: [position, position + removed) is
// replaced by `inserted` (0-based). `changed` is false when the text stays as it is.
struct TextEdit {
    std::size_t position = 0;
    std::size_t removed = 0;
    std::u16string inserted;
    bool changed = false;
};

// SetStyle's rules, but `text` is left untouched and the change is described instead.
TextEdit setStyleEdit(std::u16string_view text, std::u16string& selector, const std::u16string& property,
                      const std::u16string& value);

// The value of `property`'s applying declaration for `selector`, as it stands ("!important" included), trimmed
// of blanks and line breaks, or "" when there is none. The result is also left in `text`.
std::u16string GetStyleValue(std::u16string& text, std::u16string& selector, const std::u16string& property);

// The value GetStyleValue reads, and where it stands when that is not where edits go: one reading of the text
// for both, which leaves the text as it is.
struct ValueSource {
    std::u16string value;        // what GetStyleValue returns
    bool elsewhere = false;      // it stands in a group or in a block other than the one edits go to
    std::u16string selectorList; // that block's selector list, each run of blanks and line breaks one space
    std::size_t line = 0;        // the 1-based line of its declaration
};

// Trims `selector` in place like FindSelector.
ValueSource findValueSource(std::u16string_view text, std::u16string& selector, const std::u16string& property);

// "#RRGGBB" for a colour number with red in the lowest byte. Leaves `color` holding color / 16,777,216.
std::u16string ColorToHex(std::uint32_t& color);

} // namespace mdlCSS
