// The catalog's lookups at their edges, each entry's kind and own values, and the tables as a whole.
#include "ConnectionWarnings.h"
#include "catalog/Catalog.h"

#include <QSet>
#include <QStringList>
#include <QTest>

#include <cstddef>
#include <string>

using catalog::Kind;
using catalog::Text;
using Outcome = catalog::ColorLookup::Outcome;

// The colour lookups have a data column of this type. QTest stores its cells through Qt's
// meta-type system, so the type is declared to it here, at global scope, ahead of the addColumn()
// and QFETCH that name it.
Q_DECLARE_METATYPE(Outcome)

namespace {

// An empty text becomes an empty QString, which Qt compares as equal to a null one. That is why
// the tables below can write a plain QString() where no text is expected.
QString toQString(Text text) {
    return QString::fromStdU16String(std::u16string(text));
}

// The returned string is a temporary in the calls below and dies at the end of the calling
// statement. A lookup result kept longer, such as `entry` or `lookup`, therefore has to refer to
// the catalog's own data and not to the argument.
std::u16string toU16(const QString& text) {
    return text.toStdU16String();
}

// Keeps the order and the empty items, because the checks below address items by their position,
// and empty ones count as positions too.
QStringList toList(std::span<const Text> texts) {
    QStringList list;
    for (Text text : texts)
        list << toQString(text);
    return list;
}

const QString kLink = QStringLiteral("リンク部定");
const QString kFont = QStringLiteral("フォントを設定しているもの");
const QString kStrike = QStringLiteral("打ち消し線を設定しているもの");
// Expected for BLOCKQUOTE, CITE and Q alike. No description may stand in two rows of the selector
// table, so selectors that share one have to share a row.
const QString kQuote = QStringLiteral("引用文段落");

} // namespace

// QTest runs the private slots in the order of their declaration. The class has no fields and the
// slots only query the catalog, so they do not depend on one another.
class TestCatalog : public QObject {
    Q_OBJECT

private slots:
    void init();
    // QTest pairs a test with its table by name: selectorDescription_data() fills the rows, then
    // selectorDescription() runs once for each. A rename has to change both names together.
    void selectorDescription_data();
    void selectorDescription();
    void everyOfferedSelectorButEmIsDescribed();

    void findProperty_data();
    void findProperty();
    void kinds_data();
    void kinds();
    void textsAsWritten();

    void describeColor_data();
    void describeColor();

    void unitsOfProperty_data();
    void unitsOfProperty();
    void offersUnit_data();
    void offersUnit();
    void valueDescription_data();
    void valueDescription();

    void selectorTablesAreWellFormed();
    void propertyTableIsWellFormed();
    void colorTablesAreWellFormed();
};

void TestCatalog::init() {
    // QTest calls init() before each test function, and before each row of a test with a data
    // table, so this call is repeated for every one of them.
    quorvel::test::failOnConnectionWarnings();
}

// The rows fix how tolerant the lookup is: one leading space and the case of an element name are
// forgiven. Everything else has to match the whole text exactly, and a text without a match gives
// an empty description.
void TestCatalog::selectorDescription_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("description");

    QTest::newRow("offered with space") << " A" << kLink;
    QTest::newRow("typed without space") << "A" << kLink;
    // Element names are the same in either case, as in HTML; what follows them compares exactly.
    QTest::newRow("lower case") << "a" << kLink;
    // U+FF11 is the full-width digit one. It is given by number because in the source it is easily
    // taken for the ASCII digit, and the comparison tells the two apart.
    QTest::newRow("h1") << "h1" << QStringLiteral("見出し") + QChar(0xFF11);
    QTest::newRow("Body") << "Body" << QStringLiteral("ページ全体");
    // The catalog offers "A:LINK". Here only the element's letter differs in case, so it matches;
    // in the next row the pseudo-class differs as well, and nothing is found.
    QTest::newRow("a:LINK") << "a:LINK" << QStringLiteral("既に訪れたことのあるリンク部定");
    QTest::newRow("a:link, pseudo-class in other case") << "a:link" << QString();
    QTest::newRow("a class is no element") << ".H1" << QString();
    QTest::newRow("element with a class") << "h1.title" << QString();
    QTest::newRow("longer name") << "h1x" << QString();
    // Only ASCII letters are folded. A full-width letter is a different character and names no
    // element, even though it looks like one.
    QTest::newRow("full-width letter") << QStringLiteral("ａ") << QString();
    QTest::newRow("today's element") << "header" << QStringLiteral("ページや区切りの先頭部分（ヘッダー）");
    QTest::newRow("today's element in capitals") << "NAV" << QStringLiteral("ナビゲーション（主なリンクの集まり）");
    QTest::newRow("pseudo-element") << "::before" << QStringLiteral("要素の前に入れる内容");
    QTest::newRow("universal") << "*" << QStringLiteral("すべての要素");
    QTest::newRow(":root") << ":root" << QStringLiteral("文書のいちばん外の要素（カスタムプロパティの置き場）");
    // The tolerance for spaces ends at a single leading one: a trailing space or a second leading
    // space already makes the text unknown.
    QTest::newRow("trailing space") << "A " << QString();
    QTest::newRow("two leading spaces") << "  A" << QString();
    QTest::newRow("FONT") << "FONT" << kFont;
    QTest::newRow("Font") << "Font" << kFont;
    QTest::newRow("font") << "font" << kFont;
    QTest::newRow("S") << "S" << kStrike;
    QTest::newRow(" S") << " S" << kStrike;
    QTest::newRow("STRIKE") << "STRIKE" << kStrike;
    QTest::newRow("BLOCKQUOTE") << "BLOCKQUOTE" << kQuote;
    QTest::newRow("CITE") << "CITE" << kQuote;
    QTest::newRow(" Q") << " Q" << kQuote;
    QTest::newRow("Q without space") << "Q" << kQuote;
    QTest::newRow("q") << "q" << kQuote;
    // EM is the one offered selector without a description; everyOfferedSelectorButEmIsDescribed()
    // checks the same exception from the side of the offered list.
    QTest::newRow("EM has no row") << "EM" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("full-width letters") << "ＢＯＤＹ" << QString();
    // Typing "BODY" letter by letter: "B" is a selector of its own.
    QTest::newRow("typing B") << "B" << QStringLiteral("太字に設定しているもの");
    // The lookup has to compare whole texts. If it accepted a beginning, "BO" and "BOD" would
    // already show the description of BODY, or keep that of B.
    QTest::newRow("typing BO") << "BO" << QString();
    QTest::newRow("typing BOD") << "BOD" << QString();
    QTest::newRow("typing BODY") << "BODY" << QStringLiteral("ページ全体");
    QTest::newRow("full-width digit") << "H1" << QStringLiteral("見出し") + QChar(0xFF11);
    // This description has ASCII parentheses, while the one for "header" has full-width ones. Both
    // are compared character by character, so evening them out in the catalog breaks a row here.
    QTest::newRow("ASCII parentheses") << "TH" << QStringLiteral("「見出し」セル(表内の一マス)");
}

void TestCatalog::selectorDescription() {
    QFETCH(QString, selector);
    QFETCH(QString, description);
    QCOMPARE(toQString(catalog::selectorDescription(toU16(selector))), description);
}

void TestCatalog::everyOfferedSelectorButEmIsDescribed() {
    QStringList undescribed;
    // The items are passed on as they are offered, leading space included, so this also covers
    // entries such as " A".
    for (Text item : catalog::selectorItems()) {
        if (catalog::selectorDescription(item).empty())
            undescribed << toQString(item);
    }
    // Comparing the whole list fails in both directions: when another selector loses its
    // description, and when EM gains one.
    QCOMPARE(undescribed, QStringList{"EM"});
}

// Property names get none of the tolerance that selectors have: neither case nor a space at either
// end is forgiven.
void TestCatalog::findProperty_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("found");

    QTest::newRow("color") << "color" << true;
    QTest::newRow("capital C") << "Color" << false;
    QTest::newRow("trailing space") << "color " << false;
    QTest::newRow("leading space") << " color" << false;
    QTest::newRow("typing colo") << "colo" << false;
    QTest::newRow("typing c") << "c" << false;
    QTest::newRow("empty") << "" << false;
    // "font" and "border" are also the beginnings of longer names such as "font-size" and
    // "border-width", and still have to be found as entries of their own.
    QTest::newRow("font is its own entry") << "font" << true;
    QTest::newRow("border is its own entry") << "border" << true;
    QTest::newRow("today's property") << "justify-content" << true;
    QTest::newRow("vendor prefix kept") << "-webkit-line-clamp" << true;
    QTest::newRow("unknown property") << "colour" << false;
}

void TestCatalog::findProperty() {
    QFETCH(QString, property);
    QFETCH(bool, found);
    const catalog::PropertyEntry* entry = catalog::findProperty(toU16(property));
    QCOMPARE(entry != nullptr, found);
    // A non-null result alone would also pass if the lookup returned some other entry, so the name
    // is compared with the one asked for.
    if (entry)
        QCOMPARE(toQString(entry->name), property);
}

// What the panel builds from an entry is tested with the panel; here, what the entry holds.
void TestCatalog::kinds_data() {
    QTest::addColumn<QString>("property");
    // The kind travels as an int, which QTest can store without Kind being declared as a
    // meta-type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("head");  // the items the list has always begun with
    QTest::addColumn<QStringList>("added"); // some of the standard's keywords that follow them

    // The head has seven items here, so "xxx-large", "larger" and "smaller" must each be found at
    // index 7 or later.
    QTest::newRow("font-size") << "font-size" << int(Kind::NumberList)
                               << QStringList{"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large"}
                               << QStringList{"xxx-large", "larger", "smaller"};
    QTest::newRow("display") << "display" << int(Kind::FixedList) << QStringList{"inline", "block", "list-item", "none"}
                             << QStringList{"flex", "inline-flex", "grid", "inline-grid", "flow-root", "contents"};
    QTest::newRow("zoom, no unit") << "zoom" << int(Kind::FixedList) << QStringList{"normal", "2", "0.5"}
                                   << QStringList{"reset"};
    QTest::newRow("writing-mode") << "writing-mode" << int(Kind::FixedList) << QStringList{"lr-tb", "tb-rl"}
                                  << QStringList{"horizontal-tb", "vertical-rl", "vertical-lr"};
    // With both lists empty the row claims more than it seems to: for every kind but PlainNumber,
    // kinds() then requires that the entry has no values at all.
    QTest::newRow("color") << "color" << int(Kind::ColorList) << QStringList{} << QStringList{};
    QTest::newRow("border, none of its own") << "border" << int(Kind::NumberList) << QStringList{} << QStringList{};
    QTest::newRow("font, typed") << "font" << int(Kind::Free) << QStringList{} << QStringList{};
    QTest::newRow("background-image, typed") << "background-image" << int(Kind::Free) << QStringList{} << QStringList{};
    QTest::newRow("flexbox") << "justify-content" << int(Kind::FixedList) << QStringList{}
                             << QStringList{"center", "space-between", "flex-start"};
    // An empty head with some added keywords only asks that these are present, at any position.
    // The list may hold others that the row does not name.
    QTest::newRow("length with keywords")
        << "width" << int(Kind::NumberList) << QStringList{} << QStringList{"auto", "max-content", "fit-content"};
    QTest::newRow("time") << "transition-duration" << int(Kind::NumberList) << QStringList{} << QStringList{};
    QTest::newRow("plain number") << "z-index" << int(Kind::PlainNumber) << QStringList{} << QStringList{"auto"};
    QTest::newRow("plain number, only numbers") << "order" << int(Kind::PlainNumber) << QStringList{} << QStringList{};
    // Free does not imply an empty list: this entry offers keywords. Only among the first forty
    // properties must a Free entry have none, which propertyTableIsWellFormed() checks.
    QTest::newRow("shorthand of several kinds")
        << "border-top" << int(Kind::Free) << QStringList{} << QStringList{"solid", "thin"};
    QTest::newRow("lengths and a colour")
        << "box-shadow" << int(Kind::Free) << QStringList{} << QStringList{"none", "inset"};
    QTest::newRow("colour with a keyword")
        << "caret-color" << int(Kind::ColorList) << QStringList{} << QStringList{"auto"};
}

void TestCatalog::kinds() {
    QFETCH(QString, property);
    QFETCH(int, kind);
    QFETCH(QStringList, head);
    QFETCH(QStringList, added);
    const catalog::PropertyEntry* entry = catalog::findProperty(toU16(property));
    // QVERIFY leaves the function when it fails, so the lines below never dereference a null
    // entry.
    QVERIFY(entry);
    QCOMPARE(int(entry->kind), kind);
    const QStringList values = toList(entry->values);
    // mid() stops at the end of the list, so a list that is too short shows up as a failed
    // comparison and not as an access out of range.
    QCOMPARE(values.mid(0, head.size()), head);
    // indexOf() gives -1 for a missing keyword. One comparison thus catches both a keyword that is
    // absent and one that has slipped into the head, even when the head is empty and its size is
    // 0.
    for (const QString& keyword : added)
        QVERIFY2(values.indexOf(keyword) >= head.size(), qPrintable(keyword));
    // PlainNumber is left out, so a row such as "order" says nothing about whether the entry has
    // values.
    if (head.isEmpty() && added.isEmpty() && entry->kind != Kind::PlainNumber)
        QVERIFY(values.isEmpty());
}

// These texts are compared to the letter, spelling and width of characters included. A change to
// one of them in the catalog needs the same change here.
void TestCatalog::textsAsWritten() {
    const QStringList presets{"1", "4", "8", "16", "25", "32", "48", "50", "64", "100", "128", "256"};
    QCOMPARE(toList(catalog::numberPresets()), presets);
    QCOMPARE(toList(catalog::unitItems()),
             (QStringList{"px", "%", "em", "rem", "vw", "vh", "vmin", "vmax", "ch", "pt"}));

    QCOMPARE(toList(catalog::findProperty(u"border-width")->values), QStringList({"thin", "medium", "thick"}));

    const QStringList fonts = toList(catalog::findProperty(u"font-family")->values);
    // The slice covers items 5 to 10. The empty texts at both ends separate groups of fonts, and
    // the two names between them at 8 and 9 are looked at more closely below.
    QCOMPARE(fonts.mid(5, 6), (QStringList{"", "Geogia", "'MS UI Gothic'", QStringLiteral("'ＭＳ 明朝'"),
                                           QStringLiteral("'ＭＳ ゴシック'"), ""}));
    // Full-width M and S followed by an ASCII space. An ideographic space would look much the same
    // in the source but make a different font name, so the characters are built from their
    // numbers.
    const QString ms = QString(QChar(0xFF2D)) + QChar(0xFF33) + QChar(0x20);
    QVERIFY(fonts.at(8).startsWith(QChar(u'\'') + ms));
    QVERIFY(fonts.at(9).startsWith(QChar(u'\'') + ms));

    // The expected hint is url("   ") with three ASCII spaces between ASCII quotation marks,
    // followed by the Japanese text.
    const QString hint =
        QStringLiteral("url(") + QChar(0x22) + "   " + QChar(0x22) + QStringLiteral(")の形で記入します。");
    QCOMPARE(toQString(catalog::findProperty(u"background-image")->valueCaption), hint);

    const QStringList filters = toList(catalog::findProperty(u"filter")->values);
    QCOMPARE(filters.first(), QStringLiteral("alpha(style=0,opacity=50)"));
    // Index 18 is the nineteenth filter, so adding or removing one before it fails here as well.
    QCOMPARE(filters.at(18), QStringLiteral("progid:DXImageTransform.Microsoft.BasicImage(*)"));

    // U+30FB is the full-width katakana middle dot. Similar dots exist under other numbers, so
    // this one is stated by its number.
    const QString dot = QChar(0x30FB);
    QCOMPARE(toQString(catalog::findProperty(u"writing-mode")->propertyCaption),
             QStringLiteral("文字の縦") + dot + "横方向");
    // The two descriptions differ only by a full-width 2 (U+FF12) at the end. Without it they
    // would be equal, and colorTablesAreWellFormed() demands a distinct description for each row.
    QCOMPARE(toQString(catalog::describeColor(u"appworkspace").description),
             toQString(catalog::describeColor(u"activecaption").description) + QChar(0xFF12));
    QVERIFY(
        toQString(catalog::describeColor(u"window").description).startsWith(QStringLiteral("システムカラー") + dot));
}

// A lookup ends in one of three ways: a known name is described, an empty value reports Empty, and
// any other text reports Unchanged. Names have to match exactly, in lower case and without spaces
// around them.
void TestCatalog::describeColor_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("description");

    QTest::newRow("navy") << "navy" << Outcome::Describe << QStringLiteral("紺色");
    QTest::newRow("Navy") << "Navy" << Outcome::Unchanged << QString();
    QTest::newRow("trailing space") << "red " << Outcome::Unchanged << QString();
    QTest::newRow("colour number") << "#FF0000" << Outcome::Unchanged << QString();
    QTest::newRow("empty") << "" << Outcome::Empty << QString();
    QTest::newRow("a space is not empty") << " " << Outcome::Unchanged << QString();
    // This name has a description although colorNames() does not offer it;
    // colorTablesAreWellFormed() checks that it is the only such name.
    QTest::newRow("described, not offered") << "threedlightshadow" << Outcome::Describe
                                            << QStringLiteral("システムカラー・立体的に表示される物の明るい影の色");
    // The lookup does not know the property: "menu" is also a font-family item.
    QTest::newRow("menu") << "menu" << Outcome::Describe << QStringLiteral("システムカラー・メニューの背景色");
    QTest::newRow("font value") << "bold" << Outcome::Unchanged << QString();
}

void TestCatalog::describeColor() {
    QFETCH(QString, value);
    QFETCH(Outcome, outcome);
    QFETCH(QString, description);
    const catalog::ColorLookup lookup = catalog::describeColor(toU16(value));
    QCOMPARE(int(lookup.outcome), int(outcome));
    // The description is compared only for Describe. In the other rows the QString() merely fills
    // the column, and what the lookup leaves in that field is not tested.
    if (outcome == Outcome::Describe)
        QCOMPARE(toQString(lookup.description), description);
}

void TestCatalog::unitsOfProperty_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QStringList>("units");
    // The order counts too, since whole lists are compared. unitItems() without an argument has to
    // give these same ten units, as textsAsWritten() checks.
    const QStringList lengths{"px", "%", "em", "rem", "vw", "vh", "vmin", "vmax", "ch", "pt"};
    QTest::newRow("original length") << "margin-left" << lengths;
    QTest::newRow("today's length") << "max-width" << lengths;
    // Grid tracks take the ten length units and then "fr" as the eleventh. "gap" belongs to grids
    // as well but takes only lengths, so its row guards against giving it the grid units.
    QTest::newRow("grid tracks") << "grid-template-columns" << lengths + QStringList{"fr"};
    QTest::newRow("grid auto rows") << "grid-auto-rows" << lengths + QStringList{"fr"};
    QTest::newRow("gap, no fr") << "gap" << lengths;
    QTest::newRow("time") << "transition-duration" << QStringList{"s", "ms"};
    QTest::newRow("animation delay") << "animation-delay" << QStringList{"s", "ms"};
    QTest::newRow("angle") << "rotate" << QStringList{"deg", "turn"};
}

void TestCatalog::unitsOfProperty() {
    QFETCH(QString, property);
    QFETCH(QStringList, units);
    const catalog::PropertyEntry* entry = catalog::findProperty(toU16(property));
    QVERIFY(entry);
    // Units have a meaning only for NumberList; propertyTableIsWellFormed() requires every entry
    // of another kind to keep Units::Length.
    QCOMPARE(int(entry->kind), int(Kind::NumberList));
    QCOMPARE(toList(catalog::unitItems(entry->units)), units);
}

void TestCatalog::offersUnit_data() {
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("offered");
    QTest::newRow("px for lengths") << int(catalog::Units::Length) << "px" << true;
    // The list offers "%" without a space, yet the form with a leading space must still be
    // recognised as the same unit.
    QTest::newRow("old space percent") << int(catalog::Units::Length) << " %" << true;
    QTest::newRow("ms for lengths") << int(catalog::Units::Length) << "ms" << false;
    QTest::newRow("fr for lengths") << int(catalog::Units::Length) << "fr" << false;
    QTest::newRow("fr for grid") << int(catalog::Units::Grid) << "fr" << true;
    QTest::newRow("px for time") << int(catalog::Units::Time) << "px" << false;
    QTest::newRow("ms for time") << int(catalog::Units::Time) << "ms" << true;
    QTest::newRow("turn for angles") << int(catalog::Units::Angle) << "turn" << true;
    // "in" is a valid CSS unit, but the question is only whether the catalog offers it. Case
    // counts as well: "PX" in the next row is not "px".
    QTest::newRow("typed unknown") << int(catalog::Units::Length) << "in" << false;
    QTest::newRow("capitals") << int(catalog::Units::Length) << "PX" << false;
}

void TestCatalog::offersUnit() {
    QFETCH(int, units);
    QFETCH(QString, unit);
    QFETCH(bool, offered);
    // The column holds the enum as an int, as `kind` does in kinds_data(), and it is turned back
    // here.
    QCOMPARE(catalog::offersUnit(catalog::Units(units), toU16(unit)), offered);
}

// A meaning belongs to a property and a value together: "flex" is explained for "display" but not
// for "color". Both names have to match exactly, and an unknown pair gives an empty text.
void TestCatalog::valueDescription_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("meaning");
    QTest::newRow("display flex") << "display"
                                  << "flex" << QStringLiteral("子要素を横または縦に並べる箱");
    QTest::newRow("an original item") << "display"
                                      << "none" << QStringLiteral("表示しない（場所も取らない）");
    QTest::newRow("shared meaning") << "width"
                                    << "auto" << QStringLiteral("自動で決める");
    QTest::newRow("vertical writing") << "writing-mode"
                                      << "vertical-rl" << QStringLiteral("縦書き（行は右から左へ）");
    QTest::newRow("keyword of another property") << "color"
                                                 << "flex" << QString();
    QTest::newRow("no meaning written") << "display"
                                        << "ruby" << QString();
    QTest::newRow("capitals") << "display"
                              << "FLEX" << QString();
    QTest::newRow("unknown property") << "displays"
                                      << "flex" << QString();
}

void TestCatalog::valueDescription() {
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, meaning);
    QCOMPARE(toQString(catalog::valueDescription(toU16(property), toU16(value))), meaning);
}

void TestCatalog::selectorTablesAreWellFormed() {
    const QStringList selectors = toList(catalog::selectorItems());
    QCOMPARE(selectors.mid(0, 4), (QStringList{"BODY", " A", "A:LINK", "A:HOVER"}));
    // Items 48 to 51 close the first block of 52. Later selectors have to be appended after it,
    // because the checks below count from 52.
    QCOMPARE(selectors.mid(48, 4), (QStringList{"DL", "DD", "DT", "MENU"}));
    QVERIFY(selectors.size() > 52);
    // No element is offered twice, in either case or with the leading space.
    QSet<QString> folded;
    // A set drops repeats, so equal sizes mean that no two selectors fold to the same text. " A"
    // and "a", for example, would both become "a" and leave the set one short.
    for (const QString& selector : selectors)
        folded << selector.trimmed().toLower();
    QCOMPARE(folded.size(), selectors.size());
    // Each of these has to come after the first block. A missing one gives index -1 and fails the
    // same comparison.
    for (const char* today : {"header",
                              "nav",
                              "main",
                              "section",
                              "article",
                              "aside",
                              "footer",
                              "figure",
                              "figcaption",
                              "picture",
                              "video",
                              "details",
                              "summary",
                              "dialog",
                              "button",
                              "label",
                              "*",
                              ":root",
                              "html",
                              "a:visited",
                              "a:focus-visible",
                              "li:first-child",
                              "li:nth-child(odd)",
                              "p::first-line",
                              "::before",
                              "::after",
                              "::placeholder",
                              "::selection"})
        QVERIFY2(selectors.indexOf(today) >= 52, qPrintable(today));

    QSet<QString> rowTexts;
    QSet<QString> descriptions;
    // Counts every filled text, repeats included, while rowTexts keeps each one once. The two
    // agree only if no text occurs twice.
    int namedTexts = 0;
    for (const catalog::SelectorRow& row : catalog::selectorRows()) {
        descriptions << toQString(row.description);
        // A row may leave places for texts empty, but not the first one, so each row is reachable
        // through at least one selector.
        QVERIFY(!row.texts.front().empty());
        QVERIFY(!row.description.empty());
        for (Text text : row.texts) {
            if (!text.empty()) {
                rowTexts << toQString(text);
                ++namedTexts;
            }
        }
    }
    QCOMPARE(toQString(catalog::selectorRows()[50].description), QStringLiteral("メニューリスト"));
    // The first 52 selectors go with 51 rows, and each later selector adds exactly one. With 60
    // selectors, for example, the table must have 51 + 8 = 59 rows.
    QCOMPARE(catalog::selectorRows().size(), std::size_t{51} + (selectors.size() - 52));
    QCOMPARE(rowTexts.size(), namedTexts); // no text in two rows, so the order of rows never matters
    QCOMPARE(descriptions.size(), int(catalog::selectorRows().size())); // no description repeats another
    // Equal counts do not prove that the rows fit the selectors, so each later selector is also
    // looked up.
    for (const QString& selector : selectors.mid(52))
        QVERIFY2(!catalog::selectorDescription(toU16(selector)).empty(), qPrintable(selector));
}

void TestCatalog::propertyTableIsWellFormed() {
    const QStringList propertyBox{"color",
                                  "background-color",
                                  "font-family",
                                  "font-size",
                                  "font-weight",
                                  "font-style",
                                  "font-variant",
                                  "font",
                                  "text-decoration",
                                  "text-align",
                                  "text-justify",
                                  "line-height",
                                  "letter-spacing",
                                  "writing-mode",
                                  "background-image",
                                  "background-repeat",
                                  "background-attachment",
                                  "background-position",
                                  "margin",
                                  "margin-left",
                                  "margin-right",
                                  "margin-top",
                                  "margin-bottom",
                                  "padding",
                                  "border",
                                  "border-width",
                                  "border-color",
                                  "border-style",
                                  "filter",
                                  "cursor",
                                  "scrollbar-base-color",
                                  "scrollbar-face-color",
                                  "scrollbar-arrow-color",
                                  "scrollbar-highlight-color",
                                  "scrollbar-3dlight-color",
                                  "scrollbar-shadow-color",
                                  "scrollbar-darkshadow-color",
                                  "zoom",
                                  "display",
                                  "visibility"};
    QStringList names;
    for (const catalog::PropertyEntry& entry : catalog::properties()) {
        const QString name = toQString(entry.name);
        // Read before the name is appended, so the size is the index of this entry, and 0 to 39
        // are the original ones. After the append, the fortieth entry would see 40 and be taken
        // for a later one.
        const bool original = names.size() < 40;
        names << name;
        QVERIFY2(!entry.propertyCaption.empty(), qPrintable(name));
        QVERIFY2(original || !entry.valueCaption.empty(), qPrintable(name)); // today's entries have both captions
        switch (entry.kind) {
        case Kind::ColorList:
        case Kind::Free:
            // An original entry of these two kinds has no values of its own, while a later one
            // may, such as "caret-color" with "auto".
            QVERIFY2(!original || entry.values.empty(), qPrintable(name));
            break;
        case Kind::FixedList:
            QVERIFY2(!entry.values.empty(), qPrintable(name));
            break;
        case Kind::NumberList:
        case Kind::PlainNumber:
            break;
        default:
            // Reached only by a number outside the enum's four kinds.
            QFAIL(qPrintable(name + " has no valid kind"));
        }
        QVERIFY2(entry.kind == Kind::NumberList || entry.units == catalog::Units::Length, qPrintable(name));
        const QStringList values = toList(entry.values);
        // Empty texts may repeat, so they are taken out of the set and out of the count. Ten
        // values with two empty ones, for example, must leave eight distinct texts.
        QSet<QString> distinct(values.begin(), values.end());
        distinct.remove(QString()); // font-family's group separators
        QCOMPARE(distinct.size(), int(values.size() - values.count(QString())));
        // Compares addresses, so the loop has to take its entries by reference. It also fails if
        // an earlier entry has the same name, since the lookup would then return that one.
        QCOMPARE(catalog::findProperty(entry.name), &entry);
    }
    QCOMPARE(names.mid(0, 40), propertyBox);
    // The bounds apply to the entries after the first forty, so the whole table holds 160 to 220.
    // The message shows the whole size.
    QVERIFY2(names.size() - 40 >= 120 && names.size() - 40 <= 180, qPrintable(QString::number(names.size())));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

void TestCatalog::colorTablesAreWellFormed() {
    const QStringList colors = toList(catalog::colorNames());
    QCOMPARE(colors.mid(0, 3), (QStringList{"red", "fuchsia", "purple"}));
    // Items 40 to 42 end the first block of 43 colours; the total checked next comes to 43 + 148 -
    // 16 + 2 = 177.
    QCOMPARE(colors.mid(40, 3), (QStringList{"window", "windowframe", "windowtext"}));
    // The 148 CSS named colours (16 of them among the first), "transparent" and "currentcolor".
    QCOMPARE(colors.size(), 43 + 148 - 16 + 2);
    for (const char* today :
         {"orange", "rebeccapurple", "aliceblue", "grey", "yellowgreen", "transparent", "currentcolor"})
        QVERIFY2(colors.indexOf(today) >= 43, qPrintable(today));
    QCOMPARE(QSet<QString>(colors.begin(), colors.end()).size(), colors.size());
    QSet<QString> described;
    QSet<QString> colorDescriptions;
    for (const catalog::ColorRow& row : catalog::colorRows()) {
        QVERIFY(!row.description.empty());
        described << toQString(row.name);
        colorDescriptions << toQString(row.description);
    }
    // The window text colour is item 42 among the offered names but row 43 here: the rows hold one
    // name more than is offered.
    QCOMPARE(toQString(catalog::colorRows()[43].description),
             QStringLiteral("システムカラー・ウィンドウのテキストの色"));
    QCOMPARE(catalog::colorRows().size(), std::size_t(colors.size() + 1));
    QCOMPARE(described.size(), colors.size() + 1);
    QCOMPARE(colorDescriptions.size(), colors.size() + 1); // every colour has a name of its own
    // Taking away the offered names leaves just this one. As there is exactly one more distinct
    // row name than there are offered colours, it follows that every offered colour has a row: 178
    // - 177 = 1.
    QCOMPARE(described - QSet<QString>(colors.begin(), colors.end()), QSet<QString>{"threedlightshadow"});
}

// Generates a main() without an application object, which suffices because the tests call the
// catalog directly and need no event loop. The .moc include has to follow because a Q_OBJECT class
// defined in a .cpp file gets its meta-object code that way.
QTEST_APPLESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
