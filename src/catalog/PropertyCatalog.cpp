// The properties that the property box offers: captions, value items and the kind that decides what else the value
// side offers (the numeric presets with the unit box, or the Color button with the colour names).
#include "catalog/Catalog.h"

#include <algorithm>
#include <array>

namespace catalog {
namespace {

constexpr auto kNumberPresets =
    std::to_array<Text>({u"1", u"4", u"8", u"16", u"25", u"32", u"48", u"50", u"64", u"100", u"128", u"256"});

// The second unit carries a leading space that belongs to the text.
constexpr auto kUnitItems = std::to_array<Text>({u"px", u" %"});

// Value items of the entries that have their own. They are written into the style sheet as they stand: the font
// names with their apostrophes, the empty items that separate the groups of font families, the filters with the
// literal placeholder "(*)".
constexpr auto kFontFamilyValues = std::to_array<Text>(
    {u"serif", u"sans-serif", u"cursive", u"fantasy", u"monospace", u"", u"Geogia", u"'MS UI Gothic'", u"'ＭＳ 明朝'",
     u"'ＭＳ ゴシック'", u"", u"icon", u"menu", u"message-box", u"caption", u"status-bar"});
constexpr auto kFontSizeValues =
    std::to_array<Text>({u"xx-small", u"x-small", u"small", u"medium", u"large", u"x-large", u"xx-large"});
constexpr auto kFontWeightValues = std::to_array<Text>({u"normal", u"bold"});
constexpr auto kFontStyleValues = std::to_array<Text>({u"normal", u"italic"});
constexpr auto kFontVariantValues = std::to_array<Text>({u"normal", u"small-caps"});
constexpr auto kTextDecorationValues = std::to_array<Text>({u"overline", u"underline", u"line-through"});
constexpr auto kTextAlignValues = std::to_array<Text>({u"left", u"center", u"right", u"justify"});
constexpr auto kTextJustifyValues = std::to_array<Text>(
    {u"distribute", u"distribute-all-lines", u"inter-cluster", u"inter-ideograph", u"inter-word", u"newspaper"});
constexpr auto kWritingModeValues = std::to_array<Text>({u"lr-tb", u"tb-rl"});
constexpr auto kBackgroundRepeatValues = std::to_array<Text>({u"repeat", u"repeat-x", u"repeat-y", u"no-repeat"});
constexpr auto kBackgroundAttachmentValues = std::to_array<Text>({u"scroll", u"fixed"});
constexpr auto kBackgroundPositionValues = std::to_array<Text>({u"top", u"center", u"bottom", u"left", u"right"});
constexpr auto kBorderWidthValues = std::to_array<Text>({u"thin", u"medium", u"thick"});
constexpr auto kBorderStyleValues = std::to_array<Text>(
    {u"none", u"solid", u"dotted", u"dashed", u"ridge", u"groove", u"outset", u"inset", u"double", u"hidden"});
constexpr auto kFilterValues = std::to_array<Text>({
    u"alpha(style=0,opacity=50)",
    u"alpha(style=1,opacity=100,finishopacity=0,startx=0,starty=0,finishx=100,finishy=100)",
    u"alpha(style=2,opacity=50)",
    u"alpha(style=3,opacity=50)",
    u"blur(pixelradius=5,shadowopacity=0.5)",
    u"blur(pixelradius=5,shadowopacity=0.5,makeshadow=true)",
    u"dropshadow(color=#000000,offx=8,offy=4)",
    u"dropshadow(color=#000000,offx=8,offy=4,positive=true)",
    u"glow(color=#ff8000,strength=10)",
    u"emboss(bias=0.8)",
    u"engrave(bias=0.8)",
    u"shadow(color=#000000,direction=135,strength=8)",
    u"wave(freq=5,strength=10,phase=20,lightstrength=30)",
    u"fliph()",
    u"flipv()",
    u"gray()",
    u"invert()",
    u"xray()",
    u"progid:DXImageTransform.Microsoft.BasicImage(*)",
});
constexpr auto kCursorValues = std::to_array<Text>({u"auto", u"default", u"pointer", u"text", u"move", u"crosshair",
                                                    u"wait", u"help", u"nw-resize", u"n-resize", u"ne-resize",
                                                    u"e-resize", u"se-resize", u"s-resize", u"sw-resize", u"w-resize"});
constexpr auto kZoomValues = std::to_array<Text>({u"normal", u"2", u"0.5"});
constexpr auto kDisplayValues = std::to_array<Text>({u"inline", u"block", u"list-item", u"none"});
constexpr auto kVisibilityValues = std::to_array<Text>({u"visible", u"hidden"});

// In the order of the property box.
constexpr auto kProperties = std::to_array<PropertyEntry>({
    {u"color", u"文字の色など", u"色を指定します。", {}, Kind::ColorList},
    {u"background-color", u"背景の色", u"色を指定します。", {}, Kind::ColorList},
    {u"font-family", u"フォント", u"フォントを指定します。", kFontFamilyValues, Kind::FixedList},
    {u"font-size", u"文字の大きさ", u"大きさを指定します。", kFontSizeValues, Kind::NumberList},
    {u"font-weight", u"文字の太さ", u"太さを指定します。", kFontWeightValues, Kind::FixedList},
    {u"font-style", u"フォント。斜体、など", u"", kFontStyleValues, Kind::FixedList},
    {u"font-variant", u"アルファベットにスモールキャピタルを適用", u"", kFontVariantValues, Kind::FixedList},
    {u"font", u"フォントを一括して設定できます", u"", {}, Kind::Free},
    {u"text-decoration", u"文字修飾", u"修飾内容を指定します。複数指定も可能。", kTextDecorationValues,
     Kind::FixedList},
    {u"text-align", u"行の配置", u"", kTextAlignValues, Kind::FixedList},
    {u"text-justify", u"文字の均等割付", u"", kTextJustifyValues, Kind::FixedList},
    {u"line-height", u"行の高さ", u"数値を単位付きで指定します。", {}, Kind::NumberList},
    {u"letter-spacing", u"文字間隔", u"", {}, Kind::NumberList},
    {u"writing-mode", u"文字の縦・横方向", u"", kWritingModeValues, Kind::FixedList},
    {u"background-image", u"背景画像", u"url(\"   \")の形で記入します。", {}, Kind::Free},
    {u"background-repeat", u"背景画像の繰り返し方向", u"", kBackgroundRepeatValues, Kind::FixedList},
    {u"background-attachment", u"背景画像がスクロールに対応・固定", u"", kBackgroundAttachmentValues, Kind::FixedList},
    {u"background-position", u"背景画像の位置", u"", kBackgroundPositionValues, Kind::FixedList},
    {u"margin", u"マージンを全方向一括で設定します", u"", {}, Kind::NumberList},
    {u"margin-left", u"左側のマージン", u"数値を指定します", {}, Kind::NumberList},
    {u"margin-right", u"右側のマージン", u"", {}, Kind::NumberList},
    {u"margin-top", u"上側のマージン", u"", {}, Kind::NumberList},
    {u"margin-bottom", u"下側のマージン", u"", {}, Kind::NumberList},
    {u"padding", u"パディングを全方向一括で設定します", u"", {}, Kind::NumberList},
    {u"border", u"枠線(通常は非表示)の設定を一括で設定します", u"", {}, Kind::NumberList},
    {u"border-width", u"枠線の太さ", u"", kBorderWidthValues, Kind::NumberList},
    {u"border-color", u"枠線の色", u"", {}, Kind::ColorList},
    {u"border-style", u"枠線の種類", u"", kBorderStyleValues, Kind::FixedList},
    {u"filter", u"様々なフィルタを適用します", u"", kFilterValues, Kind::FixedList},
    {u"cursor", u"マウスカーソルが乗ったときのカーソルを設定", u"", kCursorValues, Kind::FixedList},
    {u"scrollbar-base-color", u"スクロールバーの基本色(セレクタをBODY等で使用)", u"", {}, Kind::ColorList},
    {u"scrollbar-face-color", u"スクロールバーの表面の色", u"", {}, Kind::ColorList},
    {u"scrollbar-arrow-color", u"スクロールバーの矢印の色", u"", {}, Kind::ColorList},
    {u"scrollbar-highlight-color", u"スクロールバーのハイライトの色", u"", {}, Kind::ColorList},
    {u"scrollbar-3dlight-color", u"スクロールバーのボタンのハイライトの色", u"", {}, Kind::ColorList},
    {u"scrollbar-shadow-color", u"スクロールバーの影の色", u"", {}, Kind::ColorList},
    {u"scrollbar-darkshadow-color", u"スクロールバーのボタンの影の色", u"", {}, Kind::ColorList},
    {u"zoom", u"拡大率", u"", kZoomValues, Kind::FixedList},
    {u"display", u"表示形式", u"", kDisplayValues, Kind::FixedList},
    {u"visibility", u"表示/非表示", u"", kVisibilityValues, Kind::FixedList},
});
static_assert(kProperties.size() == 40);

} // namespace

std::span<const PropertyEntry> Properties() {
    return kProperties;
}

const PropertyEntry* FindProperty(Text property) {
    const auto entry = std::ranges::find(kProperties, property, &PropertyEntry::name);
    return entry == kProperties.end() ? nullptr : &*entry;
}

std::span<const Text> NumberPresets() {
    return kNumberPresets;
}

std::span<const Text> UnitItems() {
    return kUnitItems;
}

} // namespace catalog
