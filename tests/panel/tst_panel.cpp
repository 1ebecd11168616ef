#include "PanelFixture.h"

#include "engine/mdlCSS.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>

using quorvel::test::PanelFixture;

namespace {

QString hex(std::uint32_t color) {
    return QString::fromStdU16String(mdlCSS::ColorToHex(color));
}

} // namespace

class PanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpState();
    void roadOfOneEdit();
    void valueListOfAProperty_data();
    void valueListOfAProperty();
    void typingPropertyLetterByLetter_data();
    void typingPropertyLetterByLetter();
    void typingValueLetterByLetter_data();
    void typingValueLetterByLetter();
    void unitRule_data();
    void unitRule();
    void unitSplit_data();
    void unitSplit();
    void collapse_data();
    void collapse();
    void emptyItemRemovesDeclaration();
    void colorConfirmed();
    void colorCancelledChangesNothing();
    void okButtonIsRawCommit();
    void unitTypedLetterByLetter();
    void valueWithSpacesTyped_data();
    void valueWithSpacesTyped();
    void choosingLeavesTextByteForByte();

private:
    std::unique_ptr<PanelFixture> f_;
};

void PanelTest::init() {
    f_ = std::make_unique<PanelFixture>();
    f_->panel->start();
}

void PanelTest::cleanup() {
    f_.reset();
}

void PanelTest::startUpState() {
    PanelFixture& f = *f_;
    QCOMPARE(f.selector.count(), 52);
    QCOMPARE(f.property.count(), 40);
    QCOMPARE(f.unit.count(), 2);
    QCOMPARE(f.unit.itemText(0), QStringLiteral("px"));
    QCOMPARE(f.unit.itemText(1), QStringLiteral(" %"));

    QCOMPARE(f.selector.text(), QStringLiteral("BODY"));
    QCOMPARE(f.selectorInfo.caption(), QStringLiteral("ページ全体"));
    QCOMPARE(f.property.text(), QStringLiteral("color"));
    QCOMPARE(f.propertyInfo.caption(), QStringLiteral("文字の色など"));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("色を指定します。"));
    QVERIFY(f.color.isShown());
    QVERIFY(!f.ok.isShown());
    QVERIFY(!f.unit.isShown());
    QCOMPARE(f.unit.text(), QString());
    QCOMPARE(f.value.count(), 44);
    QCOMPARE(f.value.itemText(0), QString());
    QCOMPARE(f.value.itemText(1), QStringLiteral("red"));
    QCOMPARE(f.value.text(), QString());
    QCOMPARE(f.value.width(), 185);
    QCOMPARE(f.text.text(), QString());
    QVERIFY(!f.panel->suppressValueClick());
}

void PanelTest::roadOfOneEdit() {
    PanelFixture& f = *f_;
    f.choose(f.selectorBox, QStringLiteral("H1"));
    QCOMPARE(f.selectorInfo.caption(), QStringLiteral("見出し１"));
    f.choose(f.propertyBox, QStringLiteral("font-size"));
    QVERIFY(f.unit.isShown());
    QVERIFY(!f.color.isShown());
    QCOMPARE(f.value.width(), 135);
    QCOMPARE(f.value.count(), 20);
    f.choose(f.unitBox, QStringLiteral("px"));
    QCOMPARE(f.text.text(), QString());

    f.choose(f.valueBox, QStringLiteral("16"));

    QCOMPARE(f.text.text(), QStringLiteral("H1 {\r\n  font-size : 16px;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("16"));
    QCOMPARE(f.unit.text(), QStringLiteral("px"));
    QVERIFY(!f.panel->suppressValueClick());

    // Choosing the same item again commits again, and changes nothing.
    f.choose(f.valueBox, QStringLiteral("16"));
    QCOMPARE(f.text.text(), QStringLiteral("H1 {\r\n  font-size : 16px;\r\n}\r\n"));
}

void PanelTest::valueListOfAProperty_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("items");
    QTest::addColumn<QStringList>("first"); // the list's first items

    const QStringList presets{"1", "4", "8", "16", "25", "32", "48", "50", "64", "100", "128", "256"};
    QTest::newRow("font-size") << "font-size" << 1 + 7 + 12 << QStringList{""};
    QTest::newRow("color") << "color" << 1 + 43 << QStringList{"", "red"};
    QTest::newRow("scrollbar colour") << "scrollbar-3dlight-color" << 1 + 43 << QStringList{""};
    QTest::newRow("border-width") << "border-width" << 1 + 3 + 12
                                  << QStringList({"", "thin", "medium", "thick"}) + presets;
    QTest::newRow("border") << "border" << 1 + 12 << QStringList{""} + presets;
    QTest::newRow("zoom, no unit") << "zoom" << 1 + 3 << QStringList{""};
    QTest::newRow("font-family") << "font-family" << 1 + 16 << QStringList{""};
    QTest::newRow("filter") << "filter" << 1 + 19 << QStringList{"", "alpha(style=0,opacity=50)"};
    QTest::newRow("font, typed") << "font" << 1 << QStringList{""};
    QTest::newRow("background-image, typed") << "background-image" << 1 << QStringList{""};
}

// The value box after the property is chosen: the reset's empty item, the entry's own items, then the presets
// or the colour names.
void PanelTest::valueListOfAProperty() {
    QFETCH(QString, property);
    QFETCH(int, items);
    QFETCH(QStringList, first);
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, property);
    QCOMPARE(f.value.count(), items);
    QStringList shown;
    for (int i = 0; i < first.size(); ++i)
        shown << f.value.itemText(i);
    QCOMPARE(shown, first);
}

void PanelTest::typingPropertyLetterByLetter_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("colorShown");
    QTest::addColumn<bool>("unitShown");
    QTest::addColumn<QString>("propertyCaption");
    QTest::newRow("color") << QStringLiteral("color") << 44 << true << false << QStringLiteral("文字の色など");
    QTest::newRow("font-size") << QStringLiteral("font-size") << 20 << false << true << QStringLiteral("文字の大きさ");
    QTest::newRow("zoom") << QStringLiteral("zoom") << 4 << false << false << QStringLiteral("拡大率");
    QTest::newRow("Color, no entry") << QStringLiteral("Color") << 1 << false << false << QString();
}

void PanelTest::typingPropertyLetterByLetter() {
    QFETCH(QString, property);
    QFETCH(int, items);
    QFETCH(bool, colorShown);
    QFETCH(bool, unitShown);
    QFETCH(QString, propertyCaption);
    PanelFixture& f = *f_;
    f.load(QStringLiteral("BODY {\r\n  margin : 8px;\r\n}\r\n"));
    const QString document = f.text.text();

    f.type(f.propertyBox, property.left(2));
    QCOMPARE(f.value.count(), 1); // no entry is named so: the reset left only the empty item
    QVERIFY(!f.color.isShown());
    QVERIFY(!f.unit.isShown());
    QCOMPARE(f.propertyInfo.caption(), QString());
    QCOMPARE(f.valueInfo.caption(), QString());

    QTest::keyClicks(f.propertyBox, property.mid(2));
    QCOMPARE(f.property.text(), property);
    QCOMPARE(f.value.count(), items);
    QCOMPARE(f.color.isShown(), colorShown);
    QCOMPARE(f.unit.isShown(), unitShown);
    QCOMPARE(f.value.width(), unitShown ? 135 : 185);
    QCOMPARE(f.propertyInfo.caption(), propertyCaption);
    QCOMPARE(f.text.text(), document);
}

void PanelTest::typingValueLetterByLetter_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("written"); // the declaration's value after each keystroke
    QTest::addColumn<QString>("shown");
    QTest::newRow("px") << QStringLiteral("px") << QStringLiteral("16") << QStringList({"1px", "16px"})
                        << QStringLiteral("16");
    QTest::newRow("space percent") << QStringLiteral(" %") << QStringLiteral("50") << QStringList({"5 %", "50 %"})
                                   << QStringLiteral("50");
    QTest::newRow("zero takes no unit") << QStringLiteral("px") << QStringLiteral("0.5")
                                        << QStringList({"0", "0.", "0.5px"}) << QStringLiteral("0.5");
}

void PanelTest::typingValueLetterByLetter() {
    QFETCH(QString, unit);
    QFETCH(QString, keys);
    QFETCH(QStringList, written);
    QFETCH(QString, shown);
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.choose(f.unitBox, unit);

    QStringList seen;
    f.type(f.valueBox, keys.left(1));
    seen << f.text.text();
    for (const QChar key : keys.mid(1)) {
        QTest::keyClicks(f.valueBox, QString(key));
        seen << f.text.text();
    }

    QStringList expected;
    for (const QString& value : written)
        expected << QStringLiteral("BODY {\r\n  margin : %1;\r\n}\r\n").arg(value);
    QCOMPARE(seen, expected);
    QCOMPARE(f.value.text(), shown);
    QCOMPARE(f.unit.text(), unit);
}

void PanelTest::unitRule_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("16") << QStringLiteral("margin") << QStringLiteral("16") << QStringLiteral("16px");
    QTest::newRow("0") << QStringLiteral("margin") << QStringLiteral("0") << QStringLiteral("0");
    QTest::newRow("auto") << QStringLiteral("margin") << QStringLiteral("auto") << QStringLiteral("auto");
    QTest::newRow("0.5") << QStringLiteral("margin") << QStringLiteral("0.5") << QStringLiteral("0.5px");
    QTest::newRow(".5") << QStringLiteral("margin") << QStringLiteral(".5") << QStringLiteral(".5px");
    QTest::newRow("-2") << QStringLiteral("margin") << QStringLiteral("-2") << QStringLiteral("-2px");
    QTest::newRow("0.0") << QStringLiteral("margin") << QStringLiteral("0.0") << QStringLiteral("0.0");
    QTest::newRow("1e3") << QStringLiteral("margin") << QStringLiteral("1e3") << QStringLiteral("1e3px");
    QTest::newRow("0e5") << QStringLiteral("margin") << QStringLiteral("0e5") << QStringLiteral("0e5");
    QTest::newRow("infinite") << QStringLiteral("margin") << QStringLiteral("infinite") << QStringLiteral("infinite");
    QTest::newRow("0x10") << QStringLiteral("margin") << QStringLiteral("0x10") << QStringLiteral("0x10");
    QTest::newRow("nan") << QStringLiteral("margin") << QStringLiteral("nan") << QStringLiteral("nan");
    QTest::newRow("zoom has no unit box") << QStringLiteral("zoom") << QStringLiteral("2") << QStringLiteral("2");
}

void PanelTest::unitRule() {
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, written);
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.choose(f.unitBox, QStringLiteral("px"));
    if (property != f.property.text())
        f.choose(f.propertyBox, property);

    f.value.setText(value);

    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  %1 : %2;\r\n}\r\n").arg(property, written));
}

void PanelTest::unitSplit_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("unitBefore");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownValue");
    QTest::addColumn<QString>("shownUnit");
    QTest::newRow("12px") << "margin"
                          << ""
                          << "12px"
                          << "12"
                          << "px";
    QTest::newRow("16 %") << "margin"
                          << "px"
                          << "16 %"
                          << "16"
                          << " %";
    QTest::newRow("150%") << "margin"
                          << "px"
                          << "150%"
                          << "150"
                          << "%";
    QTest::newRow("2em") << "margin"
                         << "px"
                         << "2em"
                         << "2"
                         << "em";
    QTest::newRow("3pt") << "margin"
                         << "px"
                         << "3pt"
                         << "3"
                         << "pt";
    QTest::newRow("1.5in, unknown unit") << "margin"
                                         << "px"
                                         << "1.5in"
                                         << "1.5in"
                                         << "px";
    QTest::newRow("1.5in, the unit box's own") << "margin"
                                               << "in"
                                               << "1.5in"
                                               << "1.5"
                                               << "in";
    QTest::newRow("one character") << "margin"
                                   << "px"
                                   << "8"
                                   << "8"
                                   << "px";
    QTest::newRow("keyword") << "margin"
                             << "px"
                             << "auto"
                             << "auto"
                             << "px";
    QTest::newRow("unit box hidden") << "zoom"
                                     << "px"
                                     << "12px"
                                     << "12px"
                                     << "px";
}

void PanelTest::unitSplit() {
    QFETCH(QString, property);
    QFETCH(QString, unitBefore);
    QFETCH(QString, stored);
    QFETCH(QString, shownValue);
    QFETCH(QString, shownUnit);
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.unit.setText(unitBefore);
    if (property != f.property.text())
        f.choose(f.propertyBox, property);
    const QString document = QStringLiteral("H1 {\r\n}\r\nBODY {\r\n  %1 : %2;\r\n}\r\n").arg(property, stored);

    f.load(document);

    QCOMPARE(f.value.text(), shownValue);
    QCOMPARE(f.unit.text(), shownUnit);
    QCOMPARE(f.text.text(), document); // showing a value never writes
}

void PanelTest::collapse_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString blanks = QStringLiteral("\r\nA {\r\n}\r\n\r\n\r\n\r\n  \r\nBODY {\r\n  color : red;\r\n}\r\n\r\n");
    QTest::newRow("on") << QStringLiteral("load") << blanks
                        << QStringLiteral("A {\r\n}\r\n  \r\nBODY {\r\n  color : blue;\r\n}\r\n");
    QTest::newRow("off") << QString() << blanks
                         << QStringLiteral("\r\nA {\r\n}\r\n\r\n\r\n\r\n  \r\nBODY {\r\n  color : blue;\r\n}\r\n\r\n");
    QTest::newRow("only the exact word") << QStringLiteral("Load") << blanks
                                         << QStringLiteral("\r\nA {\r\n}\r\n\r\n\r\n\r\n  \r\nBODY {\r\n  color : "
                                                           "blue;\r\n}\r\n\r\n");
}

void PanelTest::collapse() {
    QFETCH(QString, setting);
    QFETCH(QString, before);
    QFETCH(QString, after);
    PanelFixture& f = *f_;
    f.collapseSetting = setting;
    f.load(before);
    QCOMPARE(f.value.text(), QStringLiteral("red"));
    QCOMPARE(f.text.text(), before); // loading and showing collapse nothing

    f.choose(f.valueBox, QStringLiteral("blue"));

    QCOMPARE(f.text.text(), after);
}

void PanelTest::emptyItemRemovesDeclaration() {
    PanelFixture& f = *f_;
    f.load(QStringLiteral("H1 {\r\n}\r\nBODY {\r\n  color : red;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("red"));

    f.choose(f.valueBox, QString());

    QCOMPARE(f.text.text(), QStringLiteral("H1 {\r\n}\r\n"));
    QCOMPARE(f.value.text(), QString());
    QCOMPARE(f.valueInfo.caption(), QString());
}

void PanelTest::colorConfirmed() {
    PanelFixture& f = *f_;
    f.choose(f.valueBox, QStringLiteral("navy"));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("紺色"));
    const std::uint32_t orange = 0x0080FF; // red 255, green 128, blue 0
    f.platform.colorAnswers.push_back(orange);

    QTest::mouseClick(f.colorButton, Qt::LeftButton);

    QCOMPARE(f.platform.lastColorInitial, 0u); // "navy" is no "#" colour: the last confirmed, black
    QCOMPARE(f.value.text(), hex(orange));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  color : %1;\r\n}\r\n").arg(hex(orange)));
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("紺色")); // a "#" colour has no description

    // The chooser now opens with the box's colour, in both the long and the short form.
    f.platform.colorAnswers.push_back(orange);
    f.color.click();
    QCOMPARE(f.platform.lastColorInitial, orange);
    QCOMPARE(f.platform.count(QStringLiteral("color")), 2);

    f.value.setText(QStringLiteral("#0f8"));
    f.platform.colorAnswers.push_back(std::nullopt);
    f.color.click();
    QCOMPARE(f.platform.lastColorInitial, 0x88FF00u);
}

void PanelTest::colorCancelledChangesNothing() {
    PanelFixture& f = *f_;
    f.choose(f.valueBox, QStringLiteral("red"));
    const QString document = f.text.text();
    f.platform.colorAnswers.push_back(std::nullopt);

    f.color.click();

    QCOMPARE(f.platform.count(QStringLiteral("color")), 1);
    QCOMPARE(f.value.text(), QStringLiteral("red"));
    QCOMPARE(f.text.text(), document);
    QCOMPARE(f.valueInfo.caption(), QStringLiteral("赤"));
}

void PanelTest::okButtonIsRawCommit() {
    PanelFixture& f = *f_;
    f.collapseSetting = QStringLiteral("load");
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.choose(f.unitBox, QStringLiteral("px"));
    f.load(QStringLiteral("A {\r\n}\r\n\r\n"));
    f.value.setText(QStringLiteral("16"));
    QCOMPARE(f.text.text(), QStringLiteral("A {\r\n}\r\nBODY {\r\n  margin : 16px;\r\n}\r\n"));
    f.load(QStringLiteral("A {\r\n}\r\n\r\n"));
    {
        const QSignalBlocker quiet(f.valueBox->lineEdit());
        f.valueBox->lineEdit()->setText(QStringLiteral("16"));
    }

    f.ok.click();

    QCOMPARE(f.text.text(), QStringLiteral("A {\r\n}\r\n\r\nBODY {\r\n  margin : 16;\r\n}\r\n"));
}

void PanelTest::unitTypedLetterByLetter() {
    PanelFixture& f = *f_;
    f.choose(f.propertyBox, QStringLiteral("font-size"));
    f.type(f.valueBox, QStringLiteral("12"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  font-size : 12;\r\n}\r\n"));

    f.type(f.unitBox, QStringLiteral("p"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  font-size : 12p;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("12"));
    QCOMPARE(f.unit.text(), QStringLiteral("p"));

    QTest::keyClicks(f.unitBox, QStringLiteral("t"));
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  font-size : 12pt;\r\n}\r\n"));
    QCOMPARE(f.value.text(), QStringLiteral("12"));
    QCOMPARE(f.unit.text(), QStringLiteral("pt"));
}

void PanelTest::valueWithSpacesTyped_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("typed");
    QTest::newRow("border-top") << QStringLiteral("border-top") << QStringLiteral("1px solid red");
    QTest::newRow("font-family") << QStringLiteral("font-family") << QStringLiteral("'MS Gothic'");
}

void PanelTest::valueWithSpacesTyped() {
    QFETCH(QString, property);
    QFETCH(QString, typed);
    PanelFixture& f = *f_;
    f.type(f.propertyBox, property);

    f.type(f.valueBox, typed);

    // After the first "'" the text holds "font-family : ';": the value read back must stop at that ";", or the
    // value box would be rewritten under the user's fingers.
    QCOMPARE(f.value.text(), typed);
    QCOMPARE(f.text.text(), QStringLiteral("BODY {\r\n  %1 : %2;\r\n}\r\n").arg(property, typed));
}

void PanelTest::choosingLeavesTextByteForByte() {
    PanelFixture& f = *f_;
    f.collapseSetting = QStringLiteral("load");
    f.choose(f.propertyBox, QStringLiteral("margin"));
    f.choose(f.unitBox, QStringLiteral("px"));
    const QString document =
        QStringLiteral("\r\nBODY {\r\n  color :  red ;\r\n  margin :   12pt ;\r\n  padding : 1.5in;\r\n}\r\n\r\n"
                       "H1 {\r\n  font-size : 16 %;\r\n  border : 1px solid red;\r\n}\r\n");
    f.load(document);
    QCOMPARE(f.value.text(), QStringLiteral("12"));
    QCOMPARE(f.unit.text(), QStringLiteral("pt"));

    f.choose(f.propertyBox, QStringLiteral("padding"));
    QCOMPARE(f.value.text(), QStringLiteral("1.5in"));
    f.choose(f.propertyBox, QStringLiteral("color"));
    QCOMPARE(f.value.text(), QStringLiteral("red"));
    f.choose(f.selectorBox, QStringLiteral("H1"));
    QCOMPARE(f.value.text(), QString());
    f.type(f.propertyBox, QStringLiteral("font-size"));
    QCOMPARE(f.value.text(), QStringLiteral("16"));
    QCOMPARE(f.unit.text(), QStringLiteral(" %"));
    f.choose(f.propertyBox, QStringLiteral("border"));
    QCOMPARE(f.value.text(), QStringLiteral("1px solid red"));
    f.type(f.selectorBox, QStringLiteral("BODY"));

    QCOMPARE(f.text.text(), document);
}

QTEST_MAIN(PanelTest)
#include "tst_panel.moc"
