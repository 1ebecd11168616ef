// The properties that the property box offers: captions, value items and the kind that decides what else the value
// side offers (the numeric presets with the unit box, or the Color button with the colour names).
#include "catalog/Catalog.h"

#include <algorithm>
#include <array>

namespace catalog {
namespace {

// The tables themselves come from the generator (tools/catalog): the original entries first, with their own
// value items as they stand (the font names with their apostrophes, the empty items that separate the groups of
// font families, the filters with the literal placeholder "(*)") and the standard's keywords after them.
#include "catalog/generated/PropertyTable.inc"

constexpr auto kNumberPresets =
    std::to_array<Text>({u"1", u"4", u"8", u"16", u"25", u"32", u"48", u"50", u"64", u"100", u"128", u"256"});
constexpr auto kTimePresets = std::to_array<Text>({u"0.1", u"0.2", u"0.3", u"0.5", u"1", u"2"});
constexpr auto kAnglePresets = std::to_array<Text>({u"45", u"90", u"180", u"270", u"360"});
constexpr auto kPlainNumberPresets = std::to_array<Text>({u"0", u"0.5", u"1", u"2", u"3", u"10", u"100"});

constexpr auto kLengthUnits =
    std::to_array<Text>({u"px", u"%", u"em", u"rem", u"vw", u"vh", u"vmin", u"vmax", u"ch", u"pt"});
constexpr auto kGridUnits =
    std::to_array<Text>({u"px", u"%", u"em", u"rem", u"vw", u"vh", u"vmin", u"vmax", u"ch", u"pt", u"fr"});
constexpr auto kTimeUnits = std::to_array<Text>({u"s", u"ms"});
constexpr auto kAngleUnits = std::to_array<Text>({u"deg", u"turn"});

// " %" is how values were written before the unit went right after the number; reading such a value back still
// shows it in the unit box.
constexpr auto kSplitUnits = std::to_array<Text>({u"vmin", u"vmax", u"turn", u"rem", u"deg", u"px", u" %", u"em", u"vw",
                                                  u"vh", u"ch", u"pt", u"fr", u"ms", u"%", u"s"});

constexpr bool longestFirst(std::span<const Text> units) {
    for (std::size_t i = 1; i < units.size(); ++i) {
        if (units[i - 1].size() < units[i].size())
            return false;
    }
    return true;
}
static_assert(longestFirst(kSplitUnits));

} // namespace

std::span<const PropertyEntry> properties() {
    return kProperties;
}

const PropertyEntry* findProperty(Text property) {
    const auto entry = std::ranges::find(kProperties, property, &PropertyEntry::name);
    return entry == kProperties.end() ? nullptr : &*entry;
}

std::span<const Text> numberPresets(Units units) {
    switch (units) {
    case Units::Time:
        return kTimePresets;
    case Units::Angle:
        return kAnglePresets;
    case Units::Length:
    case Units::Grid:
        break;
    }
    return kNumberPresets;
}

std::span<const Text> plainNumberPresets() {
    return kPlainNumberPresets;
}

std::span<const Text> unitItems(Units units) {
    switch (units) {
    case Units::Grid:
        return kGridUnits;
    case Units::Time:
        return kTimeUnits;
    case Units::Angle:
        return kAngleUnits;
    case Units::Length:
        break;
    }
    return kLengthUnits;
}

bool offersUnit(Units units, Text unit) {
    const std::span<const Text> offered = unitItems(units);
    if (unit == u" %")
        unit = u"%";
    return std::ranges::find(offered, unit) != offered.end();
}

std::span<const Text> splitUnits() {
    return kSplitUnits;
}

Text valueDescription(Text property, Text value) {
    const auto row = std::ranges::find_if(
        kValueMeanings, [&](const ValueMeaning& m) { return m.property == property && m.value == value; });
    return row == kValueMeanings.end() ? Text{} : row->meaning;
}

std::span<const ValueMeaning> valueMeanings() {
    return kValueMeanings;
}

} // namespace catalog
