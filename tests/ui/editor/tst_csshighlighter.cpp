/*
 * Checks that a CSS highlighter attached to a text document gives lines the right formats and end
 * states, however the work is cut up. Text goes in whole, by a small edit or through takeNewText,
 * and results are read back from the layouts' formats, the blocks' user states and the colour
 * marks. The yardstick for the states is one unbroken classifyLine pass from the top. Large texts
 * are coloured in slices on the event loop, so those tests look first at what is done at once,
 * then wait for isIdle() before comparing the whole.
 */
#include "ConnectionWarnings.h"
#include "ui/editor/CodeEditor.h"
#include "ui/editor/ColorMarks.h"
#include "ui/editor/CssClasses.h"
#include "ui/editor/CssHighlighter.h"

#include <QImage>
#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <vector>

using quorvel::ui::CssClass;
using quorvel::ui::CssHighlighter;

namespace {

// Counts the lines it colours.
class CountingHighlighter : public CssHighlighter {
public:
    using CssHighlighter::CssHighlighter;
    // Counts calls, not distinct lines: a line coloured twice adds two.
    int coloured = 0;

protected:
    void highlightBlock(const QString& text) override {
        ++coloured;
        // The base lays down formats and state, so counting changes nothing in the result.
        CssHighlighter::highlightBlock(text);
    }
};

QString rules(int count, bool commented = true) {
    QString text;
    const QString comment = commented ? QStringLiteral(" /* centred */") : QString();
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(".rule%1 {\n  color : #336699;\n  margin : 0 auto;%2\n}\n").arg(i).arg(comment);
    return text;
}

// The colour of the text at `position` in the block, as the highlighter laid it down.
QColor foregroundAt(const QTextBlock& block, int position) {
    // The highlighter's formats lie in the block's layout, not in the document's own character
    // formats. A range ends before start + length; a position in no range gives an invalid QColor.
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (position >= range.start && position < range.start + range.length)
            return range.format.foreground().color();
    return {};
}

// The states that colouring the whole text in one go gives each line.
std::vector<int> statesInOneGo(const QTextDocument& document) {
    std::vector<int> states;
    // The first line starts from state 0; after that each line's end state is the next one's
    // start.
    int state = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::vector<quorvel::ui::ClassSpan> spans;
        // Kept in a local because utf16() points into it during the call below.
        const QString text = block.text();
        state = quorvel::ui::classifyLine(
            {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())}, state, spans);
        states.push_back(state);
    }
    return states;
}

// Lines the highlighter has not reached yet show up here as unscanned.
std::vector<int> statesOf(const QTextDocument& document) {
    std::vector<int> states;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        states.push_back(block.userState());
    return states;
}

// A document laid out as the text box lays it out: only then does it report its changes.
std::unique_ptr<QTextDocument> laidOut(const QString& text = {}) {
    auto document = std::make_unique<QTextDocument>();
    // Set before the text goes in, so that the text already passes through this layout. The
    // document owns the layout.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setPlainText(text);
    return document;
}

} // namespace

class CssHighlighterTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void linesTakeTheirClassesColours();
    void keystrokeRecoloursOnlyChangedLines();
    void openedCommentRecoloursTheLinesBelow();
    void largeTextIsColouredInSlices();
    void linesInViewAreColouredFirst();
    void newTextIsNotPassedOverLineByLine_data();
    void newTextIsNotPassedOverLineByLine();
    void colourValuesAreUnderlinedInTheirColour();
};

void CssHighlighterTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void CssHighlighterTest::linesTakeTheirClassesColours() {
    const auto owned = laidOut();
    QTextDocument& document = *owned;
    CssHighlighter highlighter(&document);
    document.setPlainText(QStringLiteral("h1 {\n  color : red;\n}"));
    // Block 1 is "  color : red;": position 2 is the "c" of the property, position 10 the "r" of
    // the value.
    const QTextBlock declaration = document.findBlockByNumber(1);
    QCOMPARE(foregroundAt(document.firstBlock(), 0), CssHighlighter::formatOf(CssClass::Selector).foreground().color());
    QCOMPARE(foregroundAt(declaration, 2), CssHighlighter::formatOf(CssClass::Property).foreground().color());
    QCOMPARE(foregroundAt(declaration, 10), CssHighlighter::formatOf(CssClass::ColorValue).foreground().color());
    // The colour behind a value hangs on its block as user data; a block with none would give null
    // here.
    const auto* marks = dynamic_cast<const quorvel::ui::ColorMarks*>(declaration.userData());
    QVERIFY(marks != nullptr);
    QCOMPARE(marks->marks.size(), 1);
    QCOMPARE(marks->marks[0].color, QColor(Qt::red));
}

void CssHighlighterTest::keystrokeRecoloursOnlyChangedLines() {
    // This text is in place before the highlighter exists, so the first pass is asked for by hand
    // and waited out; otherwise its lines would be counted with the keystroke's.
    const auto owned = laidOut(rules(200));
    QTextDocument& document = *owned;
    CountingHighlighter highlighter(&document);
    highlighter.rehighlight();
    QTRY_VERIFY(highlighter.isIdle());

    highlighter.coloured = 0;
    QTextCursor cursor(document.findBlockByNumber(401));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("x"));
    // At most the edited line and the one after it. The base class goes on downwards only while a
    // line's end state differs from before, and the count is read without turning the event loop.
    QVERIFY(highlighter.coloured <= 2);
    QCOMPARE(statesOf(document), statesInOneGo(document));
}

void CssHighlighterTest::openedCommentRecoloursTheLinesBelow() {
    // Without comments of its own, the text has nothing that could close the one opened at its
    // top, so the change has to travel through all 50 rules.
    const auto owned = laidOut(rules(50, false));
    QTextDocument& document = *owned;
    CssHighlighter highlighter(&document);
    highlighter.rehighlight();
    QTRY_VERIFY(highlighter.isIdle());

    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("/* "));
    QTRY_VERIFY(highlighter.isIdle());
    const QTextBlock last = document.lastBlock().previous();
    QCOMPARE(foregroundAt(last, 0), CssHighlighter::formatOf(CssClass::Comment).foreground().color());
    QCOMPARE(statesOf(document), statesInOneGo(document));

    // Removing the slash alone has to undo the comment state on the lines below as well.
    cursor.setPosition(0);
    cursor.deleteChar(); // "* ": no comment any more
    QTRY_VERIFY(highlighter.isIdle());
    QCOMPARE(statesOf(document), statesInOneGo(document));
}

// A text that takes longer than one change may spend is coloured from the top in slices, and ends as if it
// had been coloured in one go.
void CssHighlighterTest::largeTextIsColouredInSlices() {
    const auto owned = laidOut();
    QTextDocument& document = *owned;
    CssHighlighter highlighter(&document);
    // The highlighter is there already and sees one change of 80,001 lines. The next checks run
    // before the event loop turns, so they show what that single change coloured by itself.
    document.setPlainText(rules(20000));
    QVERIFY(!highlighter.isIdle());
    QCOMPARE(document.lastBlock().previous().userState(), CssHighlighter::unscanned);
    QCOMPARE(foregroundAt(document.firstBlock(), 0),
             CssHighlighter::formatOf(CssClass::Selector).foreground().color()); // the top first

    QTRY_VERIFY_WITH_TIMEOUT(highlighter.isIdle(), 60000);
    QCOMPARE(statesOf(document), statesInOneGo(document));
    QCOMPARE(foregroundAt(document.lastBlock().previous(), 0), QColor()); // "}" has no class
    QCOMPARE(foregroundAt(document.lastBlock().previous().previous(), 2),
             CssHighlighter::formatOf(CssClass::Property).foreground().color());
}

// Scrolled far below where the slices have come: the lines in view are coloured at once, with the states the
// whole text gives them, and the rest follows.
void CssHighlighterTest::linesInViewAreColouredFirst() {
    const auto owned = laidOut();
    QTextDocument& document = *owned;
    CssHighlighter highlighter(&document);
    document.setPlainText(QStringLiteral("/* a comment\nover lines */\n") + rules(20000));
    QCOMPARE(document.findBlockByNumber(60002).userState(), CssHighlighter::unscanned);

    highlighter.colourVisible(60000, 60010);
    const std::vector<int> expected = statesInOneGo(document);
    for (int line = 60000; line <= 60010; ++line)
        QCOMPARE(document.findBlockByNumber(line).userState(), expected.at(static_cast<std::size_t>(line)));
    QCOMPARE(foregroundAt(document.findBlockByNumber(60002), 0),
             CssHighlighter::formatOf(CssClass::Selector).foreground().color());
    // Colouring the view must not be taken for the end of the work.
    QVERIFY(!highlighter.isIdle());

    QTRY_VERIFY_WITH_TIMEOUT(highlighter.isIdle(), 60000);
    QCOMPARE(statesOf(document), expected);
    QCOMPARE(foregroundAt(document.findBlockByNumber(30002), 0),
             CssHighlighter::formatOf(CssClass::Selector).foreground().color());
}

// A whole new text, put in while the event loop turns and the view asks for its lines: the base class's pass
// over every line is cut off. Coloured, the top comes at once and the rest in the slices; not coloured, no line is
// ever read.
void CssHighlighterTest::newTextIsNotPassedOverLineByLine_data() {
    QTest::addColumn<bool>("colour");
    QTest::newRow("coloured") << true;
    QTest::newRow("not coloured") << false;
}

// Half of the text goes in, the view asks for lines and the event loop turns, then the other half
// follows, all inside takeNewText.
void CssHighlighterTest::newTextIsNotPassedOverLineByLine() {
    QFETCH(bool, colour);
    const auto owned = laidOut();
    QTextDocument& document = *owned;
    CountingHighlighter highlighter(&document);
    const QString text = rules(20000);
    highlighter.takeNewText(
        [&] {
            // insertText leaves the cursor behind what it put in, so the second half is appended
            // to the first.
            QTextCursor end(&document);
            end.insertText(text.first(text.size() / 2));
            highlighter.colourVisible(100, 110);
            QCoreApplication::processEvents();
            end.insertText(text.sliced(text.size() / 2));
        },
        colour);
    // Counted over both insertions: fewer than 8,000 calls for 80,001 lines.
    QVERIFY(highlighter.coloured < document.blockCount() / 10);
    QCOMPARE(highlighter.isColouring(), colour);
    // Uncoloured, even a request from the view and 50 ms of event loop must leave the highlighter
    // uncalled and each block unscanned.
    if (!colour) {
        highlighter.colourVisible(100, 110);
        QTest::qWait(50);
        QVERIFY(highlighter.isIdle());
        QCOMPARE(highlighter.coloured, 0);
        QCOMPARE(statesOf(document), std::vector<int>(document.blockCount(), CssHighlighter::unscanned));
        return;
    }
    QCOMPARE(foregroundAt(document.firstBlock(), 0), CssHighlighter::formatOf(CssClass::Selector).foreground().color());
    QTRY_VERIFY_WITH_TIMEOUT(highlighter.isIdle(), 60000);
    QCOMPARE(statesOf(document), statesInOneGo(document));
}

void CssHighlighterTest::colourValuesAreUnderlinedInTheirColour() {
    quorvel::ui::CodeEditor editor;
    editor.resize(300, 120);
    new CssHighlighter(editor.document());
    editor.setPlainText(QStringLiteral("a { color : #00ff00; }"));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // RGB32 gives each pixel full alpha, as qRgb does, so the two compare exactly. One pixel of
    // the wanted colour is enough.
    const auto hasPure = [&editor](QRgb wanted) {
        const QImage image = editor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == wanted)
                    return true;
        return false;
    };
    QTRY_VERIFY(hasPure(qRgb(0, 255, 0)));
    // "inherit" names no colour, so the green has to go with the old text.
    editor.setPlainText(QStringLiteral("a { color : inherit; }"));
    QTRY_VERIFY(!hasPure(qRgb(0, 255, 0)));
}

QTEST_MAIN(CssHighlighterTest)
#include "tst_csshighlighter.moc"
