#include "ConnectionWarnings.h"
#include "engine/KeptReading.h"
#include "engine/mdlCSS.h"

#include <QStringList>
#include <QTest>

#include <string>
#include <thread>

// Fixtures are written with "¶" for CR LF, as in the engine's other tests.
static std::u16string fx(const QString& text) {
    return QString(text).replace(QStringLiteral("¶"), QStringLiteral("\r\n")).toStdU16String();
}

static QString shown(const std::u16string& text) {
    return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("¶"));
}

// Rules of another selector, so that the sheet reaches over several stretches of the brace pass's marks.
static std::u16string filler(int rules) {
    std::u16string text;
    for (int i = 0; i < rules; ++i) {
        text += fx(QStringLiteral(".f%1 { margin: 0; content: \"}\" } /* { */¶").arg(i));
    }
    return text;
}

// What the engine gives for `selector` and `property` of `text` reading it from scratch.
static mdlCSS::ValueSource freshSource(const std::u16string& text, const std::u16string& selector,
                                       const std::u16string& property) {
    const mdlCSS::kept::Suspension fresh;
    std::u16string s = selector;
    return mdlCSS::findValueSource(text, s, property);
}

static std::u16string freshSetStyle(std::u16string text, const std::u16string& selector, const std::u16string& property,
                                    const std::u16string& value) {
    const mdlCSS::kept::Suspension fresh;
    std::u16string s = selector;
    return mdlCSS::SetStyle(text, s, property, value);
}

class TestKeptReading : public QObject {
    Q_OBJECT

private slots:
    void init();
    void followsTheEnginesEdits_data();
    void followsTheEnginesEdits();
    void readsOutsideEditsAfresh_data();
    void readsOutsideEditsAfresh();
    void keepsNothingForVeryLongTexts();
    void keepsOnlyForEdits();
    void keepsPerThread();
    void keepsTheTextSetStyleMakes_data();
    void keepsTheTextSetStyleMakes();
};

void TestKeptReading::init() {
    quorvel::test::failOnConnectionWarnings();
    mdlCSS::kept::forget();
}

// Each value is written in turn into the text the last edit made; `kept` says whether the answers for ".target"
// follow each edit (1) or go (0).
void TestKeptReading::followsTheEnginesEdits_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("kept");

    QTest::newRow("values replaced") << ".target {¶  color : red;¶}¶"
                                     << "color" << QStringList{"blue", "green", "#333"} << "111";
    QTest::newRow("a declaration inserted, then replaced") << ".target {¶  color : red;¶}¶"
                                                           << "margin" << QStringList{"1px", "2px"} << "11";
    QTest::newRow("a declaration line removed") << ".target {¶  color : red;¶  margin : 0;¶}¶"
                                                << "margin" << QStringList{""} << "1";
    // Emptied, the one-line block goes, and the next value makes a new one.
    QTest::newRow("one-line rules") << ".a{color:red}.target{color:red}.b{color:red}"
                                    << "color" << QStringList{"blue", "", "green"} << "100";
    QTest::newRow("the emptied block goes") << ".target {¶  color : red;¶}¶"
                                            << "color" << QStringList{""} << "0";
    QTest::newRow("a new block appended") << ".other {¶  color : red;¶}¶"
                                          << "color" << QStringList{"blue", "green"} << "01";
    QTest::newRow("a value with quotes") << ".target {¶  font-family : Arial;¶}¶"
                                         << "font-family" << QStringList{"\"A B\"", "Arial"} << "00";
    // The comment stays after the value replaced in place.
    QTest::newRow("a value with a comment") << ".target {¶  color : red;¶}¶"
                                            << "color" << QStringList{"blue /* x */", "red"} << "01";
    QTest::newRow("a value with an escape") << ".target {¶  content : x;¶}¶"
                                            << "content" << QStringList{"\\41", "y"} << "00";
    QTest::newRow("a value over an open quote's line") << "a[title=\"x]{} .target{color:red}¶"
                                                       << "color" << QStringList{"blue", "green"} << "11";
    QTest::newRow("a block left open at the end") << ".target {¶  color : red;"
                                                  << "margin" << QStringList{"0", "1px"} << "11";
}

void TestKeptReading::followsTheEnginesEdits() {
    QFETCH(QString, sheet);
    QFETCH(QString, property);
    QFETCH(QStringList, values);
    QFETCH(QString, kept);

    std::u16string text = filler(40) + fx(sheet) + filler(40);
    const std::u16string selector = u".target";
    const std::u16string prop = property.toStdU16String();
    for (qsizetype i = 0; i < values.size(); ++i) {
        const std::u16string value = values[i].toStdU16String();
        const std::u16string expected = freshSetStyle(text, selector, prop, value);
        std::u16string s = selector;
        QCOMPARE(shown(mdlCSS::SetStyle(text, s, prop, value)), shown(expected));
        QCOMPARE(mdlCSS::kept::answersFor(text, u"target") != nullptr, kept[i] == QLatin1Char('1'));
        const mdlCSS::ValueSource fresh = freshSource(text, selector, prop);
        s = selector;
        const mdlCSS::ValueSource read = mdlCSS::findValueSource(text, s, prop);
        QCOMPARE(shown(read.value), shown(fresh.value));
        QCOMPARE(read.elsewhere, fresh.elsewhere);
        QCOMPARE(read.line, fresh.line);
    }
}

// After an edit by the engine, the text changes from outside (the text box) at `at`: `removed` characters give
// way to `inserted`. What is read then is what a reading from scratch reads.
void TestKeptReading::readsOutsideEditsAfresh_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");

    // The edited sheet is filler, then ".target {¶  color : blue;¶}¶" at `target`, then filler.
    QTest::newRow("a comment opened before the rule") << -1 << 0 << "/*"
                                                      << "";
    QTest::newRow("a brace closed before the rule") << -1 << 0 << ".x { a: b }"
                                                    << "blue";
    QTest::newRow("a block opened before the rule") << -1 << 0 << ".x {"
                                                    << "";
    QTest::newRow("the value changed, same length") << 21 << 4 << "pink"
                                                    << "pink";
    QTest::newRow("a quote typed into the value") << 21 << 0 << "\""
                                                  << "\"blue";
    QTest::newRow("the rule's brace taken away") << 8 << 1 << ""
                                                 << "";
    QTest::newRow("the edit undone") << 21 << 4 << "red"
                                     << "red";
}

void TestKeptReading::readsOutsideEditsAfresh() {
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);

    const std::u16string before = filler(40);
    std::u16string text = before + fx(QStringLiteral(".target {¶  color : red;¶}¶")) + filler(40);
    std::u16string s = u".target";
    mdlCSS::SetStyle(text, s, u"color", u"blue");
    QVERIFY(mdlCSS::kept::answersFor(text, u"target") != nullptr);
    const std::size_t place = at < 0 ? before.size() : before.size() + static_cast<std::size_t>(at);
    text.replace(place, static_cast<std::size_t>(removed), inserted.toStdU16String());

    s = u".target";
    const mdlCSS::ValueSource read = mdlCSS::findValueSource(text, s, u"color");
    QCOMPARE(shown(read.value), shown(freshSource(text, u".target", u"color").value));
    QCOMPARE(shown(read.value), expected);
    std::u16string copy = text;
    s = u".target";
    QCOMPARE(shown(mdlCSS::SetStyle(copy, s, u"color", u"green")),
             shown(freshSetStyle(text, u".target", u"color", u"green")));
}

// A text of 4 Mi characters or more opens without colours for its size; the engine keeps no copy of it either, and
// lets go of the copy it kept before.
void TestKeptReading::keepsNothingForVeryLongTexts() {
    const std::u16string rule = fx(QStringLiteral(".target {¶  color : red;¶}¶"));
    // "red" becomes "blue": the longest text that is edited into one still kept.
    const std::u16string longest = std::u16string(mdlCSS::kept::longestKeptText - 2 - rule.size(), u' ') + rule;
    const std::u16string tooLong = u"  " + longest;
    std::u16string text = longest;
    std::u16string s = u".target";
    mdlCSS::SetStyle(text, s, u"color", u"blue");
    const std::u16string keptText = text;
    QVERIFY(mdlCSS::kept::answersFor(keptText, u"target") != nullptr);
    text = tooLong;
    s = u".target";
    QVERIFY(shown(mdlCSS::SetStyle(text, s, u"color", u"blue")).endsWith(QStringLiteral("color : blue;¶}¶")));
    QVERIFY(mdlCSS::kept::answersFor(text, u"target") == nullptr);
    QVERIFY(mdlCSS::kept::answersFor(keptText, u"target") == nullptr); // what was kept before went too
}

// Reading a text keeps nothing of it: a text that changed from outside is read once, and changes again.
void TestKeptReading::keepsOnlyForEdits() {
    const std::u16string text = filler(10) + fx(QStringLiteral(".target {¶  color : red;¶}¶"));
    std::u16string copy = text;
    std::u16string s = u".target";
    QCOMPARE(shown(mdlCSS::GetStyleValue(copy, s, u"color")), QStringLiteral("red"));
    s = u".target";
    QCOMPARE(shown(mdlCSS::findValueSource(text, s, u"color").value), QStringLiteral("red"));
    QVERIFY(mdlCSS::kept::answersFor(text, u"target") == nullptr);
    s = u".target";
    QVERIFY(mdlCSS::setStyleEdit(text, s, u"color", u"red").changed == false);
    QVERIFY(mdlCSS::kept::answersFor(text, u"target") != nullptr);
}

void TestKeptReading::keepsPerThread() {
    const std::u16string text = filler(10) + fx(QStringLiteral(".target {¶  color : red;¶}¶"));
    std::u16string edited = text;
    std::u16string s = u".target";
    mdlCSS::SetStyle(edited, s, u"color", u"blue");
    bool seenElsewhere = true;
    std::thread other([&] { seenElsewhere = mdlCSS::kept::answersFor(edited, u"target") != nullptr; });
    other.join();
    QVERIFY(!seenElsewhere);
    QVERIFY(mdlCSS::kept::answersFor(edited, u"target") != nullptr);
}

void TestKeptReading::keepsTheTextSetStyleMakes_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("room"); // the text has room for what the edit adds
    QTest::newRow("longer, no room") << "purple" << false;
    QTest::newRow("longer, room") << "purple" << true;
    QTest::newRow("shorter") << "tan" << false;
    QTest::newRow("as it was") << "teal" << false;
}

// A first SetStyle on a text changes it in place, returns the same text and keeps exactly that text, whether the
// text has to move to take the edit or not.
void TestKeptReading::keepsTheTextSetStyleMakes() {
    QFETCH(QString, value);
    QFETCH(bool, room);
    const std::u16string sheet = filler(2000) + fx(QStringLiteral(".target {¶  color : teal;¶}¶")) + filler(40);
    std::u16string text = sheet;
    text.shrink_to_fit();
    if (room) {
        text.reserve(text.size() + 64);
    }
    const std::u16string v = value.toStdU16String();
    const std::u16string expected = freshSetStyle(sheet, u".target", u"color", v);
    std::u16string s = u".target";
    const std::u16string result = mdlCSS::SetStyle(text, s, u"color", v);
    QVERIFY(result == expected);
    QVERIFY(text == expected);
    QVERIFY(mdlCSS::kept::answersFor(text, u"target") != nullptr);
}

QTEST_GUILESS_MAIN(TestKeptReading)
#include "tst_keptreading.moc"
