// The editor's vocabulary: selectors, properties, colour names, with their Japanese descriptions.
// Constant tables and exact, case-sensitive lookups that never trim.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace catalog {

using Text = std::u16string_view;

// --- Selectors ---------------------------------------------------------------------------------------------
// The 52 items of the selector box, in the order shown.
std::span<const Text> SelectorItems();
// The description of a selector text, or "" when no row names it.
Text SelectorDescription(Text selector);

// One row of the description table: the selector texts it names (unused places empty) and its description.
struct SelectorRow {
    std::array<Text, 3> texts;
    Text description;
};
// The 51 rows of the description table, for walking it as a whole.
std::span<const SelectorRow> SelectorRows();

// --- Properties --------------------------------------------------------------------------------------------
enum class Kind { NumberList, ColorList, FixedList, Free };

struct PropertyEntry {
    Text name;
    Text propertyCaption;                // for the property description label
    Text valueCaption;                // for the value description label
    std::span<const Text> values; // the entry's own value items, in order (may be empty)
    Kind kind;
};

// The 40 property entries in the order of the property box.
std::span<const PropertyEntry> Properties();
// The entry whose name equals `property` exactly, or nullptr.
const PropertyEntry* FindProperty(Text property);

// The twelve numeric presets that LoadNumberList appends.
std::span<const Text> NumberPresets();
// The unit box's fixed list: "px", " %".
std::span<const Text> UnitItems();

// --- Colours -----------------------------------------------------------------------------------------------
// The 43 colour names that LoadColorList appends.
std::span<const Text> ColorNames();

// What the value description label does for a value text: show a description, become empty, or stay as it is.
struct ColorLookup {
    enum class Outcome { Describe, Empty, Unchanged } outcome;
    Text description; // set when outcome is Describe
};
ColorLookup DescribeColor(Text value);

struct ColorRow {
    Text name;
    Text description;
};
// The 44 rows of the colour description table (one more name than the list offers), for walking it as a whole.
std::span<const ColorRow> ColorRows();

} // namespace catalog
