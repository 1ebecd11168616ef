// The engine and the catalog work in std::u16string; the controls in QString. Both are UTF-16, so the
// conversions copy code units and nothing else.
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace quorvel {

inline QString toQString(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

inline std::u16string toU16(const QString& text) {
    return text.toStdU16String();
}

inline std::u16string_view u16View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace quorvel
