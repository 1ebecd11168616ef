/*
 * Checks how CSS text is split into classes for colouring and how colour values are read. The
 * class tests feed a text line by line to classifyLine(), handing the state returned for one line
 * to the next, and compare a readable list of runs with the expected one. The colour tests give
 * single values to cssColor(), and the last test ties both together by checking the place and the
 * colour of one span. No editor or window is involved.
 */
#include "ConnectionWarnings.h"
#include "ui/editor/CssClasses.h"

#include <QTest>

#include <string>
#include <vector>

using quorvel::ui::ClassSpan;
using quorvel::ui::CssClass;

namespace {

// Short names keep the expected strings of classes_data() readable; changing one means changing
// those strings too.
const char* className(CssClass kind) {
    switch (kind) {
    case CssClass::Comment:
        return "com";
    case CssClass::Selector:
        return "sel";
    case CssClass::AtRule:
        return "at";
    case CssClass::Property:
        return "prop";
    case CssClass::Value:
        return "val";
    case CssClass::String:
        return "str";
    case CssClass::Number:
        return "num";
    case CssClass::Important:
        return "imp";
    case CssClass::ColorValue:
        return "col";
    }
    // Reached only for a value outside the listed classes, which then shows up as "?" in the
    // comparison.
    return "?";
}

// The classes of a text, line by line with the state carried over, as runs "text=class" (a later span lies over
// an earlier one), trimmed, in text order.
QString classesOf(const QString& text) {
    QStringList runs;
    // State 0 stands for the start of a text, outside any rule or comment.
    int state = 0;
    for (const QString& line : text.split(u'\n')) {
        std::vector<ClassSpan> spans;
        const std::u16string u16 = line.toStdU16String();
        state = quorvel::ui::classifyLine(u16, state, spans);
        // One entry for each UTF-16 unit of the line; -1 means that no span covers it.
        std::vector<int> classOf(static_cast<std::size_t>(line.size()), -1);
        // Spans are written in their given order, so a later one wins where two overlap. at()
        // throws for a span that reaches past the line, where plain indexing would write out of
        // bounds.
        for (const ClassSpan& span : spans)
            for (int i = span.begin; i < span.begin + span.length; ++i)
                classOf.at(static_cast<std::size_t>(i)) = static_cast<int>(span.kind);
        // Walks from run to run: j stops at the first unit of another class, and i then jumps
        // there. A run ends with its line, so a comment over two lines gives two entries.
        for (int i = 0; i < line.size();) {
            int j = i;
            while (j < line.size() && classOf[static_cast<std::size_t>(j)] == classOf[static_cast<std::size_t>(i)])
                ++j;
            const QString run = line.mid(i, j - i).trimmed();
            // Leaves out what has no class, such as braces, and runs of blanks. "a { color : red;
            // }" thus becomes "a=sel color=prop red=col".
            if (classOf[static_cast<std::size_t>(i)] >= 0 && !run.isEmpty())
                runs << run + u'=' + QLatin1String(className(static_cast<CssClass>(classOf[i])));
            i = j;
        }
    }
    return runs.join(u' ');
}

} // namespace

class CssClassesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void classes_data();
    void classes();
    void colors_data();
    void colors();
    void colorSpansCarryTheirColor();
};

void CssClassesTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

// In the expected text, units of one class with no gap form one run, blanks included, as in "ul >
// li.item:hover=sel". Where the blank between two words is not of their class, they come out
// apart, as in "@media=at screen=at".
void CssClassesTest::classes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("rule") << "a { color : red; }"
                          << "a=sel color=prop red=col";
    // The semicolon inside the quotes must not end the declaration, or "b" would be taken for a
    // property.
    QTest::newRow("semicolon in a string") << "p{content:\"a;b\";color:blue}"
                                           << "p=sel content=prop \"a;b\"=str color=prop blue=col";
    QTest::newRow("comment inside a value") << "a{margin:0 /* x; y */ 1px}"
                                            << "a=sel margin=prop 0=num /* x; y */=com 1px=num";
    // An unquoted address counts as one string, so neither its semicolon nor its comma ends the
    // value.
    QTest::newRow("data URL") << "a{background:url(data:image/png;base64,AA=) no-repeat}"
                              << "a=sel background=prop url(data:image/png;base64,AA=)=str no-repeat=val";
    // An open comment takes in the next line too, which looks like a rule but must be classed as
    // comment to its end.
    QTest::newRow("unclosed comment at the end") << "a{color:red}\n/* open\nb{color:red}"
                                                 << "a=sel color=prop red=col /* open=com b{color:red}=com";
    QTest::newRow("comment over lines, then a rule") << "/* one\ntwo */ h1 {\n  margin: 0;\n}"
                                                     << "/* one=com two */=com h1=sel margin=prop 0=num";
    QTest::newRow("at-rule and important") << "@media screen {\n  a { color: #336699 !important; }\n}"
                                           << "@media=at screen=at a=sel color=prop #336699=col !important=imp";
    QTest::newRow("at-rule without a block") << "@import url(\"x.css\");\nb{}"
                                             << "@import=at url(=at \"x.css\"=str )=at b=sel";
    // The state has to carry over that a value is still awaited; otherwise "teal" would be read as
    // a property.
    QTest::newRow("value on the next line") << "a {\n  color:\n    teal;\n}"
                                            << "a=sel color=prop teal=col";
    // A minus sign set apart by blanks is an operator and classed as value, while the one in "-10"
    // belongs to the number.
    QTest::newRow("numbers and units") << "a{width:calc(100% - 2em);z-index:-10;line-height:1.5e1}"
                                       << "a=sel width=prop calc(=val 100%=num -=val 2em=num )=val z-index=prop "
                                          "-10=num line-height=prop 1.5e1=num";
    QTest::newRow("colour functions") << "a{color:rgb(0, 128, 0);border-color:hsl(120deg 100% 25%)}"
                                      << "a=sel color=prop rgb(0, 128, 0)=col border-color=prop "
                                         "hsl(120deg 100% 25%)=col";
    QTest::newRow("words that are no colours") << "a{border:1px solid;font:bold x-small/normal serif}"
                                               << "a=sel border=prop 1px=num solid=val font=prop "
                                                  "bold x-small/normal serif=val";
    QTest::newRow("selector list") << "ul > li.item:hover,\n#main {"
                                   << "ul > li.item:hover=sel #main=sel";
    // Two digits are too few for a hex colour, and "g" is no hex digit. Both stay plain values.
    QTest::newRow("hex that is no colour") << "a{color:#12;background:#abcdefg}"
                                           << "a=sel color=prop #12=val background=prop #abcdefg=val";
}

void CssClassesTest::classes() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(classesOf(text), expected);
}

// An invalid QColor() stands for "no colour to show". The keyword "transparent" is expected to
// give it as well, although it is a valid CSS value.
void CssClassesTest::colors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("#rrggbb") << "#336699" << QColor(0x33, 0x66, 0x99);
    // Each digit is doubled: a, b, c become aa, bb, cc.
    QTest::newRow("#rgb") << "#abc" << QColor(0xaa, 0xbb, 0xcc);
    QTest::newRow("#rrggbbaa") << "#33669980" << QColor(0x33, 0x66, 0x99, 0x80);
    QTest::newRow("name, any case") << "Teal" << QColor(0, 128, 128);
    QTest::newRow("rgb with commas") << "rgb(0, 128, 0)" << QColor(0, 128, 0);
    QTest::newRow("rgb with spaces and alpha") << "rgb(255 0 0 / 50%)" << QColor::fromRgbF(1, 0, 0, 0.5F);
    QTest::newRow("rgb in percent") << "rgb(100%, 0%, 0%)" << QColor(255, 0, 0);
    // QColor takes the hue as a share of the full circle: 120 of 360 degrees is one third.
    QTest::newRow("hsl") << "hsl(120, 100%, 25%)" << QColor::fromHslF(1.0F / 3, 1, 0.25F);
    QTest::newRow("transparent") << "transparent" << QColor();
    QTest::newRow("no colour") << "notacolor" << QColor();
    QTest::newRow("short hex") << "#12" << QColor();
    QTest::newRow("function of a variable") << "rgb(var(--x))" << QColor();
}

void CssClassesTest::colors() {
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    const QColor color = quorvel::ui::cssColor(text.toStdU16String());
    QCOMPARE(color.isValid(), expected.isValid());
    // An invalid colour has no components worth comparing, so its invalidity is the whole check.
    if (expected.isValid()) {
        // Compared as 8-bit channels, because QColor's == also looks at the colour model, and the
        // expected value of the hsl row is built as HSL. rgb() leaves the alpha out, so it is
        // compared by itself.
        QCOMPARE(color.rgb(), expected.rgb());
        QCOMPARE(color.alpha(), expected.alpha());
    }
}

void CssClassesTest::colorSpansCarryTheirColor() {
    std::vector<ClassSpan> spans;
    quorvel::ui::classifyLine(u"a { border: 1px solid #336699; }", 0, spans);
    const auto colorSpan = std::find_if(spans.begin(), spans.end(),
                                        [](const ClassSpan& span) { return span.kind == CssClass::ColorValue; });
    // Guards the reads below: without a colour span the iterator must not be dereferenced.
    QVERIFY(colorSpan != spans.end());
    // Counted from 0, "a { border: 1px solid " takes 22 characters, so "#" is at 22; with its six
    // digits the span is 7 long.
    QCOMPARE(colorSpan->begin, 22);
    QCOMPARE(colorSpan->length, 7);
    QCOMPARE(colorSpan->color, QColor(0x33, 0x66, 0x99));
}

// Classifying and QColor values need no window system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(CssClassesTest)
#include "tst_cssclasses.moc"
