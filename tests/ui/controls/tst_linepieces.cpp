/*
 * Tests how over-long lines are cut into pieces for display and how the result is still read as
 * the original lines. PiecedText::cut() decides where the extra breaks go, LinePieces keeps them
 * with the document, and DocumentLines uses them to tell a break between pieces from a real line
 * end. Most tests build a document with shownInPieces() and compare what DocumentLines reads with
 * the source text, in which a CR LF counts as one character once it is in a document. The last
 * test edits such a document and checks that the kept breaks move along.
 */
#include "ConnectionWarnings.h"
#include "ui/controls/DocumentLines.h"
#include "ui/controls/LinePieces.h"
#include "ui/controls/PiecedText.h"

#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using quorvel::ui::DocumentLines;
using quorvel::ui::LinePieces;
using quorvel::ui::PiecedText;

namespace {

constexpr qsizetype longest = PiecedText::longestPiece;

// A document that shows `text` as the text box shows it read-only.
std::unique_ptr<QTextDocument> shownInPieces(const QString& text) {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    const PiecedText pieced = PiecedText::cut(text);
    // Text that needs no cut goes in as it is and gets no LinePieces, so the tests also meet a
    // document without one. Qt makes a single block separator of a CR LF.
    QTextCursor(document.get()).insertText(pieced.breaks.empty() ? text : pieced.shown);
    // The new object is not stored here; LinePieces::of() finds it again from the document.
    if (!pieced.breaks.empty())
        new LinePieces(document.get(), pieced);
    return document;
}

// The text's lines (CR LF, CR or LF ends), as the text box's text has them.
QStringList linesOf(QString text) {
    // CR LF has to go first: replacing the lone CRs before it would make two line ends of each
    // pair.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

} // namespace

class LinePiecesTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void cutKeepsTheTextAndCutsWhereARuleEnds_data();
    void cutKeepsTheTextAndCutsWhereARuleEnds();
    void breaksAreWhereTheDocumentHasThem();
    void linesAreTheTextsLines_data();
    void linesAreTheTextsLines();
    void positionsMapBothWays();
    void plainTextLeavesTheBreaksOut();
    void anEditMovesTheBreaksAfterIt();
};

void LinePiecesTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void LinePiecesTest::cutKeepsTheTextAndCutsWhereARuleEnds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstPieceEndsWith"); // empty: no piece breaks at all
    const QString rule = QStringLiteral(".c{color:red;margin:0 auto}");
    QTest::newRow("short lines stay whole") << (rule.repeated(100) + QStringLiteral("\r\n")).repeated(3) << QString();
    QTest::newRow("a line just long enough stays whole") << QString(longest, u'a') << QString();
    QTest::newRow("minified: after a brace") << rule.repeated(1000) << QStringLiteral("auto}");
    QTest::newRow("no brace: after the last semicolon")
        << QStringLiteral("color:red;").repeated(1000) << QStringLiteral("red;");
    QTest::newRow("neither: a hard cut") << QString(3 * longest, u'x') << QStringLiteral("x");
    QString surrogates;
    // Each of these characters is two UTF-16 units, so the line is 6000 units long and offers
    // neither a brace nor a semicolon to cut after.
    for (int i = 0; i < 3000; ++i)
        surrogates += QStringLiteral("\U0001F600");
    QTest::newRow("a surrogate pair is never cut in two") << surrogates << QStringLiteral("\U0001F600");
    QTest::newRow("between short lines, with CR LF")
        << QStringLiteral("a {}\r\n") + rule.repeated(500) + QStringLiteral("\r\nb {}\r\n") << QStringLiteral("auto}");
}

void LinePiecesTest::cutKeepsTheTextAndCutsWhereARuleEnds() {
    QFETCH(QString, text);
    QFETCH(QString, firstPieceEndsWith);
    const PiecedText pieced = PiecedText::cut(text);
    QCOMPARE(pieced.breaks.empty(), firstPieceEndsWith.isEmpty());
    if (pieced.breaks.empty())
        return;
    // The cuts appear in `shown` as U+2029, which none of these texts contains, so taking them out
    // must give back the text with its CR LFs untouched.
    QCOMPARE(QString(pieced.shown).remove(QChar::ParagraphSeparator), text);
    QCOMPARE(pieced.breaks.size(), pieced.continuing.size());
    const QStringList pieces = linesOf(QString(pieced.shown).replace(QChar::ParagraphSeparator, u'\n'));
    // The first piece longer than ten characters skips the short "a {}" line of the last row and
    // lands on the start of the long one.
    const auto cut = std::find_if(pieces.begin(), pieces.end(), [](const QString& piece) { return piece.size() > 10; });
    QVERIFY(cut->endsWith(firstPieceEndsWith));
    for (const QString& piece : pieces) {
        QVERIFY(piece.size() <= longest);
        QVERIFY(piece.isEmpty() || !piece.back().isHighSurrogate());
    }
}

// The separators stand where the breaks say, and the blocks after them are the continuing ones.
void LinePiecesTest::breaksAreWhereTheDocumentHasThem() {
    const QString text = QStringLiteral("a {}\r\n") + QStringLiteral(".c{color:red}").repeated(1000) +
                         QStringLiteral("\r\n\r\n") + QString(2 * longest + 5, u'x');
    const PiecedText pieced = PiecedText::cut(text);
    const auto document = shownInPieces(text);
    QVERIFY(!pieced.breaks.empty());
    for (std::size_t i = 0; i < pieced.breaks.size(); ++i) {
        // The breaks are positions in the document, after the line ends shrank to one character,
        // not indexes into the source text.
        QCOMPARE(document->characterAt(pieced.breaks[i]), QChar(QChar::ParagraphSeparator));
        QCOMPARE(document->findBlock(pieced.breaks[i] + 1).blockNumber(), pieced.continuing[i]);
    }
    // The text has four lines of its own: "a {}", the long rule line, an empty one and the run of
    // x. Each break adds one block to them.
    QCOMPARE(document->blockCount(), 4 + static_cast<int>(pieced.breaks.size()));
}

void LinePiecesTest::linesAreTheTextsLines_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one long line") << QStringLiteral(".c{color:red}").repeated(2000);
    QTest::newRow("long lines among short ones")
        << QStringLiteral("a {}\r\n") + QStringLiteral(".c{color:red}").repeated(900) +
               QStringLiteral("\r\nb\r\n\r\n") + QString(3 * longest, u'y') + QStringLiteral("\r\nlast");
    QTest::newRow("no long line") << QStringLiteral("a {}\r\nb {}\r\n");
}

void LinePiecesTest::linesAreTheTextsLines() {
    QFETCH(QString, text);
    const auto document = shownInPieces(text);
    const DocumentLines lines(document.get());
    const QStringList expected = linesOf(text);
    QCOMPARE(lines.count(), expected.size());
    QStringList read;
    int line = 0;
    // nextLine() has to step over the blocks that continue a long line, so the counter rises once
    // for each line of the text, however many blocks that line fills.
    for (QTextBlock first = document->begin(); first.isValid(); first = lines.nextLine(first), ++line) {
        QVERIFY(lines.startsLine(first));
        QCOMPARE(lines.lineOf(first), line);
        QCOMPARE(lines.firstBlock(line), first);
        read << lines.text(first);
    }
    QCOMPARE(read, expected);
    // Starting from any block, a continuing one included, lineOf() and firstBlock() must lead back
    // to the whole line it belongs to.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        QCOMPARE(lines.text(lines.firstBlock(lines.lineOf(block))), expected.at(lines.lineOf(block)));
}

// Every document position maps to the text's own and back; at a break both of its sides map to one place, and
// that place maps to either side as asked.
void LinePiecesTest::positionsMapBothWays() {
    const QString text =
        QStringLiteral("a\r\n") + QStringLiteral(".c{color:red}").repeated(1000) + QStringLiteral("\r\nz");
    const auto document = shownInPieces(text);
    const DocumentLines lines(document.get());
    const QString plain = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString shown = document->toRawText();
    // `expected` is the position in the text without breaks that belongs to `at`. It stands still
    // across a break between pieces and moves on by one everywhere else.
    int expected = 0;
    for (int at = 0; at <= shown.size(); ++at) {
        QCOMPARE(lines.plainPosition(at), expected);
        const bool breakBefore =
            at > 0 && shown[at - 1] == QChar::ParagraphSeparator && plain[lines.plainPosition(at - 1)] != u'\n';
        // A separator is a real line end when the plain text has "\n" at that place, and a break
        // between pieces otherwise.
        const bool breakAfter = at < shown.size() && shown[at] == QChar::ParagraphSeparator && plain[expected] != u'\n';
        if (!breakAfter)
            QCOMPARE(lines.documentPosition(expected), at);
        // Take a break at document position p whose place in the text is q. Both p and p + 1 map
        // to q; documentPosition(q) gives p + 1, the start of the next piece, and with true it
        // gives p, the end of the piece before.
        if (!breakBefore)
            QCOMPARE(lines.documentPosition(expected, true), at);
        if (!breakAfter)
            ++expected;
    }
    // The plain positions run from 0 to plain.size() inclusive, and the count is raised once for
    // each of them.
    QCOMPARE(expected, plain.size() + 1);
}

void LinePiecesTest::plainTextLeavesTheBreaksOut() {
    const QString text = QStringLiteral("a\r\n") + QStringLiteral(".c{color:red}").repeated(1000);
    const auto document = shownInPieces(text);
    const DocumentLines lines(document.get());
    const QString plain = QString(text).replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
    const int end = document->characterCount() - 1;
    QCOMPARE(lines.plainText(0, end), plain);
    const int from = lines.documentPosition(500);
    // The end asks for the side before a break and the start for the side after it, so a break at
    // either edge stays out of the range.
    const int to = lines.documentPosition(9000, true);
    QCOMPARE(lines.plainText(from, to), plain.mid(500, 8500));
}

// A change the text box did not make (the document shown in pieces is read-only, but a program may still edit
// it): the breaks it removed are gone, the ones after it have moved.
void LinePiecesTest::anEditMovesTheBreaksAfterIt() {
    const auto document = shownInPieces(QStringLiteral(".c{color:red}").repeated(1000));
    auto* pieces = LinePieces::of(document.get());
    QVERIFY(pieces != nullptr);
    const std::vector<int> before = pieces->breaks();
    // The test reads before[2], the first break that lies after the edit.
    QVERIFY(before.size() >= 3);
    QTextCursor cursor(document.get());
    cursor.setPosition(before[1] - 2);
    cursor.setPosition(before[1] + 2, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("abcdef"));
    // The numbers are those of Qt's contentsChange signal: position, characters removed,
    // characters added. Four go, the separator at before[1] among them, and six come in, so later
    // breaks move by 2.
    pieces->documentChanged(before[1] - 2, 4, 6);
    QCOMPARE(pieces->breaks().size(), before.size() - 1);
    QCOMPARE(pieces->breaks()[0], before[0]);
    QCOMPARE(pieces->breaks()[1], before[2] + 2);
    // The third break used to start block 3; with the second one gone it starts block 2.
    QCOMPARE(pieces->continuing()[1], 2);
}

QTEST_MAIN(LinePiecesTest)
#include "tst_linepieces.moc"
