// The colour names offered for colour properties, and the descriptions shown for colour values.
#include "catalog/Catalog.h"

#include <algorithm>
#include <array>

namespace catalog {
namespace {

// From the generator (tools/catalog): the sixteen named colours, then the system colours ("threedlightshadow" is
// described but not offered), then the other CSS colour names, "transparent" and "currentcolor".
#include "catalog/generated/ColorTable.inc"

} // namespace

std::span<const Text> colorNames() {
    return kColorNames;
}

std::span<const ColorRow> colorRows() {
    return kColorRows;
}

ColorLookup describeColor(Text value) {
    const auto row = std::ranges::find(kColorRows, value, &ColorRow::name);
    if (row != kColorRows.end())
        return {ColorLookup::Outcome::Describe, row->description};
    // Anything else (a number from the colour dialog, a name in capitals) leaves the label showing what it showed.
    if (value.empty())
        return {ColorLookup::Outcome::Empty, u""};
    return {ColorLookup::Outcome::Unchanged, u""};
}

} // namespace catalog
