// The blank-line collapse that may follow each commit.
#pragma once

#include <string>

namespace quorvel::panel {

// Leaves no empty line in `text`: every run of two or more CR LF in a row becomes one CR LF, then one CR LF at the
// very start of the text is removed. A line of spaces is not empty, and a CR or LF alone is left as it is.
// One pass over the text.
void collapseBlankLines(std::u16string& text);

} // namespace quorvel::panel
