/*
 * Turns the raw bytes of a style sheet into text and reports which encoding was used. decodeText
 * goes through the clues in order of strength and tries each with decodeAs, whose result decides
 * whether a later clue gets its turn. The @charset lookup works on bytes before anything is
 * decoded, and declaresUtf8 reuses it for text already in memory. No state is kept between calls.
 */
#include "EncodingDetection.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace quorvel::fileio {

namespace {

constexpr const char* kCp932 = "windows-31j";
constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// A CSS @charset rule is exactly these bytes, a name and `";`, at the very start of the sheet.
constexpr QByteArrayView kCharsetStart("@charset \"");
// Bounds the search for the closing quote, so a sheet whose rule is never closed is not scanned to
// its end.
constexpr qsizetype kLongestName = 40;

bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The names the web's encoding standard gives UTF-8 and Shift_JIS.
std::optional<Encoding> encodingNamed(QByteArrayView name) {
    static constexpr std::array<QByteArrayView, 3> utf8 = {"utf-8", "utf8", "unicode-1-1-utf-8"};
    static constexpr std::array<QByteArrayView, 8> shiftJis = {"shift_jis", "shift-jis", "sjis",   "windows-31j",
                                                               "ms932",     "ms_kanji",  "x-sjis", "csshiftjis"};
    const QByteArray lower = name.toByteArray().toLower();
    for (const QByteArrayView candidate : utf8) {
        if (lower == candidate)
            return Encoding::Utf8;
    }
    for (const QByteArrayView candidate : shiftJis) {
        if (lower == candidate)
            return Encoding::Cp932;
    }
    return std::nullopt;
}

} // namespace

bool decodeAs(QByteArrayView bytes, Encoding encoding, QString* text) {
    if (encoding == Encoding::Cp932) {
        // Stateless: a sequence cut off at the end of the input is an error, not kept for a call that never comes.
        QStringDecoder decoder(kCp932, QStringConverter::Flag::Stateless);
        *text = decoder.decode(bytes);
        return !decoder.hasError();
    }
    if (bytes.startsWith(kUtf8Bom))
        bytes = bytes.sliced(kUtf8Bom.size());
    // A second byte-order mark after the first one is text and stays in it.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

std::optional<Encoding> declaredEncoding(QByteArrayView bytes) {
    if (!bytes.startsWith(kCharsetStart))
        return std::nullopt;
    QByteArrayView rest = bytes.sliced(kCharsetStart.size());
    // The two extra bytes hold the closing `";`: a 40-byte name is still found, a 41-byte one is
    // not.
    rest = rest.first(std::min(rest.size(), kLongestName + 2));
    const qsizetype end = rest.indexOf("\";");
    if (end < 0)
        return std::nullopt;
    return encodingNamed(rest.first(end));
}

bool declaresUtf8(QStringView text) {
    const QStringView start = text.first(std::min<qsizetype>(text.size(), kCharsetStart.size() + kLongestName + 2));
    return declaredEncoding(start.toLatin1()) == Encoding::Utf8;
}

DecodedText decodeText(QByteArrayView bytes, const EncodingChoice& choice) {
    DecodedText result;
    const auto tryAs = [&](Encoding encoding) {
        result.ok = decodeAs(bytes, encoding, &result.text);
        result.encoding = encoding;
        return result.ok;
    };
    const auto asUtf8 = [&] { return bytes.startsWith(kUtf8Bom) ? Encoding::Utf8Bom : Encoding::Utf8; };
    // For UTF-8 the bytes settle whether there is a mark, whichever form was asked for: Utf8Bom
    // forced on bytes without one is reported as Utf8.
    const auto resolve = [&](Encoding encoding) { return encoding == Encoding::Cp932 ? encoding : asUtf8(); };

    if (choice.forced) {
        tryAs(resolve(*choice.forced));
        return result;
    }
    // The mark is final: if the bytes after it are not valid UTF-8, ok is false and no other
    // encoding is tried.
    if (bytes.startsWith(kUtf8Bom)) {
        tryAs(Encoding::Utf8Bom);
        return result;
    }
    if (const auto declared = declaredEncoding(bytes); declared && tryAs(*declared))
        return result;
    if (choice.remembered && tryAs(resolve(*choice.remembered)))
        return result;
    // Plain ASCII is valid UTF-8 as well and would be claimed here, so it is left to code page
    // 932.
    if (!isAscii(bytes) && tryAs(Encoding::Utf8))
        return result;
    // Each attempt overwrites the one before, so when nothing decodes the caller gets ok false
    // with Cp932.
    tryAs(Encoding::Cp932);
    return result;
}

} // namespace quorvel::fileio
