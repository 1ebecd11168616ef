#include "TextFile.h"

#include <QStringEncoder>

#include <algorithm>
#include <utility>

namespace quorvel::fileio {

namespace {

constexpr const char* kCp932 = "windows-31j";
constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

struct DocumentLines {
    QString text;
    bool lfOnly = false;
};

// What it takes to give `text` CR LF line ends: how many characters are added (one for each CR or LF alone, two
// for a last line without a line end), and whether every line end is a lone LF.
struct LineEnds {
    qsizetype added = 0;
    bool sawLineEnd = false;
    bool onlyLf = true;
};

LineEnds lineEndsOf(const QString& text) {
    LineEnds ends;
    const qsizetype size = text.size();
    const QChar* chars = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] == u'\n') {
            ++ends.added;
            ends.sawLineEnd = true;
        } else if (chars[i] == u'\r') {
            ends.onlyLf = false;
            ends.sawLineEnd = true;
            if (i + 1 < size && chars[i + 1] == u'\n')
                ++i;
            else
                ++ends.added;
        }
    }
    if (size > 0 && chars[size - 1] != u'\n' && chars[size - 1] != u'\r')
        ends.added += 2;
    return ends;
}

// Every line of `text` followed by CR LF: CR LF, CR alone and LF alone each end a line, and a last line without a
// line end still counts. A text whose lines all end with CR LF already is taken as it is, without a copy; any
// other is built once, at its final size, so that no second buffer stands beside it while it grows.
DocumentLines documentLines(QString text) {
    DocumentLines result;
    const LineEnds ends = lineEndsOf(text);
    result.lfOnly = ends.sawLineEnd && ends.onlyLf;
    if (ends.added == 0) {
        result.text = std::move(text);
        return result;
    }
    const qsizetype size = text.size();
    result.text.reserve(size + ends.added);
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        result.text.append(QStringView(text).sliced(start, i - start));
        result.text.append(u"\r\n");
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size) {
        result.text.append(QStringView(text).sliced(start));
        result.text.append(u"\r\n");
    }
    return result;
}

// The converter makes room for the worst case of what it is given, several bytes a character: a large text goes
// through it in pieces, never splitting a surrogate pair. Stops at the first piece for which `each` says false.
template <class Each> bool forEachPiece(QStringView text, Each each) {
    constexpr qsizetype pieceSize = qsizetype(64) * 1024;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype size = std::min(pieceSize, text.size() - at);
        if (at + size < text.size() && text[at + size - 1].isHighSurrogate())
            --size;
        if (!each(text.sliced(at, size)))
            return false;
        at += size;
    }
    return true;
}

} // namespace

bool fitsCp932(const QString& text) {
    return encodeCp932IfFits(text, nullptr);
}

bool encodeCp932IfFits(const QString& text, QByteArray* bytes) {
    QStringEncoder encoder(kCp932, QStringConverter::Flag::Stateless);
    QByteArray encoded;
    if (bytes)
        encoded.reserve(text.size() + text.size() / 8);
    const bool fits = forEachPiece(text, [&](QStringView piece) {
        const QByteArray pieceBytes = encoder.encode(piece);
        if (encoder.hasError())
            return false;
        QString back;
        if (!decodeAs(pieceBytes, Encoding::Cp932, &back) || back != piece)
            return false;
        if (bytes)
            encoded += pieceBytes;
        return true;
    });
    if (fits && bytes)
        *bytes = std::move(encoded);
    return fits;
}

bool writeEncoded(QIODevice& file, const QString& text, Encoding encoding, bool* fits) {
    const auto put = [&file](QByteArrayView bytes) { return file.write(bytes.data(), bytes.size()) == bytes.size(); };
    if (fits)
        *fits = true;
    if (encoding == Encoding::Utf8Bom && !put(kUtf8Bom))
        return false;
    if (encoding != Encoding::Cp932)
        return forEachPiece(text, [&](QStringView piece) { return put(piece.toUtf8()); });
    QStringEncoder encoder(kCp932, QStringConverter::Flag::Stateless);
    return forEachPiece(text, [&](QStringView piece) {
        const QByteArray pieceBytes = encoder.encode(piece);
        if (fits) {
            QString back;
            if (encoder.hasError() || !decodeAs(pieceBytes, Encoding::Cp932, &back) || back != piece) {
                *fits = false;
                return false;
            }
        }
        return put(pieceBytes);
    });
}

QByteArray encodeText(const QString& text, Encoding encoding) {
    switch (encoding) {
    case Encoding::Cp932: {
        QStringEncoder encoder(kCp932, QStringConverter::Flag::Stateless);
        QByteArray bytes;
        bytes.reserve(text.size() + text.size() / 8);
        forEachPiece(text, [&](QStringView piece) {
            bytes += encoder.encode(piece);
            return true;
        });
        return bytes;
    }
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return kUtf8Bom.toByteArray() + text.toUtf8();
    }
    return {};
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason) {
    const Access access = writeFile(path, bytes);
    if (reason)
        *reason = accessReason(access);
    return access == Access::Ok;
}

ReadResult readTextFile(const QString& path, const EncodingChoice& choice, const ReadProgress& progress) {
    ReadResult result;
    FileBytes file = readRegularFile(path, kMaxFileBytes, progress);
    result.access = file.access;
    result.size = file.size;
    if (file.access != Access::Ok) {
        result.reason = accessReason(file.access);
        return result;
    }
    DecodedText decoded = decodeText(file.bytes, choice);
    file.bytes = QByteArray(); // gone before the document text is built, so the two never stand side by side
    result.encoding = decoded.encoding;
    if (!decoded.ok) {
        result.undecodable = true;
        result.reason = QStringLiteral("文字コードを判別できません。");
        return result;
    }
    DocumentLines lines = documentLines(std::move(decoded.text));
    result.text = std::move(lines.text);
    result.lfOnly = lines.lfOnly;
    result.ok = true;
    return result;
}

} // namespace quorvel::fileio
