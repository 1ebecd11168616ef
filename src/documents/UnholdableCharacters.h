// Characters the text box cannot hold as they are: it keeps its own line and frame marks among the characters of
// its document, so U+2028 and U+2029 read back as line breaks and U+FDD0 and U+FDD1 as paragraph ends. The other
// noncharacters of that block (U+FDD2 to U+FDEF) are counted with them, since no text has a use for them.
#pragma once

#include <QString>
#include <QStringView>

namespace quorvel::documents {

bool isUnholdable(QChar c);

struct UnholdableCharacters {
    qsizetype count = 0;
    qsizetype firstLine = 0; // 1-based line of the first one (lines end at CR LF, CR or LF); 0 when there is none
};

UnholdableCharacters findUnholdableCharacters(QStringView text);

// `text` with every unholdable character written as its CSS escape: a backslash, its code in hexadecimal and the
// space that ends the escape ("\2028 ").
QString escapeUnholdableCharacters(QStringView text);

} // namespace quorvel::documents
