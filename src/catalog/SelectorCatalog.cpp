// The selectors that the selector box offers, and the descriptions shown for selector texts.
#include "catalog/Catalog.h"

#include <algorithm>
#include <array>

namespace catalog {
namespace {

// In the order the box shows them. The one-letter element names carry a leading space that belongs to the text:
// the box shows it and passes it on, and the rule writer trims it.
constexpr auto kSelectorItems = std::to_array<Text>({
    u"BODY",     u" A",         u"A:LINK",  u"A:HOVER",  // 1..4
    u"A:ACTIVE", u" P",         u"H1",      u"H2",       // 5..8
    u"H3",       u"H4",         u"H5",      u"H6",       // 9..12
    u"FONT",     u" B",         u" I",      u" U",       // 13..16
    u" S",       u"IMG",        u"TABLE",   u"TH",       // 17..20
    u"TR",       u"TD",         u"CAPTION", u"SUP",      // 21..24
    u"SUB",      u"CENTER",     u"EM",      u"STRONG",   // 25..28
    u"BIG",      u"SMALL",      u"DIV",     u"SPAN",     // 29..32
    u"ADDRESS",  u"BLOCKQUOTE", u"PRE",     u"OL",       // 33..36
    u"UL",       u"LI",         u"FORM",    u"INPUT",    // 37..40
    u"TEXTAREA", u"SELECT",     u"DFN",     u"NOSCRIPT", // 41..44
    u"KBD",      u"CODE",       u"SAMP",    u"DIR",      // 45..48
    u"DL",       u"DD",         u"DT",      u"MENU",     // 49..52
});
static_assert(kSelectorItems.size() == 52);

// One row per description, naming every selector text that shows it. Unused places stay empty; no row names the
// empty text, so an empty selector box matches nothing. The rows also know texts the box does not offer ("A", "Font",
// "STRIKE", " Q", ...), which match when typed; the offered "EM" has no row.
constexpr auto kSelectorRows = std::to_array<SelectorRow>({
    {{u"BODY"}, u"ページ全体"},                                     // 1
    {{u"A", u" A"}, u"リンク部定"},                                 // 2
    {{u"A:LINK"}, u"既に訪れたことのあるリンク部定"},               // 3
    {{u"A:HOVER"}, u"リンクにカーソルを乗せた時"},                  // 4
    {{u"A:ACTIVE"}, u"リンクをクリックした時"},                     // 5
    {{u"P", u" P"}, u"段落内"},                                     // 6
    {{u"H1"}, u"見出し１"},                                         // 7
    {{u"H2"}, u"見出し２"},                                         // 8
    {{u"H3"}, u"見出し３"},                                         // 9
    {{u"H4"}, u"見出し４"},                                         // 10
    {{u"H5"}, u"見出し５"},                                         // 11
    {{u"H6"}, u"見出し６"},                                         // 12
    {{u"FONT", u"Font"}, u"フォントを設定しているもの"},            // 13
    {{u"B", u" B"}, u"太字に設定しているもの"},                     // 14
    {{u"I", u" I"}, u"斜体に設定しているもの"},                     // 15
    {{u"U", u" U"}, u"下線を設定しているもの"},                     // 16
    {{u"S", u" S", u"STRIKE"}, u"打ち消し線を設定しているもの"},    // 17
    {{u"IMG"}, u"画像全体"},                                        // 18
    {{u"SUP"}, u"上付きに設定しているもの"},                        // 19
    {{u"SUB"}, u"下付きに設定しているもの"},                        // 20
    {{u"CENTER"}, u"CENTERタグで中央寄せに設定しているもの"},       // 21
    {{u"STRONG"}, u"強調設定しているもの"},                         // 22
    {{u"BIG"}, u"BIGで大きめに設定されているもの"},                 // 23
    {{u"SMALL"}, u"SMALLで小さめに設定されているもの"},             // 24
    {{u"DIV"}, u"DIVレイアウト内"},                                 // 25
    {{u"SPAN"}, u"SPAN内"},                                         // 26
    {{u"ADDRESS"}, u"アドレス段落"},                                // 27
    {{u"BLOCKQUOTE", u"CITE", u" Q"}, u"引用文段落"},               // 28
    {{u"PRE"}, u"べた書き"},                                        // 29
    {{u"OL"}, u"番号つきリスト"},                                   // 30
    {{u"UL"}, u"番号なしリスト"},                                   // 31
    {{u"LI"}, u"リスト内の項目"},                                   // 32
    {{u"TABLE"}, u"表全体"},                                        // 33
    {{u"TH"}, u"「見出し」セル(表内の一マス)"},                     // 34
    {{u"TD"}, u"「データ」セル(表内の一マス)。普通のセル"},         // 35
    {{u"TR"}, u"表の行"},                                           // 36
    {{u"CAPTION"}, u"表のタイトル"},                                // 37
    {{u"FORM"}, u"フォーム"},                                       // 38
    {{u"INPUT"}, u"インブット"},                                    // 39
    {{u"TEXTAREA"}, u"テキストエリア"},                             // 40
    {{u"SELECT"}, u"セレクト"},                                     // 41
    {{u"DFN"}, u"定義段落"},                                        // 42
    {{u"NOSCRIPT"}, u"SCRIPTが表示できない時のために設定したもの"}, // 43
    {{u"KBD"}, u"キーボード"},                                      // 44
    {{u"CODE"}, u"コード段落"},                                     // 45
    {{u"SAMP"}, u"サンプル文"},                                     // 46
    {{u"DIR"}, u"ディレクトリリスト"},                              // 47
    {{u"DL"}, u"説明リスト"},                                       // 48
    {{u"DD"}, u"語句の説明リスト"},                                 // 49
    {{u"DT"}, u"説明する語句リスト"},                               // 50
    {{u"MENU"}, u"メニューリスト"},                                 // 51
});
static_assert(kSelectorRows.size() == 51);

bool Names(const SelectorRow& row, Text selector) {
    return std::ranges::find(row.texts, selector) != row.texts.end();
}

} // namespace

std::span<const Text> SelectorItems() {
    return kSelectorItems;
}

std::span<const SelectorRow> SelectorRows() {
    return kSelectorRows;
}

Text SelectorDescription(Text selector) {
    if (selector.empty())
        return u"";
    const auto row =
        std::ranges::find_if(kSelectorRows, [selector](const SelectorRow& r) { return Names(r, selector); });
    return row == kSelectorRows.end() ? Text{u""} : row->description;
}

} // namespace catalog
