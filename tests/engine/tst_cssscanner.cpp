/*
 * Tests the CSS scanner by reading fixtures in several ways that must agree: the whole text at
 * once, line by line from saved states, and with blocks skipped instead of read. Expected tokens
 * and declarations are compared as short strings, for which fx() and shown() turn the visible
 * signs for blanks and line breaks into real ones and back. Vectorised searches are set against
 * plain ones on random text with fixed seeds. One sample sheet serves several tests, so a change
 * to it must be carried into the list of declarations expected from it.
 */
#include "ConnectionWarnings.h"
#include "engine/CssScanner.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>

#include <string>
#include <vector>

// Fixtures are written with "¶" for CR LF and "·" for a space, as in the engine's other tests.
static std::u16string fx(const QString& text) {
    // Every sign is replaced, so a fixture cannot hold a real pilcrow or middle dot. Plain spaces
    // pass through unchanged, and some rows use them.
    return QString(text)
        .replace(QStringLiteral("¶"), QStringLiteral("\r\n"))
        .replace(QChar(0xB7), QChar(' '))
        .toStdU16String();
}

// Undoes fx() for messages and expected texts. Only a CR LF pair becomes the sign; a CR or LF
// alone stays as it is.
static QString shown(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text))
        .replace(QStringLiteral("\r\n"), QStringLiteral("¶"))
        .replace(QChar(' '), QChar(0xB7));
}

// The length of the name matters: tokensOf() takes a name of one character as punctuation and
// leaves out the token's text. A new kind whose text should be shown needs a longer name.
static const char* kindName(css::TokenKind kind) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new kind here.
    switch (kind) {
    case css::TokenKind::Comment:
        return "cm";
    case css::TokenKind::String:
        return "str";
    case css::TokenKind::AtKeyword:
        return "at";
    case css::TokenKind::Prelude:
        return "pre";
    case css::TokenKind::Comma:
        return ",";
    case css::TokenKind::BlockOpen:
        return "{";
    case css::TokenKind::BlockClose:
        return "}";
    case css::TokenKind::Property:
        return "prop";
    case css::TokenKind::Colon:
        return ":";
    case css::TokenKind::Value:
        return "val";
    case css::TokenKind::Semicolon:
        return ";";
    }
    return "?";
}

// The tokens as "kind(text)", punctuation by itself.
static QString tokensOf(const std::u16string& text) {
    QStringList out;
    css::CssScanner scanner(text);
    css::Token token{};
    while (scanner.next(token)) {
        const QString kind = QString::fromLatin1(kindName(token.kind));
        // The end of a token is one past its last character, so the difference is its length.
        const std::u16string_view piece = std::u16string_view(text).substr(token.begin, token.end - token.begin);
        const bool punctuation = kind.size() == 1;
        out << (punctuation ? kind : kind + "(" + shown(piece) + ")");
    }
    return out.join(' ');
}

// For every character but blanks and line breaks (a piece that runs over lines is trimmed on each), the kind of the
// token that covers it ('.' for none), first over the whole text and then line by line from the saved states; the two
// must agree.
static QString kindsWhole(const std::u16string& text) {
    QString kinds(static_cast<qsizetype>(text.size()), QChar('.'));
    css::CssScanner scanner(text);
    css::Token token{};
    while (scanner.next(token)) {
        for (std::size_t i = token.begin; i < token.end; ++i) {
            if (!QChar::isSpace(text[i])) {
                // The kind numbered 0 becomes A, the next B and so on, which keeps every covered
                // character apart from the dot for uncovered ones.
                kinds[static_cast<qsizetype>(i)] = QChar(u'A' + static_cast<char16_t>(token.kind));
            }
        }
    }
    return kinds;
}

// Reads each line without its CR LF and hands the state on to the next. If `states` is given, it
// receives the packed state before each line, so the first entry is that of the start of the text.
static QString kindsByLine(const std::u16string& text, std::vector<int>* states = nullptr) {
    QString kinds(static_cast<qsizetype>(text.size()), QChar('.'));
    css::LineState state;
    std::size_t start = 0;
    // A text that is empty or ends in CR LF still has a last, empty line to scan, hence the <=.
    // The loop is left by the break after that last line.
    while (start <= text.size()) {
        std::size_t end = text.find(u"\r\n", start);
        const bool last = end == std::u16string::npos;
        if (last) {
            end = text.size();
        }
        const std::u16string_view line = std::u16string_view(text).substr(start, end - start);
        // The state goes through pack() and unpack() between lines, so anything the packed number
        // fails to hold is lost here and shows up as a different kind further on.
        const int packed = state.pack();
        if (states != nullptr) {
            states->push_back(packed);
        }
        state = css::scanLine(line, css::LineState::unpack(packed), [&](const css::Token& token) {
            for (std::size_t i = token.begin; i < token.end; ++i) {
                if (!QChar::isSpace(line[i])) {
                    // Token positions count from the start of the line, so the line's own start is
                    // added to place them in the whole text.
                    kinds[static_cast<qsizetype>(start) + static_cast<qsizetype>(i)] =
                        QChar(u'A' + static_cast<char16_t>(token.kind));
                }
            }
        });
        if (last) {
            break;
        }
        // Steps over the CR LF, which belongs to neither line.
        start = end + 2;
    }
    return kinds;
}

// Holds UTF-8 bytes, so it goes through QString::fromUtf8() before fx(). It ends inside an open
// comment, so the state at its end is not that of a fresh start. walksDeclarations() lists each
// declaration in it, in order.
static const char* const sampleSheet = "/*·Site·styles¶···over·two·lines·*/¶"
                                       "@charset·\"utf-8\";¶"
                                       "@import·url(\"print.css\")·print;¶"
                                       "h6,·.h6,·h5,¶h1,·.h1·{¶"
                                       "··margin-top:·0;·/*·note·*/¶"
                                       "··font-family:·\"Helvetica·Neue\",¶····Arial,·sans-serif;¶"
                                       "}¶"
                                       "a{color:red;background:url(data:image/png;base64,AA==)}¶"
                                       "@media·(min-width:·600px)·{¶"
                                       "··.col·{·width:·50%·!important;·}¶"
                                       "}¶"
                                       "@font-face·{¶··font-family:·X;¶··src:·url(x.woff)¶}¶"
                                       "li::before·{·content:·\"}·{\";·}¶"
                                       "p·{·/*·a·comment¶over·lines·*/·color:·blue·}¶"
                                       "q·{·quotes:·';·margin:·rgb(1;·}¶"
                                       "nav·{·&:hover·{·color:·red·}·}¶"
                                       "@keyframes·spin·{·from·{·opacity:·0·}·}¶"
                                       "/*·left·open";

// Qt Test runs the private slots in the order they are declared, calling a test once for each row
// of its _data function.
class TestCssScanner : public QObject {
    Q_OBJECT

private slots:
    void init();
    void tokens_data();
    void tokens();
    void linesResumeWhereTheWholeTextIs_data();
    void linesResumeWhereTheWholeTextIs();
    void statesRoundTrip();
    void skipsABlock();
    void skipsLikeItReads_data();
    void skipsLikeItReads();
    void walksDeclarations();
    void vectorisedStopsMatchPlainOnes();
    void stringEnds_data();
    void stringEnds();
    void vectorisedStringEndsMatchPlainOnes();
    void pathologicalTextsEnd_data();
    void pathologicalTextsEnd();
};

void TestCssScanner::init() {
    quorvel::test::failOnConnectionWarnings();
}

// The expected column is compared as it stands, without fx(), so blanks and line breaks in it must
// be written with the same signs shown() prints.
void TestCssScanner::tokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("compact rule") << "a{color:red;margin:0}"
                                  << "pre(a) { prop(color) : val(red) ; prop(margin) : val(0) }";
    QTest::newRow("rule on one line") << "UL·{·color·:·red;·}"
                                      << "pre(UL) { prop(color) : val(red) ; }";
    QTest::newRow("list over lines") << "button,¶input,¶select·{¶}"
                                     << "pre(button) , pre(input) , pre(select) { }";
    QTest::newRow("comment in a list") << "h1,/*x*/h2{}"
                                       << "pre(h1) , cm(/*x*/) pre(h2) { }";
    // The comma inside the brackets does not split the list, so the whole selector is one prelude.
    QTest::newRow("brackets keep commas") << ":is(h1,·h2)·a{}"
                                          << "pre(:is(h1,·h2)·a) { }";
    QTest::newRow("string with braces") << "p{content:\"}{\"}"
                                        << "pre(p) { prop(content) : str(\"}{\") }";
    // The lone quote is read as plain value text, not as a string, so the semicolon after it still
    // ends the declaration.
    QTest::newRow("quote not closed on its line") << "p·{¶··font-family·:·';¶}"
                                                  << "pre(p) { prop(font-family) : val(') ; }";
    QTest::newRow("semicolon in brackets") << "p{background:url(data:a;b)}"
                                           << "pre(p) { prop(background) : val(url(data:a;b)) }";
    // The bracket never closes, so it does not hide the semicolon, and margin is read as the next
    // declaration. In the row above, the bracket closes on its line and the semicolon stays in the
    // value.
    QTest::newRow("bracket being typed") << "p{color:rgb(1;margin:0}"
                                         << "pre(p) { prop(color) : val(rgb(1) ; prop(margin) : val(0) }";
    // The bracket closes only on the next line, which is too late to hide the semicolon there. The
    // value ends after a, and what follows, closing bracket included, is read as a property name.
    QTest::newRow("bracket not closed on its line") << "p{x:f(¶a;b)}"
                                                    << "pre(p) { prop(x) : val(f(¶a) ; prop(b)) }";
    QTest::newRow("first character counts") << "p{*color:red}"
                                            << "pre(p) { prop(*color) : val(red) }";
    QTest::newRow("value over lines") << "p{font:·a,¶··b;}"
                                      << "pre(p) { prop(font) : val(a,¶··b) ; }";
    QTest::newRow("value up to the brace") << "p·{¶··color:·red¶}"
                                           << "pre(p) { prop(color) : val(red) }";
    QTest::newRow("comment closed in a value") << "p{color:red·/*·x·*/;}"
                                               << "pre(p) { prop(color) : val(red) cm(/*·x·*/) ; }";
    // A comment that does not close on its line within a value stays part of the value. The
    // semicolon still counts, so a comment being typed does not swallow the rest of the sheet.
    QTest::newRow("comment being typed in a value") << "p{color:red·/*;¶}"
                                                    << "pre(p) { prop(color) : val(red·/*) ; }";
    QTest::newRow("comment over lines between declarations") << "p{/*¶color:red;¶*/}"
                                                             << "pre(p) { cm(/*¶color:red;¶*/) }";
    QTest::newRow("comment left open") << "p{}/*·x"
                                       << "pre(p) { } cm(/*·x)";
    QTest::newRow("escaped brace") << ".a\\{b{}"
                                   << "pre(.a\\{b) { }";
    // The semicolon ends the rule without a block, and the selector after it starts afresh as a
    // prelude.
    QTest::newRow("statement at-rule") << "@import·url(x.css)·print;a{}"
                                       << "at(@import) pre(url(x.css)·print) ; pre(a) { }";
    QTest::newRow("@media holds rules") << "@media·screen{a{b:c}}"
                                        << "at(@media) pre(screen) { pre(a) { prop(b) : val(c) } }";
    // The word after the at sign decides what the block holds: here src is read as a property,
    // while in @media a name is read as the prelude of a rule.
    QTest::newRow("@font-face holds declarations") << "@font-face{src:url(a)}"
                                                   << "at(@font-face) { prop(src) : val(url(a)) }";
    QTest::newRow("@keyframes holds rules") << "@keyframes·s{from{x:y}}"
                                            << "at(@keyframes) pre(s) { pre(from) { prop(x) : val(y) } }";
    // Up to the brace the nested selector looks like a declaration, so it is read as property,
    // colon and value. The brace then opens a block of declarations, as for any other rule.
    QTest::newRow("nested rule") << "a{&:hover{color:red}}"
                                 << "pre(a) { prop(&) : val(hover) { prop(color) : val(red) } }";
    // An at sign starts an at-rule only at the beginning of an item; in the middle of a selector
    // it is ordinary text.
    QTest::newRow("at sign inside a selector") << "a@b{}"
                                               << "pre(a@b) { }";
    // The stray brace is still given as a token, but the text after it is read as at the start of
    // a sheet.
    QTest::newRow("stray closing brace") << "}a{}"
                                         << "} pre(a) { }";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCssScanner::tokens() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(tokensOf(fx(text)), expected);
}

void TestCssScanner::linesResumeWhereTheWholeTextIs_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("sample sheet") << QString::fromUtf8(sampleSheet);
    // The second line begins with an at sign but continues the selector, so the saved state must
    // tell a selector already begun from the start of an item.
    QTest::newRow("@ on a later line of a selector") << "a¶@b·{¶}";
    QTest::newRow("comment then at-rule") << "/*¶*/¶@media·x·{¶a·{¶b:·c¶}¶}";
    QTest::newRow("value over lines") << "a·{¶b:¶··c,¶··d;¶}";
    // Three blocks are open at the end of the first line and close on a later one, so the saved
    // state has to carry the number of open blocks.
    QTest::newRow("nested deeply") << "a{{{¶b:c¶}}}¶d{}";
}

void TestCssScanner::linesResumeWhereTheWholeTextIs() {
    QFETCH(QString, text);
    const std::u16string sheet = fx(text);
    QCOMPARE(kindsByLine(sheet), kindsWhole(sheet));
}

// Packs and unpacks the state before each line of the sample, then a state with large counts. A
// packed state must not be negative and must give back the same number after a round trip.
void TestCssScanner::statesRoundTrip() {
    std::vector<int> states;
    kindsByLine(fx(QString::fromUtf8(sampleSheet)), &states);
    for (const int packed : states) {
        QVERIFY(packed >= 0);
        QCOMPARE(css::LineState::unpack(packed).pack(), packed);
    }
    // Sets every part at once to show that none spills into another. A count of 100000 needs 17
    // bits, so it would not fit a field of 16.
    css::LineState deep;
    deep.mode = css::ScanMode::Value;
    deep.comment = true;
    deep.ruleLists = 3;
    deep.declarationBlocks = 100000;
    QCOMPARE(css::LineState::unpack(deep.pack()), deep);
    // Zero stands for the start of a text, so a stored number of 0 can be unpacked without a
    // special case.
    QCOMPARE(css::LineState::unpack(0), css::LineState{});
}

// Checks that skipping a block passes over nested blocks and over braces in strings and comments,
// and leaves the scanner ready for the next item. A block that never closes gives npos.
void TestCssScanner::skipsABlock() {
    const std::u16string text = fx("@media·x·{·a·{·content:·\"}\";·}·/*·}·*/·}·b·{}");
    css::CssScanner scanner(text);
    css::Token token{};
    // Stops right after the first opening brace; skipBlock() is called while the scanner stands
    // just inside the block it is to skip.
    while (scanner.next(token) && token.kind != css::TokenKind::BlockOpen) {
    }
    // False, since the block belongs to an at-rule; further down, the block of an ordinary
    // selector gives true.
    QVERIFY(!scanner.openedRule());
    // The text ends in "} b {}", so searching backwards from four characters before the end starts
    // at b, leaves out the braces of the last rule and finds the one that closes @media.
    QCOMPARE(scanner.skipBlock(), text.rfind(u'}', text.size() - 4));
    QCOMPARE(scanner.depth(), std::size_t(0));
    QVERIFY(scanner.next(token));
    QCOMPARE(token.kind, css::TokenKind::Prelude);

    const std::u16string open = fx("a·{·b·{·c:·d;");
    css::CssScanner unclosed(open);
    // The first call gives the selector and the second its opening brace.
    unclosed.next(token);
    unclosed.next(token);
    QVERIFY(unclosed.openedRule());
    QCOMPARE(unclosed.skipBlock(), css::CssScanner::npos);
}

void TestCssScanner::skipsLikeItReads_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("sample sheet") << QString::fromUtf8(sampleSheet);
    // The comment is in a value and does not close on its line, so the brace on the second line
    // ends the first rule and d is a rule of its own.
    QTest::newRow("comment open on its line in a value") << "a{b:c·/*¶}·d{}·*/}e{}";
    // Here the comment stands between declarations and runs on, so the first brace of the second
    // line is hidden and the one after the comment ends the rule.
    QTest::newRow("comment open on its line between declarations") << "a{/*¶}·*/}e{}";
    QTest::newRow("rules inside @media") << "@media·x{a:hover{b:c}/*¶}*/}e{}";
    // The block never closes, so neither way of reading may report a closing brace.
    QTest::newRow("left open with a comment") << "a{b:c;/*·x·*/";
}

// Passing over each top-level block ends at the "}" that reading all its tokens ends at, and the tokens after
// it and the state at the end are the same.
void TestCssScanner::skipsLikeItReads() {
    QFETCH(QString, text);
    const std::u16string sheet = fx(text);
    QStringList read;
    std::size_t depth = 0;
    css::CssScanner reader(sheet);
    css::Token token{};
    while (reader.next(token)) {
        // Here `depth` is the depth after the token before. For "a{b:c}e{}" this keeps a and its
        // opening brace, passes over b:c, and keeps the closing brace because that brings the
        // depth back to 0.
        if (depth == 0 || (token.kind == css::TokenKind::BlockClose && token.depth == 0)) {
            read << QString::number(token.begin) + kindName(token.kind);
        }
        depth = token.depth;
    }
    QStringList skipped;
    css::CssScanner skipper(sheet);
    while (skipper.next(token)) {
        skipped << QString::number(token.begin) + kindName(token.kind);
        if (token.kind == css::TokenKind::BlockOpen) {
            // The closing brace is consumed by the skip and does not come out of next(), so its
            // entry is added by hand to match the list of the full reading.
            const std::size_t close = skipper.skipBlock();
            if (close != css::CssScanner::npos) {
                skipped << QString::number(close) + "}";
            }
        }
    }
    QCOMPARE(skipped.join(" "), read.join(" "));
    // Equal lists could still hide a difference in the final state, such as a comment left open at
    // the end of the sample.
    QCOMPARE(skipper.state(), reader.state());
}

// Writes each declaration as name=value@depth, with a semicolon if the declaration was ended by
// one.
void TestCssScanner::walksDeclarations() {
    const std::u16string text = fx(QString::fromUtf8(sampleSheet));
    QStringList found;
    css::forEachDeclaration(text, [&](const css::Declaration& d) {
        const std::u16string_view t(text);
        found << shown(t.substr(d.nameBegin, d.nameEnd - d.nameBegin)) + "=" +
                     shown(t.substr(d.valueBegin, d.valueEnd - d.valueBegin)) + "@" + QString::number(d.depth) +
                     (d.terminated ? ";" : "");
    });
    // The nested selector &:hover has no entry, since a block follows it, but the declaration
    // inside it has, at depth 2. Values with an unclosed quote or bracket end at the semicolon:
    // quotes is a lone quote and margin is rgb(1.
    QCOMPARE(found,
             QStringList({"margin-top=0@1;", "font-family=\"Helvetica·Neue\",¶····Arial,·sans-serif@1;", "color=red@1;",
                          "background=url(data:image/png;base64,AA==)@1", "width=50%·!important@2;", "font-family=X@1;",
                          "src=url(x.woff)@1", "content=\"}·{\"@1;", "color=blue@1", "quotes='@1;", "margin=rgb(1@1;",
                          "color=red@2", "opacity=0@2"}));
}

void TestCssScanner::vectorisedStopsMatchPlainOnes() {
    if (!css::StopIndex::vectorUnitAvailable()) {
        QSKIP("no vector unit on this processor");
    }
    // Every character class the narrowing could confuse: ASCII, Latin-1, and characters whose low or high byte
    // is a stop character.
    const std::u16string alphabet = u"{}()[];:,/@\\\"'ab *\r\n\u00FF\u007B\u017B\u7B7B\u3000\uFF5B\u2028\uFFFF";
    QRandomGenerator random(42);
    std::u16string text;
    for (int i = 0; i < 64 * 1024; ++i) {
        text += alphabet[random.bounded(static_cast<quint32>(alphabet.size()))];
    }
    // Only stretches that fit wholly in the text are compared; a shorter rest at the end is left
    // out.
    for (std::size_t base = 0; base + css::StopIndex::stretch <= text.size(); base += css::StopIndex::stretch) {
        QVERIFY(css::StopIndex::markVectorised(text, base) == css::StopIndex::markPlain(text, base));
    }
}

// The opening quote is at 0 in every row, so `close` is the index of the closing one counted from
// there.
void TestCssScanner::stringEnds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("close"); // -1: no closing quote on the line
    // Each quote after the first could be taken for the end; the nearest one, at 1, must win.
    QTest::newRow("empty") << "\"\"\"\"\"\"\"\"\"\"" << 1;
    QTest::newRow("short") << "\"ab\" x" << 3;
    QTest::newRow("single quotes around a double one") << "'a\"b' x" << 4;
    QTest::newRow("long") << "\"Helvetica Neue, Arial, Liberation Sans\";" << 39;
    QTest::newRow("escaped quote") << "\"a\\\"b\"" << 5;
    QTest::newRow("escaped quote after eight characters") << "\"0123456\\\"9\"" << 11;
    // The backslash at 8 is the eighth character after the opening quote, and the quote it
    // escapes, at 9, begins the next eight. A search in steps of eight must carry the escape
    // across, or it would stop at 9 instead of 18.
    QTest::newRow("escape ending eight characters") << "\"1234567\\\"abcdefgh\"" << 18;
    // The backslash at 4 is itself escaped by the one at 3, so the quote at 5 is not escaped and
    // ends the string.
    QTest::newRow("escaped backslash") << "\"ab\\\\\"cd" << 5;
    QTest::newRow("line break") << "\"abcdefghij¶k\"" << -1;
    // A backslash does not carry the string over a line break: the search gives up at the break
    // even though a quote follows on the next line.
    QTest::newRow("escape before a line break") << "\"abcdefghij\\¶k\"" << -1;
    QTest::newRow("carriage return alone") << QStringLiteral("\"abc\rd\"") << -1;
    QTest::newRow("unclosed at the end") << "\"abcdefghijklmnopq" << -1;
    QTest::newRow("escape at the end") << "\"abcdefghijklmnop\\" << -1;
    // These four characters hold the bytes 0x22 (quote), 0x5C (backslash), 0x0A and 0x0D. Compared
    // byte by byte they would look like an end, an escape or a line break; the real quote is at 9.
    QTest::newRow("other characters with a quote's byte") << QStringLiteral("\"\u2222\u225C\u0A22\u0D22abcd\"") << 9;
}

// The plain and the vectorised search both find where a string ends, whether the quote, a line break, an escape
// or the end of the text falls within the first eight characters or after them.
void TestCssScanner::stringEnds() {
    QFETCH(QString, text);
    QFETCH(int, close);
    const std::u16string t = fx(text);
    // The -1 of the rows stands for npos, which an int column cannot hold.
    const std::size_t expected = close < 0 ? css::CssScanner::npos : static_cast<std::size_t>(close);
    QCOMPARE(css::closingQuote(t, 0, false), expected);
    QCOMPARE(css::closingQuote(t, 0, true), expected);
}

void TestCssScanner::vectorisedStringEndsMatchPlainOnes() {
    // U+5C27 is made of the bytes of a backslash and a single quote, U+0D0A of those of CR and LF.
    // Neither may be taken for them.
    const std::u16string alphabet = u"\"'\\\r\nab \u2222\u5C27\u0D0A";
    QRandomGenerator random(11);
    std::u16string text;
    for (int i = 0; i < 16 * 1024; ++i) {
        text += alphabet[random.bounded(static_cast<quint32>(alphabet.size()))];
        if (random.bounded(4) == 0) {
            text += u"abcdefghijkl"; // runs longer than eight characters between the ends
        }
    }
    // Every quote serves as an opening one, even an escaped one or one that ended an earlier
    // string, so searches begin at many offsets and some run into the end of the text.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'"' || text[at] == u'\'') {
            QCOMPARE(css::closingQuote(text, at, true), css::closingQuote(text, at, false));
        }
    }
}

void TestCssScanner::pathologicalTextsEnd_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("depth");
    QTest::newRow("unclosed comments") << "/*" << 0;
    QTest::newRow("unclosed quotes") << "\"" << 0;
    // The open quote hides nothing beyond its line, so each line opens one more block inside the
    // one before, which makes 100000.
    QTest::newRow("unclosed quotes, one a line") << "a{b:'\r\n" << 100000;
    QTest::newRow("nested blocks") << "{" << 100000;
    QTest::newRow("open brackets") << "(" << 0;
    // The depth is unsigned, so counting below zero would wrap round to a huge number; it must
    // stay at 0.
    QTest::newRow("closing braces") << "}" << 0;
}

// Each text repeats its piece 100,000 times; the scan must end with the expected depth and the packed state
// must still describe it.
void TestCssScanner::pathologicalTextsEnd() {
    QFETCH(QString, kind);
    QFETCH(int, depth);
    const std::u16string piece = kind.toStdU16String();
    std::u16string text;
    for (int i = 0; i < 100000; ++i) {
        text += piece;
    }
    css::CssScanner scanner(text);
    css::Token token{};
    std::size_t tokens = 0;
    while (scanner.next(token)) {
        // No token may reach past the end of the text, even where the piece being read is never
        // closed.
        QVERIFY(token.end <= text.size());
        ++tokens;
    }
    // Limits the number of tokens to one for each character and one more, so the scanner cannot
    // pad its result with empty tokens.
    QVERIFY(tokens <= text.size() + 1);
    QCOMPARE(scanner.depth(), std::size_t(depth));
    // Blocks opened without any selector count as declaration blocks too, and the packed number
    // must hold all 100000 of them.
    QCOMPARE(css::LineState::unpack(scanner.state().pack()).declarationBlocks, std::uint32_t(depth));

    // A single selector of 1,048,576 letters, whose rule must still give exactly one declaration.
    std::u16string selector(1 << 20, u'a');
    selector += u" { color: red }";
    std::size_t declarations = 0;
    css::forEachDeclaration(selector, [&](const css::Declaration&) { ++declarations; });
    QCOMPARE(declarations, std::size_t(1));
}

// Runs without an application object, as these tests need no event loop. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestCssScanner)
#include "tst_cssscanner.moc"
