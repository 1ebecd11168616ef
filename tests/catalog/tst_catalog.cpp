// The catalog's lookups at their edges, each entry's kind and own values, and the tables as a whole.
#include "catalog/Catalog.h"

#include <QSet>
#include <QStringList>
#include <QTest>

#include <cstddef>
#include <string>

using catalog::Kind;
using catalog::Text;
using Outcome = catalog::ColorLookup::Outcome;

Q_DECLARE_METATYPE(Outcome)

namespace {

QString toQString(Text text) {
    return QString::fromStdU16String(std::u16string(text));
}

std::u16string toU16(const QString& text) {
    return text.toStdU16String();
}

QStringList toList(std::span<const Text> texts) {
    QStringList list;
    for (Text text : texts)
        list << toQString(text);
    return list;
}

const QString kLink = QStringLiteral("リンク部定");
const QString kFont = QStringLiteral("フォントを設定しているもの");
const QString kStrike = QStringLiteral("打ち消し線を設定しているもの");
const QString kQuote = QStringLiteral("引用文段落");

} // namespace

class TestCatalog : public QObject {
    Q_OBJECT

private slots:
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

    void tablesAreWellFormed();
};

void TestCatalog::selectorDescription_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("description");

    QTest::newRow("offered with space") << " A" << kLink;
    QTest::newRow("typed without space") << "A" << kLink;
    QTest::newRow("lower case") << "a" << QString();
    QTest::newRow("trailing space") << "A " << QString();
    QTest::newRow("two leading spaces") << "  A" << QString();
    QTest::newRow("FONT") << "FONT" << kFont;
    QTest::newRow("Font") << "Font" << kFont;
    QTest::newRow("font") << "font" << QString();
    QTest::newRow("S") << "S" << kStrike;
    QTest::newRow(" S") << " S" << kStrike;
    QTest::newRow("STRIKE") << "STRIKE" << kStrike;
    QTest::newRow("BLOCKQUOTE") << "BLOCKQUOTE" << kQuote;
    QTest::newRow("CITE") << "CITE" << kQuote;
    QTest::newRow(" Q") << " Q" << kQuote;
    QTest::newRow("Q without space") << "Q" << QString();
    QTest::newRow("EM has no row") << "EM" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("full-width letters") << "ＢＯＤＹ" << QString();
    // Typing "BODY" letter by letter: "B" is a selector of its own.
    QTest::newRow("typing B") << "B" << QStringLiteral("太字に設定しているもの");
    QTest::newRow("typing BO") << "BO" << QString();
    QTest::newRow("typing BOD") << "BOD" << QString();
    QTest::newRow("typing BODY") << "BODY" << QStringLiteral("ページ全体");
    QTest::newRow("full-width digit") << "H1" << QStringLiteral("見出し") + QChar(0xFF11);
    QTest::newRow("ASCII parentheses") << "TH" << QStringLiteral("「見出し」セル(表内の一マス)");
}

void TestCatalog::selectorDescription() {
    QFETCH(QString, selector);
    QFETCH(QString, description);
    QCOMPARE(toQString(catalog::SelectorDescription(toU16(selector))), description);
}

void TestCatalog::everyOfferedSelectorButEmIsDescribed() {
    QStringList undescribed;
    for (Text item : catalog::SelectorItems()) {
        if (catalog::SelectorDescription(item).empty())
            undescribed << toQString(item);
    }
    QCOMPARE(undescribed, QStringList{"EM"});
}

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
    QTest::newRow("font is its own entry") << "font" << true;
    QTest::newRow("border is its own entry") << "border" << true;
    QTest::newRow("unknown property") << "float" << false;
}

void TestCatalog::findProperty() {
    QFETCH(QString, property);
    QFETCH(bool, found);
    const catalog::PropertyEntry* entry = catalog::FindProperty(toU16(property));
    QCOMPARE(entry != nullptr, found);
    if (entry)
        QCOMPARE(toQString(entry->name), property);
}

// What the panel builds from an entry is tested with the panel; here, what the entry holds.
void TestCatalog::kinds_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("ownValues");

    QTest::newRow("font-size") << "font-size" << int(Kind::NumberList) << 7;
    QTest::newRow("color") << "color" << int(Kind::ColorList) << 0;
    QTest::newRow("scrollbar colour") << "scrollbar-3dlight-color" << int(Kind::ColorList) << 0;
    QTest::newRow("border-width") << "border-width" << int(Kind::NumberList) << 3;
    QTest::newRow("border") << "border" << int(Kind::NumberList) << 0;
    QTest::newRow("zoom, no unit") << "zoom" << int(Kind::FixedList) << 3;
    QTest::newRow("font-family") << "font-family" << int(Kind::FixedList) << 16;
    QTest::newRow("filter") << "filter" << int(Kind::FixedList) << 19;
    QTest::newRow("font, typed") << "font" << int(Kind::Free) << 0;
    QTest::newRow("background-image, typed") << "background-image" << int(Kind::Free) << 0;
}

void TestCatalog::kinds() {
    QFETCH(QString, property);
    QFETCH(int, kind);
    QFETCH(int, ownValues);
    const catalog::PropertyEntry* entry = catalog::FindProperty(toU16(property));
    QVERIFY(entry);
    QCOMPARE(int(entry->kind), kind);
    QCOMPARE(int(entry->values.size()), ownValues);
}

void TestCatalog::textsAsWritten() {
    const QStringList presets{"1", "4", "8", "16", "25", "32", "48", "50", "64", "100", "128", "256"};
    QCOMPARE(toList(catalog::NumberPresets()), presets);
    QCOMPARE(toList(catalog::UnitItems()), (QStringList{"px", " %"}));

    QCOMPARE(toList(catalog::FindProperty(u"border-width")->values), QStringList({"thin", "medium", "thick"}));

    const QStringList fonts = toList(catalog::FindProperty(u"font-family")->values);
    QCOMPARE(fonts.mid(5, 6), (QStringList{"", "Geogia", "'MS UI Gothic'", QStringLiteral("'ＭＳ 明朝'"),
                                           QStringLiteral("'ＭＳ ゴシック'"), ""}));
    const QString ms = QString(QChar(0xFF2D)) + QChar(0xFF33) + QChar(0x20);
    QVERIFY(fonts.at(8).startsWith(QChar(u'\'') + ms));
    QVERIFY(fonts.at(9).startsWith(QChar(u'\'') + ms));

    const QString hint =
        QStringLiteral("url(") + QChar(0x22) + "   " + QChar(0x22) + QStringLiteral(")の形で記入します。");
    QCOMPARE(toQString(catalog::FindProperty(u"background-image")->valueCaption), hint);

    const QStringList filters = toList(catalog::FindProperty(u"filter")->values);
    QCOMPARE(filters.first(), QStringLiteral("alpha(style=0,opacity=50)"));
    QCOMPARE(filters.last(), QStringLiteral("progid:DXImageTransform.Microsoft.BasicImage(*)"));

    const QString dot = QChar(0x30FB);
    QCOMPARE(toQString(catalog::FindProperty(u"writing-mode")->propertyCaption), QStringLiteral("文字の縦") + dot + "横方向");
    QCOMPARE(toQString(catalog::DescribeColor(u"appworkspace").description),
             toQString(catalog::DescribeColor(u"activecaption").description) + QChar(0xFF12));
    QVERIFY(
        toQString(catalog::DescribeColor(u"window").description).startsWith(QStringLiteral("システムカラー") + dot));
}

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
    const catalog::ColorLookup lookup = catalog::DescribeColor(toU16(value));
    QCOMPARE(int(lookup.outcome), int(outcome));
    if (outcome == Outcome::Describe)
        QCOMPARE(toQString(lookup.description), description);
}

void TestCatalog::tablesAreWellFormed() {
    const QStringList selectors = toList(catalog::SelectorItems());
    QCOMPARE(selectors.size(), 52);
    QCOMPARE(QSet<QString>(selectors.begin(), selectors.end()).size(), selectors.size());

    QSet<QString> rowTexts;
    int namedTexts = 0;
    for (const catalog::SelectorRow& row : catalog::SelectorRows()) {
        QVERIFY(!row.texts.front().empty());
        QVERIFY(!row.description.empty());
        for (Text text : row.texts) {
            if (!text.empty()) {
                rowTexts << toQString(text);
                ++namedTexts;
            }
        }
    }
    QCOMPARE(catalog::SelectorRows().size(), std::size_t{51});
    QCOMPARE(rowTexts.size(), namedTexts); // no text in two rows, so the order of rows never matters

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
    for (const catalog::PropertyEntry& entry : catalog::Properties()) {
        const QString name = toQString(entry.name);
        names << name;
        QVERIFY2(!entry.propertyCaption.empty(), qPrintable(name));
        switch (entry.kind) {
        case Kind::ColorList:
        case Kind::Free:
            QVERIFY2(entry.values.empty(), qPrintable(name));
            break;
        case Kind::FixedList:
            QVERIFY2(!entry.values.empty(), qPrintable(name));
            break;
        case Kind::NumberList:
            break;
        default:
            QFAIL(qPrintable(name + " has no valid kind"));
        }
        QCOMPARE(catalog::FindProperty(entry.name), &entry);
    }
    QCOMPARE(names, propertyBox);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());

    const QStringList colors = toList(catalog::ColorNames());
    QCOMPARE(colors.size(), 43);
    QCOMPARE(QSet<QString>(colors.begin(), colors.end()).size(), colors.size());
    QSet<QString> described;
    for (const catalog::ColorRow& row : catalog::ColorRows()) {
        QVERIFY(!row.description.empty());
        described << toQString(row.name);
    }
    QCOMPARE(catalog::ColorRows().size(), std::size_t{44});
    QCOMPARE(described.size(), 44);
    QCOMPARE(described - QSet<QString>(colors.begin(), colors.end()), QSet<QString>{"threedlightshadow"});
}

QTEST_APPLESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
