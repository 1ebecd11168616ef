// How selectors compare: the form in which two members of selector lists are the same when a browser reads them
// the same. Runs of blanks, line breaks and comments count as one space; there is no space around the
// combinators ">", "+" and "~", inside brackets and parentheses, or around "," inside them; element names,
// pseudo-class names and attribute names are lower-cased (ASCII), since HTML makes them so; class names, ids,
// attribute values and strings stay exactly as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mdlCSS {

// `member` in that form.
std::u16string selectorForm(std::u16string_view member);

// Whether `member`, put in that form, is `form`. Stops at the first character that differs.
bool hasSelectorForm(std::u16string_view member, std::u16string_view form);

// The members of a selector list (split at its commas outside brackets, strings and comments), each in that form.
std::vector<std::u16string> selectorListForm(std::u16string_view list);

} // namespace mdlCSS
