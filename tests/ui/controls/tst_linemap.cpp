/*
 * Checks LineMap, which turns document positions into line numbers and back, against a plain scan
 * of the document's raw text. A line ends at a block separator or at a U+2028 inside a block, so a
 * block may hold several lines. init() builds a fresh document and takes its map; the tests then
 * edit the document through the free insert() or undo and redo, never through the map, and
 * verifyMap() compares the two. Only a wholly new text involves the map directly, between
 * beginNewText() and endNewText().
 */
#include "ConnectionWarnings.h"
#include "ui/controls/LineMap.h"

#include <QPlainTextDocumentLayout>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using quorvel::ui::LineMap;

namespace {

// The lines the slow way: every block separator and every U+2028 in the document's raw text is a line break.
std::vector<int> lineStartsOf(const QTextDocument& document) {
    // The raw text keeps U+2029 and U+2028 apart from ordinary characters and is indexed like the
    // document, so an index here is a document position. "a", a break and "b" give the starts 0
    // and 2; an empty text still has one line, at 0.
    const QString raw = document.toRawText();
    std::vector<int> starts{0};
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == QChar::ParagraphSeparator || raw[i] == QChar::LineSeparator)
            starts.push_back(static_cast<int>(i + 1));
    }
    return starts;
}

// `lines` lines "line n", with a U+2028 in place of the block separator except after every `perBlock`-th.
QString packedLines(int lines, int perBlock) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            text += i % perBlock == 0 ? QChar(u'\n') : QChar::LineSeparator;
        text += QStringLiteral("line %1").arg(i);
    }
    return text;
}

void insert(QTextDocument& document, int from, int to, const QString& text) {
    // The inserted text takes the place of the selection from `from` to `to`; equal positions make
    // it a plain insertion. Qt turns a "\n" in it into a new block, while a U+2028 stays a
    // character inside the block.
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

} // namespace

class LineMapTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mapsEveryPositionAndLine_data();
    void mapsEveryPositionAndLine();
    void followsRandomEdits_data();
    void followsRandomEdits();
    void newTextIsReadOnceAtItsEnd_data();
    void newTextIsReadOnceAtItsEnd();
    void saysWhenTheLineCountChanges();

private:
    void verifyMap();
    std::unique_ptr<QTextDocument> document_;
    LineMap* map_ = nullptr;
};

void LineMapTest::init() {
    quorvel::test::failOnConnectionWarnings();
    document_ = std::make_unique<QTextDocument>();
    // QPlainTextDocumentLayout is the layout QPlainTextEdit needs for its document, so the map is
    // taken from a document set up as an editor's would be. map_ does not own what it points to.
    document_->setDocumentLayout(new QPlainTextDocumentLayout(document_.get()));
    map_ = &LineMap::of(document_.get());
}

void LineMapTest::cleanup() {
    document_.reset();
}

// A failed QCOMPARE leaves only this function, so a caller that goes on working afterwards has to
// ask currentTestFailed() itself.
void LineMapTest::verifyMap() {
    const std::vector<int> starts = lineStartsOf(*document_);
    QCOMPARE(map_->lineCount(), static_cast<int>(starts.size()));
    for (std::size_t line = 0; line < starts.size(); ++line)
        QCOMPARE(map_->lineStart(static_cast<int>(line)), starts[line]);
    int line = 0;
    for (int position = 0; position < document_->characterCount(); ++position) {
        while (static_cast<std::size_t>(line) + 1 < starts.size() && starts[line + 1] <= position)
            ++line;
        QCOMPARE(map_->lineAt(position), line);
    }
    // Positions outside the document have no line and give -1, but line numbers outside the range
    // are pulled to the first or the last line's start.
    QCOMPARE(map_->lineAt(-1), -1);
    QCOMPARE(map_->lineAt(document_->characterCount()), -1);
    QCOMPARE(map_->lineStart(-5), 0);
    QCOMPARE(map_->lineStart(map_->lineCount() + 5), starts.back());
}

// A document as the user makes it, and then edited: typed, Return, a forced line break, breaks removed, a paste of
// several lines, undo.
void LineMapTest::mapsEveryPositionAndLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("inserted");
    const QString packed = packedLines(9, 3);
    const QString plain = packedLines(5, 1);
    QTest::newRow("empty") << QString() << 0 << 0 << QString();
    QTest::newRow("one line a block") << plain << 0 << 0 << QString();
    QTest::newRow("one line a block, a forced break typed") << plain << 3 << 3 << QStringLiteral("\u2028");
    QTest::newRow("three lines a block") << packed << 0 << 0 << QString();
    QTest::newRow("typed in a block's second line") << packed << 9 << 9 << QStringLiteral("x");
    QTest::newRow("Return in a block's second line") << packed << 9 << 9 << QStringLiteral("\n");
    QTest::newRow("a forced break removed") << packed << 6 << 7 << QString();
    QTest::newRow("a block separator removed") << packed << 20 << 21 << QString();
    QTest::newRow("across blocks") << packed << 4 << 40 << QStringLiteral("a\u2028b\nc");
    QTest::newRow("all replaced") << packed << 0 << int(packed.size()) << QStringLiteral("one");
    QTest::newRow("every break gone") << packed << 0 << int(packed.size()) << QStringLiteral("a\nb");
}

void LineMapTest::mapsEveryPositionAndLine() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inserted);
    insert(*document_, 0, 0, text);
    verifyMap();
    insert(*document_, from, to, inserted);
    verifyMap();
    document_->undo();
    verifyMap();
    document_->redo();
    verifyMap();
}

void LineMapTest::followsRandomEdits_data() {
    QTest::addColumn<int>("perBlock");
    QTest::newRow("one line a block") << 1;
    QTest::newRow("four lines a block") << 4;
}

void LineMapTest::followsRandomEdits() {
    QFETCH(int, perBlock);
    insert(*document_, 0, 0, packedLines(40, perBlock));
    // The fixed seed repeats the same edits from run to run, so a failing round can be reproduced.
    QRandomGenerator random(23);
    const QStringList pieces{QStringLiteral("a"), QStringLiteral("\n"), QStringLiteral("\u2028"),
                             QStringLiteral("x\u2028y\nz\u2028"), QString()};
    for (int round = 0; round < 200; ++round) {
        // The final separator cannot be selected or removed, so edits end one short of
        // characterCount(). Of the five draws, 0 undoes, 1 redoes and the other three edit,
        // removing at most 11 characters.
        const int length = document_->characterCount() - 1;
        switch (random.bounded(5)) {
        case 0:
            document_->undo();
            break;
        case 1:
            document_->redo();
            break;
        default: {
            const int from = random.bounded(length + 1);
            insert(*document_, from, std::min(length, from + random.bounded(12)),
                   pieces[random.bounded(static_cast<int>(pieces.size()))]);
            break;
        }
        }
        verifyMap();
        if (QTest::currentTestFailed())
            return;
    }
}

// A new text is not followed change by change: it is read once, at its end, or not at all when it has one line to
// a block.
void LineMapTest::newTextIsReadOnceAtItsEnd_data() {
    QTest::addColumn<int>("perBlock");
    QTest::newRow("one line a block") << 1;
    QTest::newRow("three lines a block") << 3;
}

void LineMapTest::newTextIsReadOnceAtItsEnd() {
    QFETCH(int, perBlock);
    insert(*document_, 0, 0, packedLines(4, 2));
    map_->beginNewText();
    insert(*document_, 0, document_->characterCount() - 1, QString());
    for (int piece = 0; piece < 3; ++piece) {
        insert(*document_, document_->characterCount() - 1, document_->characterCount() - 1,
               packedLines(6, perBlock) + u'\n');
        // Meanwhile the old text's lines are gone: the margin numbers the blocks that are in.
        QCOMPARE(map_->lineCount(), document_->blockCount());
        QCOMPARE(map_->lineAt(document_->characterCount() - 1), document_->blockCount() - 1);
    }
    // With three lines a block the document has 7 blocks by now, and the map jumps from 7 to 19
    // lines here: three times six, and the empty one after the last "\n".
    map_->endNewText(perBlock > 1);
    QCOMPARE(map_->hasLinesInBlocks(), perBlock > 1);
    verifyMap();
}

void LineMapTest::saysWhenTheLineCountChanges() {
    insert(*document_, 0, 0, packedLines(6, 3));
    // The spy starts after the first text is in, so that insertion is not counted. The six lines
    // then become seven with the U+2028 and eight with the new block.
    const QSignalSpy changes(map_, &LineMap::lineCountChanged);
    insert(*document_, 2, 2, QStringLiteral("x"));
    QCOMPARE(changes.count(), 0);
    insert(*document_, 2, 2, QStringLiteral("\u2028"));
    QCOMPARE(changes.count(), 1);
    insert(*document_, 2, 2, QStringLiteral("\n"));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(map_->lineCount(), 8);
}

QTEST_MAIN(LineMapTest)
#include "tst_linemap.moc"
