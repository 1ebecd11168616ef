// Which encoding a style sheet's bytes are in, and their text.
//
// In order: a byte-order mark; an @charset rule at the very start that names UTF-8 or Shift_JIS; the encoding the
// user last chose for the file; valid UTF-8 holding at least one multi-byte sequence is UTF-8; everything else is
// code page 932. A clue whose encoding does not decode the bytes is passed over.
#pragma once

#include "fileio/Encoding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace quorvel::fileio {

struct DecodedText {
    bool ok = false; // false: the bytes are neither code page 932 nor UTF-8 (or not the forced encoding)
    QString text;
    Encoding encoding = Encoding::Cp932;
};

struct EncodingChoice {
    std::optional<Encoding> remembered; // the user's last choice for this file
    std::optional<Encoding> forced;     // the user's choice now: no detection at all
};

DecodedText decodeText(QByteArrayView bytes, const EncodingChoice& choice = {});

// The encoding an @charset rule at the very start of `bytes` names, when it is one of the program's.
std::optional<Encoding> declaredEncoding(QByteArrayView bytes);
// The same for a text: true when it starts with an @charset rule naming UTF-8.
bool declaresUtf8(QStringView text);

// Decodes `bytes` in `encoding` alone (a leading byte-order mark is dropped for UTF-8); false when they are not.
bool decodeAs(QByteArrayView bytes, Encoding encoding, QString* text);

} // namespace quorvel::fileio
