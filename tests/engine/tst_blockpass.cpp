/*
 * Compares two ways of finding a selector's rule in a style sheet: skipping over top-level items
 * by their braces, and reading every item. Each fixture goes through mdlCSS::locate() both ways,
 * which must agree, and then through GetStyleValue(), which must give the value the row names, so
 * a shared wrong answer fails too. A second test runs the vectorised and the plain marking of
 * braces over the same random text and compares their marks stretch by stretch. The rows come from
 * the _data functions, which Qt Test calls before the test of the same name.
 */
#include "ConnectionWarnings.h"
#include "engine/Locator.h"
#include "engine/StopIndex.h"
#include "engine/mdlCSS.h"

#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <string>

// Fixtures are written with "¶" for CR LF, as in the engine's other tests.
static std::u16string fx(const QString& text) {
    // The replacement works in place, so it is done on a copy of the const argument.
    return QString(text).replace(QStringLiteral("¶"), QStringLiteral("\r\n")).toStdU16String();
}

// Rules of another selector, so that what follows lies beyond the first stretches of marks.
static std::u16string filler(int rules) {
    // Gives one line for each rule, .f0, .f1 and so on: 70 rules make 10 lines of 19 characters
    // and 60 of 20, 1390 in all. With 0 rules the text is empty and the sheet stands at the very
    // start.
    std::u16string text;
    for (int i = 0; i < rules; ++i) {
        text += fx(QStringLiteral(".f%1 { margin: 0 }¶").arg(i));
    }
    return text;
}

class TestBlockPass : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readsWhatTheFullReadingReads_data();
    void readsWhatTheFullReadingReads();
    void vectorisedMarksMatchPlainOnes_data();
    void vectorisedMarksMatchPlainOnes();
};

// Qt Test runs this before each data row, not once for the class.
void TestBlockPass::init() {
    quorvel::test::failOnConnectionWarnings();
}

// Rows where a brace is hidden by a string, an escape or a comment, or only seems to be. The
// sought rule is blue; a green one is a decoy that is reached when the braces are counted wrongly.
// The columns must exist before this is called.
static void addHidingRows() {
    QTest::newRow("brace in a string") << ".x { content: \"}\" }¶.target { color: blue }"
                                       << ".target"
                                       << "blue";
    QTest::newRow("open brace in a string") << ".x { content: '{' }¶.target { color: blue }"
                                            << ".target"
                                            << "blue";
    // A quote that is not closed on its line hides nothing. The brace after it opens a second
    // block, the next line closes that one, and the green rule is still inside .x. Were the brace
    // hidden, the green rule would stand at the top level.
    QTest::newRow("quote not closed on its line")
        << ".x { content: \"{ ;¶}¶.target { color: green }¶}¶.target { color: blue }"
        << ".target"
        << "blue";
    // The escaped quote does not end the string, so the brace after it stays hidden and the block
    // ends at the second brace.
    QTest::newRow("escaped quote in a string") << ".x { content: \"\\\"}\" }¶.target { color: blue }"
                                               << ".target"
                                               << "blue";
    QTest::newRow("two strings on a line") << ".x { a: 'x' \"}\" }¶.target { color: blue }"
                                           << ".target"
                                           << "blue";
    QTest::newRow("escaped brace") << ".x { content: \\} }¶.target { color: blue }"
                                   << ".target"
                                   << "blue";
    // Within a value, a comment counts only if it closes on its own line. This one does not, so
    // the brace on the next line ends .x. The comment end in the last line is there to tempt a
    // reading that searches further, which would lose the blue rule.
    QTest::newRow("comment over lines in a value") << ".x { b: 1 /*¶}¶.target { color: blue }¶/* */"
                                                   << ".target"
                                                   << "blue";
    // Between declarations, unlike in a value, a comment may run over lines, so the brace and the
    // green rule in it do not count.
    QTest::newRow("comment over lines between declarations")
        << ".x { /*¶}¶.target { color: green }¶*/ }¶.target { color: blue }"
        << ".target"
        << "blue";
    QTest::newRow("comment over lines in a rule list")
        << "@media print {¶/*¶.target { color: green }¶*/¶}¶.target { color: blue }"
        << ".target"
        << "blue";
    QTest::newRow("comment closed on its line in a value") << ".x { b: 1 /* } */ }¶.target { color: blue }"
                                                           << ".target"
                                                           << "blue";
}

// Rows about which items stand at the top level, and about places where the sought run of
// characters occurs without naming the selector.
static void addTopLevelRows() {
    // Closing braces with nothing open must leave the depth at zero, or the rule after them would
    // not count as top level.
    QTest::newRow("stray closing braces") << "} }¶.target { color: blue }"
                                          << ".target"
                                          << "blue";
    QTest::newRow("rule in a media block") << "@media print { .target { color: green } }¶.target { color: blue }"
                                           << ".target"
                                           << "blue";
    // A rule inside @media is not an answer for the bare selector, so the value is empty, not
    // green.
    QTest::newRow("only in a media block") << "@media print { .target { color: green } }"
                                           << ".target"
                                           << "";
    // The semicolon ends the @import item. Without that, the selector would be taken as part of
    // the item before it.
    QTest::newRow("items ended by semicolons") << "@import \"a.css\"; .target { color: blue }"
                                               << ".target"
                                               << "blue";
    QTest::newRow("the run in a comment") << "/* .target { color: green } */ .target { color: blue }"
                                          << ".target"
                                          << "blue";
    // The run also occurs as a property name in the block of .x, where it must not count as a
    // selector.
    QTest::newRow("the run inside a block") << ".x { target: 1 }¶.target { color: blue }"
                                            << ".target"
                                            << "blue";
    // A string hides braces, but it must not hide the run here, since the string is part of the
    // selector itself.
    QTest::newRow("the run in an attribute string") << "[data-x=\"target-name\"] { color: blue }"
                                                    << "[data-x=\"target-name\"]"
                                                    << "blue";
    QTest::newRow("the run after an escape") << ".a\\target { color: blue }"
                                             << ".a\\target"
                                             << "blue";
    // The block of .y never closes, so the green rule lies inside it and the closed rule before it
    // remains the answer.
    QTest::newRow("a block left open") << ".target { color: blue }¶.y {¶.target { color: green }"
                                       << ".target"
                                       << "blue";
    QTest::newRow("a comment left open") << ".target { color: blue }¶/* .target { color: green }"
                                         << ".target"
                                         << "blue";
    QTest::newRow("the run in a selector list over lines") << ".a,¶.target¶{ color: blue }"
                                                           << ".target"
                                                           << "blue";
    // The letter sought occurs in both names of the first rule. Finding the run only makes an item
    // worth reading; the whole selector still has to match.
    QTest::newRow("the run inside longer names") << ".navbar, table { color: green }¶a { color: blue }"
                                                 << "a"
                                                 << "blue";
    // Both selectors begin with the same 19 letters, so the run, whole or cut short, is found in
    // both, and only comparing the full selectors tells them apart.
    QTest::newRow("a run longer than the pass looks for")
        << ".abcdefghijklmnopqrs-x { color: green }¶.abcdefghijklmnopqrs { color: blue }"
        << ".abcdefghijklmnopqrs"
        << "blue";
    // The sole rule is written H1 and the selector sought is h1, so a difference in letter case
    // must not cause the item to be skipped.
    QTest::newRow("grouped, then sole") << "h1, .h1 { color: green }¶H1 { color: blue }"
                                        << "h1"
                                        << "blue";
}

void TestBlockPass::readsWhatTheFullReadingReads_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("value");
    addHidingRows();
    addTopLevelRows();
}

// Passing over the items that cannot be the selector's finds what reading every item finds, wherever the words
// and stretches of the marks begin.
void TestBlockPass::readsWhatTheFullReadingReads() {
    QFETCH(QString, text);
    QFETCH(QString, selector);
    QFETCH(QString, value);
    const std::u16string sheet = fx(text);
    const std::u16string wanted = selector.toStdU16String();
    // Shifts from 0 to 69 in steps of 3 give 24 positions, and with and without the filler that
    // makes 48 sheets for each row.
    for (const int rules : {0, 70}) {
        for (int shift = 0; shift < 70; shift += 3) {
            std::u16string whole = filler(rules) + std::u16string(static_cast<std::size_t>(shift), u' ') + sheet;
            // The last argument chooses the reading: true passes over items by their marks, false
            // reads each one.
            const mdlCSS::Location skimmed = mdlCSS::locate(whole, wanted, u"color", true);
            QVERIFY2(skimmed == mdlCSS::locate(whole, wanted, u"color", false),
                     qPrintable(QStringLiteral("%1 rules, %2 spaces").arg(rules).arg(shift)));
            // The comparison above only shows that both readings agree; this one fixes the answer
            // itself.
            std::u16string s = wanted;
            QCOMPARE(QString::fromStdU16String(mdlCSS::GetStyleValue(whole, s, u"color")), value);
        }
    }
}

void TestBlockPass::vectorisedMarksMatchPlainOnes_data() {
    QTest::addColumn<QString>("sought");
    QTest::newRow("a letter") << "t";
    QTest::newRow("a name") << "Target";
    QTest::newRow("sixteen characters") << "abcdefghijklmnop";
    // Folding letter case by setting bit 0x20 would also turn a CR (0x0D) into a dash (0x2D). A
    // run without letters shows whether both markings treat such characters alike.
    QTest::newRow("digits and a dash") << "-0";
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("見出し");
    // The two forms U+00E9 and U+00C9 differ by 0x20, just as ASCII letters do, and the random
    // text holds both.
    QTest::newRow("Latin-1") << QString::fromUtf8("\u00E9t\u00E9");
}

// Every character class the narrowing to bytes could confuse: ASCII, Latin-1, and characters whose low or high
// byte is a brace, a hiding character or a letter.
void TestBlockPass::vectorisedMarksMatchPlainOnes() {
    if (!css::StopIndex::vectorUnitAvailable()) {
        QSKIP("no vector unit on this processor");
    }
    QFETCH(QString, sought);
    const std::u16string run = sought.toStdU16String();
    // Cut to its low byte, U+017B would become 0x7B, an opening brace, and U+0174 would become
    // 0x74, the letter t. The three characters of the row beyond Latin-1 are included as well.
    const std::u16string alphabet = u"{}\"'/\\;:,@ab tTeE-0\r\n\u00E9\u00C9\u00FF\u007B\u017B\u7B7B\u5C5C\u8FDB"
                                    u"\u898B\u51FA\u3057\u0174\uFF5B\uFFFF";
    // The fixed seed gives the same text on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    std::u16string text;
    for (int i = 0; i < 16 * 1024; ++i) {
        text += alphabet[random.bounded(static_cast<quint32>(alphabet.size()))];
        if (random.bounded(8) == 0) {
            text += run; // places where the run does stand, among the ones where it may
        }
    }
    // Both are reused for every stretch, so a mark that only one of the markings leaves over from
    // an earlier stretch can show up as a difference.
    css::StopIndex::BraceStretch fast;
    css::StopIndex::BraceStretch plain;
    for (const int bits : {256, 512}) {
        // A width the processor lacks is passed over, not reported as a failure.
        if (bits > css::StopIndex::widestBraceVector()) {
            continue;
        }
        // The loop also takes a last stretch that the text fills only in part, so both markings
        // must cope with the text ending inside one.
        for (std::size_t base = 0; base < text.size(); base += css::StopIndex::stretch) {
            css::StopIndex::markBracesVectorised(text, base, run, fast, bits);
            css::StopIndex::markBracesPlain(text, base, run, plain);
            QVERIFY2(fast == plain, qPrintable(QStringLiteral("%1 bits at %2").arg(bits).arg(base)));
        }
    }
}

QTEST_GUILESS_MAIN(TestBlockPass)
#include "tst_blockpass.moc"
