// The declarations the browser is asked about: those of style rules, as the scanner reads them, at their places.
#include "ConnectionWarnings.h"
#include "ui/preview/DeclarationList.h"

#include <QTest>

using quorvel::ui::listDeclarations;

class TestDeclarationList : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this before each row of lists() as well as before each plain test function.
    void init();
    void lists_data();
    void lists();
    void placesCoverNameToValue();
};

void TestDeclarationList::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestDeclarationList::lists_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // "property|value" in order

    // An unknown property such as colr is listed like a known one: the list holds what is written,
    // not what a browser would accept.
    QTest::newRow("one rule, CR LF lines") << "H1 {\r\n  color : red;\r\n  colr : blue;\r\n}\r\n"
                                           << QStringList{"color|red", "colr|blue"};
    QTest::newRow("compact, last without ;") << "a{color:red;margin:0}" << QStringList{"color|red", "margin|0"};
    QTest::newRow("!important kept in the value")
        << "p { width : 10px !important; }" << QStringList{"width|10px !important"};
    QTest::newRow("empty value") << "p { color : ; }" << QStringList{"color|"};
    QTest::newRow("inside @media") << "@media print { p { color : red; } }" << QStringList{"color|red"};
    // The p rule after the two at-rules shows that leaving out their descriptors ends at the right
    // brace. @media above differs: it holds style rules, so theirs are listed.
    QTest::newRow("descriptors of @font-face and @page left out")
        << "@font-face { font-family : x; src : url(a.woff); }\r\n@page { margin : 1cm; }\r\np { color : red; }"
        << QStringList{"color|red"};
    QTest::newRow("custom properties left out")
        << ":root { --main : red; color : var(--main); }" << QStringList{"color|var(--main)"};
    QTest::newRow("a semicolon in a string")
        << "a { content : \"x;y\"; color : red; }" << QStringList{"content|\"x;y\"", "color|red"};
    // The first comment hides a whole rule, which must not be listed. The text then ends with
    // neither a semicolon nor a brace, and margin must still come out with the value 0.
    QTest::newRow("comments and an unclosed rule at the end")
        << "/* a { color : red; } */ b { color : blue; /* c */ margin : 0" << QStringList{"color|blue", "margin|0"};
    QTest::newRow("nothing") << "" << QStringList{};
}

void TestDeclarationList::lists() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QStringList actual;
    for (const auto& d : listDeclarations(text))
        actual << d.property + u'|' + d.value;
    QCOMPARE(actual, expected);
}

void TestDeclarationList::placesCoverNameToValue() {
    const QString text = QStringLiteral("H1 {\r\n  colr : blue !important;\r\n  color : ;\r\n}");
    const auto list = listDeclarations(text);
    // A wrong count ends the test here, before list[0] and list[1] are read.
    QCOMPARE(list.size(), 2);
    // The end is exclusive. The first declaration begins at 8, after "H1 {", CR LF and two spaces,
    // and ends at 30, where the semicolon stands.
    QCOMPARE(text.sliced(list[0].begin, list[0].end - list[0].begin), QStringLiteral("colr : blue !important"));
    // With an empty value the place ends just after the colon, without the space or the semicolon.
    QCOMPARE(text.sliced(list[1].begin, list[1].end - list[1].begin), QStringLiteral("color :"));
}

QTEST_APPLESS_MAIN(TestDeclarationList)
#include "tst_declarationlist.moc"
