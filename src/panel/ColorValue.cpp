/*
 * Turns CSS colour text into a packed number and back. Text that starts with "#" goes to the hex
 * reader and the rest to the function reader, which splits the arguments, reads each as a number
 * with a unit and converts it by its place. Both readers end in packColor, where alpha is flipped
 * into transparency; colorValueText flips it back. An empty optional from any step rejects the
 * whole text.
 */
#include "ColorValue.h"

#include "engine/mdlCSS.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel::panel {

namespace {

int hexDigit(QChar ch) {
    if (ch >= u'0' && ch <= u'9')
        return ch.unicode() - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch.unicode() - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch.unicode() - u'A' + 10;
    return -1;
}

// Each argument must already be 0 to 255, or its bits would spill into the neighbouring channel.
// Alpha 255 gives a top byte of 0, so opaque red is 0x0000FF.
std::uint32_t packColor(int red, int green, int blue, int alpha) {
    return std::uint32_t(red) | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16 |
           std::uint32_t(255 - alpha) << 24;
}

// Clamps before rounding, so -5 gives 0 and 300 gives 255; halves round up, 127.5 to 128.
int toByte(double level) {
    return static_cast<int>(std::lround(std::clamp(level, 0.0, 255.0)));
}

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA".
std::optional<std::uint32_t> parseHex(QStringView text) {
    const qsizetype digits = text.size() - 1;
    if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
        return std::nullopt;
    const qsizetype perChannel = digits <= 4 ? 1 : 2;
    // Alpha starts at 255, so the three- and six-digit forms, which never reach the fourth level,
    // come out opaque.
    std::array<int, 4> levels = {0, 0, 0, 255};
    for (qsizetype channel = 0; channel < digits / perChannel; ++channel) {
        int level = 0;
        for (qsizetype i = 0; i < perChannel; ++i) {
            const int digit = hexDigit(text[1 + channel * perChannel + i]);
            if (digit < 0)
                return std::nullopt;
            level = level * 16 + digit;
        }
        levels[static_cast<std::size_t>(channel)] = perChannel == 1 ? level * 17 : level; // "#0f8" is "#00ff88"
    }
    return packColor(levels[0], levels[1], levels[2], levels[3]);
}

struct Number {
    double value = 0;
    QString unit; // "%", "deg", ... or empty
};

std::optional<Number> parseNumber(QStringView text) {
    qsizetype end = 0;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.' || text[end] == u'-' || text[end] == u'+' ||
                                 ((text[end] == u'e' || text[end] == u'E') && end > 0)))
        ++end;
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QString unit = text.mid(end).toString().toLower();
    if (!unit.isEmpty() && unit != u"%" && unit != u"deg" && unit != u"rad" && unit != u"grad" && unit != u"turn")
        return std::nullopt;
    return Number{value, unit};
}

// A colour channel of rgb(): 0 to 255, or a percentage of 255.
std::optional<int> rgbChannel(const Number& n) {
    if (n.unit.isEmpty())
        return toByte(n.value);
    if (n.unit == u"%")
        return toByte(n.value * 255 / 100);
    return std::nullopt;
}

// Unlike a colour channel, a bare number here runs from 0 to 1: "0.5" and "50%" both give 128.
std::optional<int> alphaChannel(const Number& n) {
    if (n.unit.isEmpty())
        return toByte(n.value * 255);
    if (n.unit == u"%")
        return toByte(n.value * 255 / 100);
    return std::nullopt;
}

// The result may be negative or above 360; hslToRgb wraps it.
std::optional<double> hueDegrees(const Number& n) {
    if (n.unit.isEmpty() || n.unit == u"deg")
        return n.value;
    if (n.unit == u"turn")
        return n.value * 360;
    if (n.unit == u"rad")
        return n.value * 180 / 3.14159265358979323846;
    if (n.unit == u"grad")
        return n.value * 0.9;
    return std::nullopt;
}

// A fraction from 0 to 1 of a saturation or lightness ("50%", or "50" in the space-separated form).
std::optional<double> fraction(const Number& n) {
    if (!n.unit.isEmpty() && n.unit != u"%")
        return std::nullopt;
    return std::clamp(n.value / 100, 0.0, 1.0);
}

std::array<int, 3> hslToRgb(double hue, double saturation, double lightness) {
    // fmod keeps the sign of its input, so 360 is added and the remainder taken again: -30 becomes
    // 330, and 390 becomes 30.
    hue = std::fmod(std::fmod(hue, 360) + 360, 360);
    const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    auto channel = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12);
        // Pure green (hue 120, saturation 1, lightness 0.5) has chroma 1 and k = 4, 0 and 8 for
        // red, green and blue. The bracket gives 1, -1 and 1, so the levels are 0, 1 and 0.
        const double level = lightness - chroma / 2 * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
        return toByte(level * 255);
    };
    return {channel(0), channel(8), channel(4)};
}

// The arguments of "name(a, b, c[, d])" or "name(a b c[ / d])": three numbers and an optional alpha.
std::optional<QList<Number>> functionArguments(QStringView inner) {
    QString text = inner.toString();
    const bool commas = text.contains(u',');
    QStringList parts;
    // Empty parts are kept here, so "1,,3" still has three parts and fails when the empty one is
    // read as a number.
    if (commas) {
        parts = text.split(u',');
    } else {
        // The alpha is cut off at the slash before splitting on spaces, so "0 0 0/0.5" works
        // without blanks around it.
        const qsizetype slash = text.indexOf(u'/');
        parts = text.left(slash < 0 ? text.size() : slash).split(u' ', Qt::SkipEmptyParts);
        if (slash >= 0)
            parts.append(text.mid(slash + 1));
        // The exact count refuses "0 0 0 1", a fourth number without a slash, and "0 0 / 1", which
        // the looser check below would take for three channels.
        if (parts.size() != (slash >= 0 ? 4 : 3))
            return std::nullopt;
    }
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    QList<Number> numbers;
    for (const QString& part : parts) {
        const std::optional<Number> n = parseNumber(part.trimmed());
        if (!n)
            return std::nullopt;
        numbers.append(*n);
    }
    return numbers;
}

std::optional<std::uint32_t> parseFunction(QStringView text) {
    const qsizetype open = text.indexOf(u'(');
    if (open < 0 || !text.endsWith(u')'))
        return std::nullopt;
    const QString name = text.left(open).toString().toLower();
    const std::optional<QList<Number>> args = functionArguments(text.mid(open + 1, text.size() - open - 2));
    if (!args)
        return std::nullopt;
    // Stays opaque when there are only three arguments. Since the count decides, rgb() may carry
    // an alpha and rgba() may omit it.
    std::optional<int> alpha = 255;
    if (args->size() == 4)
        alpha = alphaChannel(args->at(3));
    if (!alpha)
        return std::nullopt;
    if (name == u"rgb" || name == u"rgba") {
        const std::optional<int> red = rgbChannel(args->at(0));
        const std::optional<int> green = rgbChannel(args->at(1));
        const std::optional<int> blue = rgbChannel(args->at(2));
        if (!red || !green || !blue)
            return std::nullopt;
        return packColor(*red, *green, *blue, *alpha);
    }
    if (name == u"hsl" || name == u"hsla") {
        const std::optional<double> hue = hueDegrees(args->at(0));
        const std::optional<double> saturation = fraction(args->at(1));
        const std::optional<double> lightness = fraction(args->at(2));
        if (!hue || !saturation || !lightness)
            return std::nullopt;
        const std::array<int, 3> rgb = hslToRgb(*hue, *saturation, *lightness);
        return packColor(rgb[0], rgb[1], rgb[2], *alpha);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> parseColorValue(QStringView text) {
    text = text.trimmed();
    if (text.startsWith(u'#'))
        return parseHex(text);
    return parseFunction(text);
}

QString colorValueText(std::uint32_t color) {
    const int alpha = 255 - int(color >> 24);
    if (alpha == 255) {
        std::uint32_t opaque = color & 0xFFFFFFu;
        return QString::fromStdU16String(mdlCSS::ColorToHex(opaque));
    }
    QString alphaText;
    // Two decimals are tried first and kept if they read back as the same byte: 128 gives "0.50".
    // 127 would also give "0.50", which reads back as 128, so it becomes "0.498". Three decimals
    // are always enough, being off by at most 0.13 of a step.
    for (int decimals = 2; decimals <= 3; ++decimals) {
        alphaText = QString::number(alpha / 255.0, 'f', decimals);
        if (toByte(alphaText.toDouble() * 255) == alpha)
            break;
    }
    // Drops trailing zeros and then the point, and stops once the point is gone: "0.50" becomes
    // "0.5" and "0.00" becomes "0".
    while (alphaText.contains(u'.') && (alphaText.endsWith(u'0') || alphaText.endsWith(u'.')))
        alphaText.chop(1);
    return QStringLiteral("rgb(%1 %2 %3 / %4)")
        .arg(int(color & 0xFFu))
        .arg(int((color >> 8) & 0xFFu))
        .arg(int((color >> 16) & 0xFFu))
        .arg(alphaText);
}

} // namespace quorvel::panel
