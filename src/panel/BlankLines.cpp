/*
 * Compacts the text in place: the write index never passes the read index, so no unit is
 * overwritten before it is read.
 */
#include "BlankLines.h"

namespace quorvel::panel {

namespace {

bool crLfAt(const std::u16string& text, std::size_t at) {
    return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
}

} // namespace

void collapseBlankLines(std::u16string& text) {
    std::size_t write = 0;
    std::size_t read = 0;
    while (read < text.size()) {
        if (crLfAt(text, read)) {
            text[write++] = u'\r';
            text[write++] = u'\n';
            read += 2;
            while (crLfAt(text, read))
                read += 2;
        } else {
            text[write++] = text[read++];
        }
    }
    text.resize(write);
    // Runs are single by now, so removing one pair is enough.
    if (crLfAt(text, 0))
        text.erase(0, 2);
}

} // namespace quorvel::panel
