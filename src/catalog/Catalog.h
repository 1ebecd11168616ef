// The editor's vocabulary: selectors, properties, colour names, with their Japanese descriptions.
// Constant tables and exact, case-sensitive lookups that never trim.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace catalog {

using Text = std::u16string_view;

// --- Selectors ---------------------------------------------------------------------------------------------
// The items of the selector box, in the order shown: the 52 original upper-case ones, then today's.
std::span<const Text> selectorItems();
// The description of a selector text, or "" when no row names it. A text that names no row exactly still finds the
// row of the same element name in another letter case or without the leading space ("h1" finds "H1", "a" finds
// " A", "a:LINK" finds "A:LINK"); everything after the element name compares exactly.
Text selectorDescription(Text selector);

// One row of the description table: the selector texts it names (unused places empty) and its description.
struct SelectorRow {
    std::array<Text, 3> texts;
    Text description;
};
// The rows of the description table (51 original rows first), for walking it as a whole.
std::span<const SelectorRow> selectorRows();

// --- Properties --------------------------------------------------------------------------------------------
// NumberList: numeric presets and the unit box; PlainNumber: numeric presets without a unit (z-index, opacity).
enum class Kind { NumberList, ColorList, FixedList, Free, PlainNumber };
// Which units a NumberList property offers.
enum class Units { Length, Grid, Time, Angle };

struct PropertyEntry {
    Text name;
    Text propertyCaption;         // for the property description label
    Text valueCaption;            // for the value description label
    std::span<const Text> values; // the entry's own value items, in order (may be empty)
    Kind kind;
    Units units; // Length for every kind but NumberList
};

// The property entries in the order of the property box: the 40 original ones, then today's.
std::span<const PropertyEntry> properties();
// The entry whose name equals `property` exactly, or nullptr.
const PropertyEntry* findProperty(Text property);

// The numeric presets that LoadNumberList appends for the units of a property; the twelve original ones for
// lengths.
std::span<const Text> numberPresets(Units units = Units::Length);
// The presets of a plain number.
std::span<const Text> plainNumberPresets();
// The unit box's list for a property's units; its first item is the unit a property event puts in place of one
// the property does not offer. Lengths: "px", "%", then em, rem, ...; grid tracks add "fr".
std::span<const Text> unitItems(Units units = Units::Length);
// Whether the unit box's text is one of the units `units` offer (" %", the old way of writing "%", included).
bool offersUnit(Units units, Text unit);
// Every unit the split of a value recognises, the longest first, so that "1.5rem" ends in "rem", not "em".
std::span<const Text> splitUnits();

// The Japanese meaning of a keyword value of a property, or "" when there is none.
Text valueDescription(Text property, Text value);

struct ValueMeaning {
    Text property;
    Text value;
    Text meaning;
};
std::span<const ValueMeaning> valueMeanings();

// --- Colours -----------------------------------------------------------------------------------------------
// The colour names that LoadColorList appends: the 43 original ones, then the other CSS colour names,
// "transparent" and "currentcolor".
std::span<const Text> colorNames();

// What the value description label does for a value text: show a description, become empty, or stay as it is.
struct ColorLookup {
    enum class Outcome { Describe, Empty, Unchanged } outcome;
    Text description; // set when outcome is Describe
};
ColorLookup describeColor(Text value);

struct ColorRow {
    Text name;
    Text description;
};
// The rows of the colour description table (one more name than the list offers), for walking it as a whole.
std::span<const ColorRow> colorRows();

} // namespace catalog
