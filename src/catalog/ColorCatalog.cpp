// The colour names offered for colour properties, and the descriptions shown for colour values.
#include "catalog/Catalog.h"

#include <algorithm>
#include <array>

namespace catalog {
namespace {

// The sixteen named colours, then the system colours; "threedlightshadow" is described below but not offered.
constexpr auto kColorNames = std::to_array<Text>({
    // named colours
    u"red",
    u"fuchsia",
    u"purple",
    u"maroon",
    u"navy",
    u"blue",
    u"aqua",
    u"teal",
    u"green",
    u"lime",
    u"olive",
    u"yellow",
    u"black",
    u"gray",
    u"silver",
    u"white",
    // system colours
    u"activeborder",
    u"activecaption",
    u"appworkspace",
    u"background",
    u"buttonface",
    u"buttonhighlight",
    u"buttonshadow",
    u"buttontext",
    u"captiontext",
    u"graytext",
    u"highlight",
    u"highlighttext",
    u"inactiveborder",
    u"inactivecaption",
    u"inactivecaptiontext",
    u"infobackground",
    u"infotext",
    u"menu",
    u"menutext",
    u"scrollbar",
    u"threeddarkshadow",
    u"threedface",
    u"threedhighlight",
    u"threedshadow",
    u"window",
    u"windowframe",
    u"windowtext",
});
static_assert(kColorNames.size() == 43);

constexpr auto kColorRows = std::to_array<ColorRow>({
    {u"red", u"赤"},
    {u"fuchsia", u"ピンク"},
    {u"purple", u"紫色"},
    {u"maroon", u"茶色"},
    {u"navy", u"紺色"},
    {u"blue", u"青"},
    {u"aqua", u"水色"},
    {u"teal", u"青緑"},
    {u"green", u"緑"},
    {u"lime", u"黄緑"},
    {u"olive", u"オリーブ"},
    {u"yellow", u"黄色"},
    {u"black", u"黒"},
    {u"gray", u"灰色"},
    {u"silver", u"銀色"},
    {u"white", u"白"},
    {u"activeborder", u"システムカラー・アクティブなウィンドウの枠の色"},
    {u"activecaption", u"システムカラー・アクティブなウィンドウのタイトルバーの色"},
    {u"appworkspace", u"システムカラー・アクティブなウィンドウのタイトルバーの色２"},
    {u"background", u"システムカラー・デスクトップの背景色"},
    {u"buttonface", u"システムカラー・ボタンの表面の色"},
    {u"buttonhighlight", u"システムカラー・ボタンのハイライトの色"},
    {u"buttonshadow", u"システムカラー・ボタンの影の色"},
    {u"buttontext", u"システムカラー・ボタンの文字の色"},
    {u"captiontext", u"システムカラー・タイトルバーの文字色"},
    {u"graytext", u"システムカラー・選択できないテキストの色"},
    {u"highlight", u"システムカラー・選択している状態の色"},
    {u"highlighttext", u"システムカラー・選択している状態のテキストの色"},
    {u"inactiveborder", u"システムカラー・アクティブでないウィンドウの枠の色"},
    {u"inactivecaption", u"システムカラー・アクティブでないウィンドウのタイトルバーの色"},
    {u"inactivecaptiontext", u"システムカラー・アクティブでないウィンドウのタイトルバーの色２"},
    {u"infobackground", u"システムカラー・ツールチップ(ポップする説明)の背景色"},
    {u"infotext", u"システムカラー・ツールチップの文字色"},
    {u"menu", u"システムカラー・メニューの背景色"},
    {u"menutext", u"システムカラー・メニューの文字色"},
    {u"scrollbar", u"システムカラー・スクロールバーの色"},
    {u"threeddarkshadow", u"システムカラー・立体的に表示される物の暗い部分の影の色"},
    {u"threedface", u"システムカラー・立体的に表示される物の表明の色"},
    {u"threedhighlight", u"システムカラー・立体的に表示される物のハイライトの色"},
    {u"threedlightshadow", u"システムカラー・立体的に表示される物の明るい影の色"},
    {u"threedshadow", u"システムカラー・立体的に表示される物の影の色"},
    {u"window", u"システムカラー・ウィンドウの背景色"},
    {u"windowframe", u"システムカラー・ウィンドウのフレームの色"},
    {u"windowtext", u"システムカラー・ウィンドウのテキストの色"},
});
static_assert(kColorRows.size() == 44);

} // namespace

std::span<const Text> ColorNames() {
    return kColorNames;
}

std::span<const ColorRow> ColorRows() {
    return kColorRows;
}

ColorLookup DescribeColor(Text value) {
    const auto row = std::ranges::find(kColorRows, value, &ColorRow::name);
    if (row != kColorRows.end())
        return {ColorLookup::Outcome::Describe, row->description};
    // Anything else (a number from the colour dialog, a name in capitals) leaves the label showing what it showed.
    if (value.empty())
        return {ColorLookup::Outcome::Empty, u""};
    return {ColorLookup::Outcome::Unchanged, u""};
}

} // namespace catalog
