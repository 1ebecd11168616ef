// A text of LF lines as a document holds them several to a block: the line ends inside a block are forced line
// breaks (U+2028), as the text box puts a large text in.
#pragma once

#include <QString>

namespace quorvel::test {

// The same lines, `perBlock` to a block of the document.
inline QString packed(const QString& text, int perBlock) {
    QString out = text;
    int lineEnd = 0;
    for (QChar& ch : out) {
        if (ch == u'\n' && ++lineEnd % perBlock != 0)
            ch = QChar::LineSeparator;
    }
    return out;
}

} // namespace quorvel::test
