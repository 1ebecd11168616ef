/*
 * Drives a TextBox around a real QPlainTextEdit and checks that its text, with CR LF line ends,
 * always matches the document, which counts a line end as one character. Edits come from three
 * sides: keys and input events, the document or editor itself, and the box's own setText(),
 * replaceSpan() and replaceAll(). Each test reads back the text, the number of Changes, the caret
 * and the undo steps. documentText() and shownText() are the slow reference readings, the second
 * one leaving out the breaks between pieces. Later tests repeat the checks with several lines to a
 * block and with long lines cut into pieces.
 */
#include "ConnectionWarnings.h"
#include "ui/controls/Controls.h"
#include "ui/controls/DocumentLines.h"
#include "ui/controls/LineMap.h"
#include "ui/controls/LinePieces.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

using quorvel::ui::LineMap;
using quorvel::ui::TextBox;

namespace {

// Formats nothing; attaching it makes Qt report a text change although the text stays the same.
class IdleHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& /*text*/) override {}
};

// Colours every "{": a highlighter that does change formats, so the document reports changes of formats alone.
class BraceHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        // The search goes on one past each hit, so it finds the later braces too and ends when
        // indexOf() gives -1. Indexes count from the start of the block, as setFormat() expects.
        for (qsizetype i = text.indexOf(u'{'); i >= 0; i = text.indexOf(u'{', i + 1))
            setFormat(static_cast<int>(i), 1, QColor(Qt::blue));
    }
};

// The document read whole, the slow way: what text() must always equal.
QString documentText(const QPlainTextEdit* edit) {
    // toPlainText() would turn no-break spaces into ordinary ones, so the comparison has to start
    // from the raw text. A break between blocks and a break inside a block both read as CR LF.
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

enum class Edit {
    Type,
    Return,
    ShiftReturn,
    BackspaceJoin,
    DeleteJoin,
    Paste,
    PasteOverSelection,
    Cut,
    Undo,
    Redo,
    Commit,
    CommitSpan,
    Composition,
    ReplaceAll,
    SetPlainTextDirectly,
    Highlighter,
    TypeOverAll
};

// Each line ends with a CR LF, so the document gets an empty line after them: lines(50) makes 51
// lines.
QString lines(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    return text;
}

} // namespace

class TextBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textIsExactCrLfText_data();
    void textIsExactCrLfText();
    void typingRaisesOneChangePerKey();
    void changeTellsANewDocumentFromAnEdit_data();
    void changeTellsANewDocumentFromAnEdit();
    void setTextRaisesChangeOnlyWhenDifferent();
    void setTextReplacesOnlyTheChangedSpan_data();
    void setTextReplacesOnlyTheChangedSpan();
    void undoRightAfterSetTextRestoresOldText();
    void setTextKeepsScrollPosition();
    void replaceAllClearsUndoHistory();
    void replaceAllReadsBackWhatTheDocumentChanged_data();
    void replaceAllReadsBackWhatTheDocumentChanged();
    void replaceAllInPiecesKeepsLineEndsWhole_data();
    void replaceAllInPiecesKeepsLineEndsWhole();
    void unchangedTextFromQtRaisesNothing();
    void joinedSetTextIsOneUndoStep_data();
    void joinedSetTextIsOneUndoStep();
    void joinAfterANewDocumentIsAStepOfItsOwn();
    void setTextReportsWhereTheSpanStarts_data();
    void setTextReportsWhereTheSpanStarts();
    void keysStayTheEditorsOwn();
    void replaceSpanEditsOnlyThatSpan_data();
    void replaceSpanEditsOnlyThatSpan();
    void replaceSpanOfTheSameTextDoesNothing();
    void mirrorFollowsEveryEdit_data();
    void mirrorFollowsEveryEdit();
    void mirrorFollowsRandomEdits();
    void compositionRaisesChangeOnlyWhenCommitted();
    void packedLinesActAsOneLineABlock_data();
    void packedLinesActAsOneLineABlock();
    void mirrorFollowsRandomEditsOfPackedLines();
    void readOnlyLongLinesAreShownInPieces_data();
    void readOnlyLongLinesAreShownInPieces();
    void editOfATextInPiecesKeepsItExact_data();
    void editOfATextInPiecesKeepsItExact();

private:
    // What one act leaves behind. Lines and columns are used rather than positions, so a result
    // reads the same however the lines are packed; blocksAtStart is the block count before the
    // act.
    struct Outcome {
        QString text;
        int line;
        int column;
        int anchorLine;
        int anchorColumn;
        QString clipboard;
        int blocksAtStart;
    };
    Outcome actOnLines(int linesPerBlock, int act, QPoint from, QPoint to);
    void performAct(int act, qsizetype textPosition);
    void performEdit(Edit edit, QTextCursor caret);
    void performClipboardEdit(Edit edit);
    void verifyNoUndoStep(const QString& expected);
    // Owns the buttons and the editor through Qt's parent links; the raw pointers below are valid
    // only until it is reset.
    std::unique_ptr<QWidget> window_;
    QPushButton* before_ = nullptr;
    QPlainTextEdit* edit_ = nullptr;
    QPushButton* after_ = nullptr;
    std::unique_ptr<TextBox> box_;
    // Counts calls of the onChange handler that init() installs. Tests that set a handler of their
    // own have to count for themselves.
    int changes_ = 0;
};

void TextBoxTest::init() {
    quorvel::test::failOnConnectionWarnings();
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    before_ = new QPushButton(QStringLiteral("before"));
    edit_ = new QPlainTextEdit;
    after_ = new QPushButton(QStringLiteral("after"));
    // Adding a widget to the window's layout makes the window its parent, so nothing here is
    // deleted by hand.
    layout->addWidget(before_);
    layout->addWidget(edit_);
    layout->addWidget(after_);
    box_ = std::make_unique<TextBox>(edit_);
    changes_ = 0;
    box_->onChange = [this] { ++changes_; };
    window_->resize(300, 200);
    window_->show();
    window_->activateWindow();
    // Activation and focus arrive later, through the event loop, so the test waits for both before
    // any key is sent.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    edit_->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(edit_->hasFocus());
}

void TextBoxTest::cleanup() {
    // The box works on edit_, which the window deletes, so the box has to go first.
    box_.reset();
    window_.reset();
}

void TextBoxTest::textIsExactCrLfText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("rule") << QStringLiteral("H1 {\r\n  font-size : 16px;\r\n}\r\n");
    // Qt's own plain text would lose this character; the box has to return U+00A0 as it was given.
    QTest::newRow("no-break space") << QStringLiteral("P {\r\n  font-family : 'A\u00a0B';\r\n}\r\n");
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\nA {\r\n}\r\n\r\n");
    QTest::newRow("tab, ideographic space") << QStringLiteral("\t\u3000x");
}

void TextBoxTest::textIsExactCrLfText() {
    QFETCH(QString, text);
    box_->replaceAll(text);
    QCOMPARE(box_->text(), text);
    // With another text in between, setText() has a real change to make, so the same text is tried
    // by both ways in.
    box_->replaceAll(QStringLiteral("other"));
    box_->setText(text);
    QCOMPARE(box_->text(), text);
}

void TextBoxTest::typingRaisesOneChangePerKey() {
    QStringList seen;
    box_->onChange = [&] { seen << box_->text(); };

    QTest::keyClicks(edit_, QStringLiteral("ab"));
    QTest::keyClick(edit_, Qt::Key_Return);
    QTest::keyClick(edit_, Qt::Key_Backspace);

    // Each key gives one entry, and the handler already sees the new text. Return adds both CR and
    // LF to it, and the single Backspace takes both away.
    QCOMPARE(seen, QStringList({"a", "ab", "ab\r\n", "ab"}));
}

// Only replaceAll's Change is a new document's; every edit, the user's or the program's, is an edit.
void TextBoxTest::changeTellsANewDocumentFromAnEdit_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("newDocument");
    QTest::newRow("replaceAll") << QStringLiteral("replaceAll") << true;
    QTest::newRow("setText") << QStringLiteral("setText") << false;
    QTest::newRow("replaceSpan") << QStringLiteral("replaceSpan") << false;
    QTest::newRow("typed") << QStringLiteral("typed") << false;
    QTest::newRow("undo") << QStringLiteral("undo") << false;
}

void TextBoxTest::changeTellsANewDocumentFromAnEdit() {
    QFETCH(QString, how);
    QFETCH(bool, newDocument);
    box_->replaceAll(QStringLiteral("A {\r\n}"));
    // This second text leaves an edit in the history, which the undo row needs.
    box_->setText(QStringLiteral("A {\r\n  b : c;\r\n}"));
    QList<bool> seen;
    box_->onChange = [&] { seen << box_->isNewDocument(); };
    if (how == u"replaceAll")
        box_->replaceAll(QStringLiteral("B {\r\n}"));
    else if (how == u"setText")
        box_->setText(QStringLiteral("B {\r\n}"));
    else if (how == u"replaceSpan")
        box_->replaceSpan(0, 1, QStringLiteral("B"));
    else if (how == u"typed")
        QTest::keyClick(edit_, Qt::Key_X);
    else
        edit_->undo();
    // Comparing the whole list also checks that each way raises exactly one Change.
    QCOMPARE(seen, QList<bool>{newDocument});
    // The flag holds only while a Change is being told; afterwards it is false again even after
    // replaceAll().
    QVERIFY(!box_->isNewDocument());
}

void TextBoxTest::setTextRaisesChangeOnlyWhenDifferent() {
    QString textAtChange;
    box_->onChange = [&] {
        ++changes_;
        textAtChange = box_->text();
    };
    box_->setText(QStringLiteral("A {\r\n}\r\n"));
    QCOMPARE(changes_, 1);
    // Read inside the handler, so the new text is in place before the Change is raised, not just
    // after it.
    QCOMPARE(textAtChange, QStringLiteral("A {\r\n}\r\n"));

    box_->setText(QStringLiteral("A {\r\n}\r\n"));
    QCOMPARE(changes_, 1);
}

void TextBoxTest::setTextReplacesOnlyTheChangedSpan_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("caretMark"); // the caret stands just before this text, before and after

    QTest::newRow("value changed above the caret")
        << QStringLiteral("A {\r\n  margin : 1;\r\n}\r\nB {\r\n}\r\n")
        << QStringLiteral("A {\r\n  margin : 16px;\r\n}\r\nB {\r\n}\r\n") << QStringLiteral("B {");
    QTest::newRow("line inserted above the caret")
        << QStringLiteral("A {\r\n}\r\nB {\r\n}\r\n") << QStringLiteral("A {\r\n  color : red;\r\n}\r\nB {\r\n}\r\n")
        << QStringLiteral("B {");
    QTest::newRow("line removed above the caret")
        << QStringLiteral("A {\r\n  color : red;\r\n}\r\nB {\r\n}\r\n") << QStringLiteral("A {\r\n}\r\nB {\r\n}\r\n")
        << QStringLiteral("B {");
    QTest::newRow("blank lines collapsed") << QStringLiteral("A {\r\n}\r\n\r\n\r\nB {\r\n}\r\n")
                                           << QStringLiteral("A {\r\n}\r\nB {\r\n}\r\n") << QStringLiteral("B {");
    QTest::newRow("text appended below the caret")
        << QStringLiteral("A {\r\n}\r\n") << QStringLiteral("A {\r\n}\r\nH1 {\r\n  font-size : 16px;\r\n}\r\n")
        << QStringLiteral("}");
}

void TextBoxTest::setTextReplacesOnlyTheChangedSpan() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, caretMark);
    box_->replaceAll(before);
    const auto caretIn = [](const QString& text, const QString& mark) {
        const qsizetype at = text.indexOf(mark);
        // A document position is the index in the text less one for each CR before it. In "A
        // {\r\n}\r\nB {" the mark "B {" is at index 8 and at position 6.
        return static_cast<int>(at - text.left(at).count(u'\r'));
    };
    QTextCursor caret = edit_->textCursor();
    caret.setPosition(caretIn(before, caretMark));
    edit_->setTextCursor(caret);
    changes_ = 0;

    box_->setText(after);

    QCOMPARE(box_->text(), after);
    QCOMPARE(changes_, 1);
    // The caret must still stand before the same words although text above it grew or shrank.
    // Replacing the whole document would throw it to one end.
    QCOMPARE(edit_->textCursor().position(), caretIn(after, caretMark));
}

void TextBoxTest::undoRightAfterSetTextRestoresOldText() {
    const QString typed = QStringLiteral("A {\r\n}\r\n");
    box_->replaceAll(typed);
    QTextCursor end = edit_->textCursor();
    // The caret goes to position 6, the end, so that an undo which merely left it alone would not
    // pass the last check.
    end.movePosition(QTextCursor::End);
    edit_->setTextCursor(end);
    box_->setText(QStringLiteral("A {\r\n  color : red;\r\n}\r\n"));
    changes_ = 0;

    QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);

    QCOMPARE(box_->text(), typed); // the commit was one undo step
    QCOMPARE(changes_, 1);
    QCOMPARE(edit_->textCursor().position(), 4); // where the undone line stood, not where the caret was
}

void TextBoxTest::setTextKeepsScrollPosition() {
    box_->replaceAll(lines(400));
    edit_->verticalScrollBar()->setValue(200);
    // The bar may limit the value it is given, so it is read back; a 0 would make the test prove
    // nothing.
    const int scrolled = edit_->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    box_->setText(QStringLiteral("A {\r\n}\r\n") + lines(400));

    // The bar of a QPlainTextEdit counts lines, so it is the number that stays. The two lines
    // added on top move the text under it down by two.
    QCOMPARE(edit_->verticalScrollBar()->value(), scrolled);
}

void TextBoxTest::replaceAllClearsUndoHistory() {
    // The typed letters give the history something to lose.
    QTest::keyClicks(edit_, QStringLiteral("abc"));
    changes_ = 0;

    box_->replaceAll(QStringLiteral("new\r\n"));
    QCOMPARE(changes_, 1);
    QVERIFY(!edit_->document()->isUndoAvailable());

    box_->replaceAll(QStringLiteral("new\r\n"));
    QCOMPARE(changes_, 1); // same text: no Change
}

// Every line break the document makes of a character reads back as CR LF, and an edit after it lands where it
// is typed: the caret is at the start.
void TextBoxTest::replaceAllReadsBackWhatTheDocumentChanged_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("CR LF kept") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("LF alone") << QStringLiteral("a\nb\r\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("CR alone") << QStringLiteral("a\rb") << QStringLiteral("a\r\nb");
    QTest::newRow("CR at the end") << QStringLiteral("a\r") << QStringLiteral("a\r\n");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\r\nb");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringLiteral("a\r\nb");
    QTest::newRow("frame mark") << QStringLiteral("a\uFDD0b") << QStringLiteral("a\r\nb");
}

void TextBoxTest::replaceAllReadsBackWhatTheDocumentChanged() {
    QFETCH(QString, text);
    QFETCH(QString, read);
    box_->replaceAll(text);
    QCOMPARE(box_->text(), read);
    QCOMPARE(edit_->textCursor().position(), 0);
    QVERIFY(!edit_->document()->isUndoAvailable());
    // A replaced document counts as new, so it starts unmodified and with nothing to undo.
    QVERIFY(!edit_->document()->isModified());

    QTest::keyClick(edit_, Qt::Key_X);
    // If the box still counted the characters as given, and not as the document stored them, an
    // edit after the replacement would fall in the wrong place.
    QCOMPARE(box_->text(), u'x' + read);
    // The editor's own reading is a second witness. It gives one "\n" for each break, and none of
    // these rows holds a no-break space it would change.
    QCOMPARE(QString(edit_->toPlainText()).replace(u'\n', QStringLiteral("\r\n")), box_->text());
}

// A piece ends after a LF whatever its size, so that a CR LF is never cut into two line breaks; the Change comes
// once, at the end.
void TextBoxTest::replaceAllInPiecesKeepsLineEndsWhole_data() {
    QTest::addColumn<qsizetype>("pieceSize");
    QTest::addColumn<QList<qsizetype>>("after"); // the characters in after each piece
    // The text is 13 characters with a LF at 2, 6 and 11. A piece of one character runs on to the
    // LF at 2, so 3 are in; the next ones end at 7, 12 and 13.
    QTest::newRow("one character") << qsizetype(1) << QList<qsizetype>{3, 7, 12, 13};
    QTest::newRow("cut inside CR LF") << qsizetype(2) << QList<qsizetype>{3, 7, 12, 13};
    // Five characters reach into the second line end, so the piece grows to 7. Five more reach
    // exactly 12, just after a LF, and nothing is added.
    QTest::newRow("several lines") << qsizetype(5) << QList<qsizetype>{7, 12, 13};
    QTest::newRow("larger than the text") << qsizetype(100) << QList<qsizetype>{13};
}

void TextBoxTest::replaceAllInPiecesKeepsLineEndsWhole() {
    QFETCH(qsizetype, pieceSize);
    QFETCH(QList<qsizetype>, after);
    const QString text = QStringLiteral("a\r\nbb\r\nccc\r\nd");
    QList<qsizetype> seen;
    changes_ = 0;
    // The callback gets the total inserted so far, not the size of the piece. The caret and
    // history checks below hold for a replacement in pieces as for one in a single go.
    box_->replaceAll(text, {}, {[&](qsizetype inserted) { seen << inserted; }, pieceSize});
    QCOMPARE(seen, after);
    QCOMPARE(box_->text(), text);
    QCOMPARE(edit_->document()->blockCount(), 4);
    QCOMPARE(changes_, 1);
    QCOMPARE(edit_->textCursor().position(), 0);
    QVERIFY(!edit_->document()->isUndoAvailable());
}

void TextBoxTest::unchangedTextFromQtRaisesNothing() {
    box_->replaceAll(QStringLiteral("A {\r\n}\r\n"));
    changes_ = 0;
    auto* highlighter = new IdleHighlighter(edit_->document());
    // A highlighter's pass makes the document report changed contents for formats too. The box has
    // to compare the text itself before it raises a Change.
    highlighter->rehighlight();
    QCOMPARE(changes_, 0);
}

void TextBoxTest::joinedSetTextIsOneUndoStep_data() {
    QTest::addColumn<QString>("between"); // what happens between the two edits
    QTest::addColumn<QStringList>("afterEachUndo");

    const QString start = QStringLiteral("A {\r\n}\r\n");
    const QString first = QStringLiteral("A {\r\n  margin : 2;\r\n}\r\n");
    const QString typed = QStringLiteral("xA {\r\n  margin : 2;\r\n}\r\n");
    QTest::newRow("nothing: one step") << QString() << QStringList{start};
    QTest::newRow("a highlighter's pass: one step") << QStringLiteral("highlight") << QStringList{start};
    // Three undos walk back one step at a time: the second edit, the typed x, then the first edit.
    // In the other rows a single undo passes over both edits.
    QTest::newRow("a key typed: steps of their own") << QStringLiteral("type") << QStringList{typed, first, start};
    QTest::newRow("an undo and a redo: one step") << QStringLiteral("undo redo") << QStringList{start};
}

// The second edit asks to join the first; it joins only when nothing else changed the document in between.
void TextBoxTest::joinedSetTextIsOneUndoStep() {
    QFETCH(QString, between);
    QFETCH(QStringList, afterEachUndo);
    box_->replaceAll(QStringLiteral("A {\r\n}\r\n"));
    box_->setText(QStringLiteral("A {\r\n  margin : 2;\r\n}\r\n"));
    if (between == u"highlight") {
        auto* highlighter = new IdleHighlighter(edit_->document());
        highlighter->rehighlight();
    } else if (between == u"type") {
        edit_->moveCursor(QTextCursor::Start);
        QTest::keyClicks(edit_, QStringLiteral("x"));
    } else if (between == u"undo redo") {
        edit_->undo();
        edit_->redo();
    }
    // Built from the text as it is now, so an x typed in between stays, and the edit touches the
    // value alone.
    const QString second = QString(box_->text()).replace(QStringLiteral(": 2;"), QStringLiteral(": 24px;"));
    box_->setText(second, TextBox::UndoStep::JoinPrevious);
    QCOMPARE(box_->text(), second);

    for (const QString& expected : afterEachUndo) {
        edit_->undo();
        QCOMPARE(box_->text(), expected);
    }
    // replaceAll() at the start cleared the history, so the listed undos must use it up
    // completely.
    QVERIFY(!edit_->document()->isUndoAvailable());
}

void TextBoxTest::joinAfterANewDocumentIsAStepOfItsOwn() {
    box_->setText(QStringLiteral("A {\r\n}\r\n"));
    box_->replaceAll(QStringLiteral("B {\r\n}\r\n"));
    // The step it asks to join went away with the old document. The undo must therefore stop at
    // the new document's text.
    box_->setText(QStringLiteral("B {\r\n  color : red;\r\n}\r\n"), TextBox::UndoStep::JoinPrevious);
    edit_->undo();
    QCOMPARE(box_->text(), QStringLiteral("B {\r\n}\r\n"));
}

void TextBoxTest::setTextReportsWhereTheSpanStarts_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("position"); // in the document, where a line end is one character

    // The old and the new text agree up to and including the "1", so the changed span starts after
    // it: position 15 holds the "1" and 16 is reported.
    QTest::newRow("value replaced") << QStringLiteral("A {\r\n  margin : 1;\r\n}\r\n")
                                    << QStringLiteral("A {\r\n  margin : 16px;\r\n}\r\n") << 16;
    QTest::newRow("line inserted") << QStringLiteral("A {\r\n}\r\n") << QStringLiteral("A {\r\n  color : red;\r\n}\r\n")
                                   << 4;
    QTest::newRow("rule appended") << QStringLiteral("A {\r\n}\r\n") << QStringLiteral("A {\r\n}\r\nH1 {\r\n}\r\n")
                                   << 6;
}

void TextBoxTest::setTextReportsWhereTheSpanStarts() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, position);
    box_->replaceAll(before);
    QList<int> reported;
    box_->onSpanReplaced = [&](int at) { reported << at; };
    box_->setText(after);
    // One report for one edit, and it gives the start of what really differed, not the start of
    // the text.
    QCOMPARE(reported, QList<int>{position});
    box_->setText(after);
    box_->replaceAll(before);
    QCOMPARE(reported.size(), 1); // nothing changed, and a new document is no edit
}

void TextBoxTest::keysStayTheEditorsOwn() {
    edit_->setTabChangesFocus(false);
    QTest::keyClick(edit_, Qt::Key_Tab, Qt::ControlModifier);
    // Ctrl+Tab writes nothing, and a plain Tab writes one tab and keeps the focus, because the box
    // leaves both keys to the editor.
    QTest::keyClick(edit_, Qt::Key_Tab);
    QCOMPARE(box_->text(), QStringLiteral("\t"));
    QVERIFY(edit_->hasFocus());
}

void TextBoxTest::replaceSpanEditsOnlyThatSpan_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("reported"); // the document position onSpanReplaced gets

    const QString rules = QStringLiteral("A {\r\n  margin : 1;\r\n}\r\nB {\r\n}\r\n");
    // Positions here are indexes in the text. The "1" is at 16, after one CR LF, so 15 is
    // reported. Unlike setText(), the span is taken as told and not narrowed to what differs.
    QTest::newRow("value replaced") << rules << 16 << 1 << QStringLiteral("16px")
                                    << QStringLiteral("A {\r\n  margin : 16px;\r\n}\r\nB {\r\n}\r\n") << 15;
    QTest::newRow("line inserted after a line end")
        << rules << 5 << 0 << QStringLiteral("  color : red;\r\n")
        << QStringLiteral("A {\r\n  color : red;\r\n  margin : 1;\r\n}\r\nB {\r\n}\r\n") << 4;
    // The 13 characters of the declaration and its CR LF make 15.
    QTest::newRow("line removed") << rules << 5 << 15 << QString() << QStringLiteral("A {\r\n}\r\nB {\r\n}\r\n") << 4;
    // Index 4 is the LF of the first line end. The document has one character for the pair, so the
    // edit starts before it, at 3, and the pieces of CR and LF in the inserted text close up into
    // whole line ends.
    QTest::newRow("start between CR and LF")
        << rules << 4 << 0 << QStringLiteral("\n  x;\r")
        << QStringLiteral("A {\r\n  x;\r\n  margin : 1;\r\n}\r\nB {\r\n}\r\n") << 3;
    // The removed character is the CR at 18. The inserted text starts with a CR LF and ends with a
    // CR, which meets the LF left behind.
    QTest::newRow("end between CR and LF") << rules << 18 << 1 << QStringLiteral("\r\n  y;\r")
                                           << QStringLiteral("A {\r\n  margin : 1;\r\n  y;\r\n}\r\nB {\r\n}\r\n") << 17;
    // The text is 31 characters with five line ends, so its end is document position 26.
    QTest::newRow("rule appended at the end")
        << rules << 31 << 0 << QStringLiteral("H1 {\r\n}\r\n") << rules + QStringLiteral("H1 {\r\n}\r\n") << 26;
}

// A commit told as a span: the text, the caret below it, one undo step, one Change.
void TextBoxTest::replaceSpanEditsOnlyThatSpan() {
    QFETCH(QString, before);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(QString, after);
    QFETCH(int, reported);
    box_->replaceAll(before);
    edit_->moveCursor(QTextCursor::End);
    // Measured from the end, the caret's place does not depend on how much the edit adds or
    // removes above it.
    const int caretFromEnd = edit_->document()->characterCount() - edit_->textCursor().position();
    changes_ = 0;
    QList<int> positions;
    box_->onSpanReplaced = [&](int at) { positions << at; };

    box_->replaceSpan(position, removed, inserted);

    QCOMPARE(box_->text(), after);
    QCOMPARE(box_->text(), documentText(edit_));
    QCOMPARE(changes_, 1);
    QCOMPARE(positions, QList<int>{reported});
    QCOMPARE(edit_->document()->characterCount() - edit_->textCursor().position(), caretFromEnd);
    edit_->undo();
    // A single undo gives back the old text, so the replacement was one step.
    QCOMPARE(box_->text(), before);
}

void TextBoxTest::replaceSpanOfTheSameTextDoesNothing() {
    box_->replaceAll(QStringLiteral("A {\r\n}\r\n"));
    changes_ = 0;
    box_->replaceSpan(0, 3, QStringLiteral("A {"));
    // Index 8 is the end of the text, which is still a valid place. Removing and inserting nothing
    // there must not leave an empty undo step.
    box_->replaceSpan(8, 0, QString());
    QCOMPARE(changes_, 0);
    QVERIFY(!edit_->document()->isUndoAvailable());
}

void TextBoxTest::mirrorFollowsEveryEdit_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("expected");
    // Each edit starts from "A {\r\n  color : red;\r\n}\r\nB {\r\n}" with the caret at the end of line 2.
    QTest::newRow("typing") << Edit::Type << QStringLiteral("A {\r\n  color : red;x\r\n}\r\nB {\r\n}");
    QTest::newRow("Return") << Edit::Return << QStringLiteral("A {\r\n  color : red;\r\n\r\n}\r\nB {\r\n}");
    QTest::newRow("Shift+Return, a break inside the block")
        << Edit::ShiftReturn << QStringLiteral("A {\r\n  color : red;\r\n\r\n}\r\nB {\r\n}");
    QTest::newRow("Backspace joins two lines")
        << Edit::BackspaceJoin << QStringLiteral("A {  color : red;\r\n}\r\nB {\r\n}");
    QTest::newRow("Delete joins two lines") << Edit::DeleteJoin << QStringLiteral("A {\r\n  color : red;}\r\nB {\r\n}");
    QTest::newRow("paste of lines") << Edit::Paste
                                    << QStringLiteral("A {\r\n  color : red;P {\r\n}\r\n\r\n}\r\nB {\r\n}");
    QTest::newRow("paste over a selection across lines")
        << Edit::PasteOverSelection << QStringLiteral("A {\r\n  colorP {\r\n}\r\n {\r\n}");
    QTest::newRow("cut across lines") << Edit::Cut << QStringLiteral("A {\r\n  color {\r\n}");
    QTest::newRow("undo") << Edit::Undo << QStringLiteral("A {\r\n  color : red;\r\n}\r\nB {\r\n}");
    QTest::newRow("redo") << Edit::Redo << QStringLiteral("A {\r\n  color : red;xy\r\n}\r\nB {\r\n}");
    QTest::newRow("a commit") << Edit::Commit
                              << QStringLiteral("A {\r\n  color : red;\r\n  margin : 0;\r\n}\r\nB {\r\n}");
    QTest::newRow("a commit told as a span")
        << Edit::CommitSpan << QStringLiteral("A {\r\n  color : red;\r\n  margin : 0;\r\n}\r\nB {\r\n}");
    QTest::newRow("an input method composition")
        << Edit::Composition << QStringLiteral("A {\r\n  color : red;\u8d64\r\n}\r\nB {\r\n}");
    QTest::newRow("replace all") << Edit::ReplaceAll << QStringLiteral("new\r\n\r\ntext");
    QTest::newRow("the edit given a new text by itself") << Edit::SetPlainTextDirectly << QStringLiteral("x\r\ny");
    QTest::newRow("a highlighter") << Edit::Highlighter << QStringLiteral("A {\r\n  color : red;\r\n}\r\nB {\r\n}");
    QTest::newRow("all selected and typed over") << Edit::TypeOverAll << QStringLiteral("z");
}

// text() is kept from the document's change reports; it must equal the document read whole after every edit.
// Makes `edit` in the text box, with the caret at `caret`.
// The edits through the clipboard: paste, paste over a selection, cut.
void TextBoxTest::performClipboardEdit(Edit edit) {
    const auto select = [this](int from, int to) {
        QTextCursor selection = edit_->textCursor();
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        edit_->setTextCursor(selection);
    };
    switch (edit) {
    case Edit::Paste:
        // The clipboard text mixes CR LF and a lone LF; both have to come out as CR LF.
        QGuiApplication::clipboard()->setText(QStringLiteral("P {\r\n}\n"));
        QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
        break;
    case Edit::PasteOverSelection:
        QGuiApplication::clipboard()->setText(QStringLiteral("P {\r\n}\r\n"));
        // Position 11 is after "  color" and 22 after the B, so the selection covers two whole
        // line ends and parts of two lines.
        select(11, 22);
        QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
        break;
    case Edit::Cut:
        select(11, 22);
        QTest::keyClick(edit_, Qt::Key_X, Qt::ControlModifier);
        break;
    default:
        break;
    }
}

void TextBoxTest::performEdit(Edit edit, QTextCursor caret) {

    switch (edit) {
    case Edit::Type:
        QTest::keyClick(edit_, Qt::Key_X);
        break;
    case Edit::Return:
        QTest::keyClick(edit_, Qt::Key_Return);
        break;
    case Edit::ShiftReturn:
        QTest::keyClick(edit_, Qt::Key_Return, Qt::ShiftModifier);
        // Shift+Return puts a U+2028 into the block, a break that adds no block. The text has to
        // show it as a CR LF at once.
        QCOMPARE(box_->text(), documentText(edit_));
        QTest::keyClick(edit_, Qt::Key_Right); // a commit after it lands where the document says
        box_->setText(box_->text().replace(QStringLiteral("}\r\nB"), QStringLiteral("}\r\nB")));
        break;
    case Edit::BackspaceJoin:
        // Position 4 is the start of the second line, so Backspace removes the separator before
        // it.
        caret.setPosition(4);
        edit_->setTextCursor(caret);
        QTest::keyClick(edit_, Qt::Key_Backspace);
        break;
    case Edit::DeleteJoin:
        QTest::keyClick(edit_, Qt::Key_Delete);
        break;
    case Edit::Paste:
    case Edit::PasteOverSelection:
    case Edit::Cut:
        performClipboardEdit(edit);
        break;
    case Edit::Undo:
        QTest::keyClicks(edit_, QStringLiteral("xy"));
        // Qt joins letters typed one after another into one undo step, so this takes back both x
        // and y.
        QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);
        break;
    case Edit::Redo:
        QTest::keyClicks(edit_, QStringLiteral("xy"));
        QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box_->text(), documentText(edit_));
        QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case Edit::Commit:
        box_->setText(QStringLiteral("A {\r\n  color : red;\r\n  margin : 0;\r\n}\r\nB {\r\n}"));
        break;
    case Edit::CommitSpan:
        // In the text the third line starts at 21; in the document that is 19, since two line ends
        // come before it.
        box_->replaceSpan(21, 0, QStringLiteral("  margin : 0;\r\n"));
        break;
    case Edit::Composition: {
        QInputMethodEvent preedit(QStringLiteral("\u3042\u304b"), {});
        QCoreApplication::sendEvent(edit_, &preedit);
        // The characters being composed are drawn in the block's layout but are not in the
        // document, so neither reading may contain them.
        QCOMPARE(box_->text(), documentText(edit_));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u8d64"));
        QCoreApplication::sendEvent(edit_, &commit);
        break;
    }
    case Edit::ReplaceAll:
        box_->replaceAll(QStringLiteral("new\r\n\r\ntext"));
        break;
    case Edit::SetPlainTextDirectly:
        // This goes past the box altogether; it learns of the new text only from what the document
        // reports.
        edit_->setPlainText(QStringLiteral("x\ny"));
        break;
    case Edit::Highlighter:
        // The document becomes the highlighter's parent and deletes it.
        new BraceHighlighter(edit_->document());
        break;
    case Edit::TypeOverAll:
        QTest::keyClick(edit_, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit_, Qt::Key_Z);
        break;
    }
}

void TextBoxTest::mirrorFollowsEveryEdit() {
    QFETCH(Edit, edit);
    QFETCH(QString, expected);
    box_->replaceAll(QStringLiteral("A {\r\n  color : red;\r\n}\r\nB {\r\n}"));
    new BraceHighlighter(edit_->document()); // formats change as the text does, as in a code editor
    QTextCursor caret = edit_->textCursor();
    caret.setPosition(18); // the end of "  color : red;"
    edit_->setTextCursor(caret);
    performEdit(edit, caret);
    // A failed check in performEdit() ends only that function, and the comparisons below would
    // then add misleading failures.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(box_->text(), documentText(edit_));
    QCOMPARE(box_->text(), expected);
    // The UTF-16 form is read separately, so it is checked separately.
    QVERIFY(box_->u16Text() == expected.toStdU16String());
}

// Many edits of every size anywhere, line ends and breaks inside blocks among them, with undo and redo between.
void TextBoxTest::mirrorFollowsRandomEdits() {
    box_->replaceAll(lines(50));
    new BraceHighlighter(edit_->document());
    QRandomGenerator random(17);
    const QStringList pieces{
        QStringLiteral("a"),      QStringLiteral("\r\n"),   QStringLiteral("x {\r\n  y : z;\r\n}\r\n"),
        QStringLiteral("\u2028"), QStringLiteral("\u00a0"), QString()};
    QTextDocument* document = edit_->document();
    for (int round = 0; round < 300; ++round) {
        const int length = document->characterCount() - 1;
        switch (random.bounded(5)) {
        case 0:
            document->undo();
            break;
        case 1:
            document->redo();
            break;
        default: {
            QTextCursor cursor(document);
            cursor.setPosition(random.bounded(length + 1));
            // At most 11 characters are selected, and never the separator that ends the document.
            cursor.setPosition(std::min(length, cursor.position() + random.bounded(12)), QTextCursor::KeepAnchor);
            cursor.insertText(pieces[random.bounded(static_cast<int>(pieces.size()))]);
            break;
        }
        }
        // Checking in each round shows the first edit that went wrong; compared only at the end,
        // later edits could hide it.
        QCOMPARE(box_->text(), documentText(edit_));
        QVERIFY(box_->u16Text() == box_->text().toStdU16String());
    }
}

void TextBoxTest::compositionRaisesChangeOnlyWhenCommitted() {
    box_->replaceAll(QStringLiteral("A {\r\n}"));
    changes_ = 0;
    QInputMethodEvent preedit(QStringLiteral("\u3042"), {});
    QCoreApplication::sendEvent(edit_, &preedit);
    QCOMPARE(changes_, 0);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u3042"));
    QCoreApplication::sendEvent(edit_, &commit);
    QCOMPARE(changes_, 1);
    // replaceAll() left the caret at the start, so the committed character comes first.
    QCOMPARE(box_->text(), QStringLiteral("\u3042A {\r\n}"));
}

namespace {

// What is done at a place given as (column, line) of the text: `from` is the caret, `to` the end of a selection.
enum Act {
    // The class is declared before this enum, so performAct() and actOnLines() take an int; plain
    // enumerators convert to it and the rows can store them as one.
    TypeAt,
    ReturnAt,
    ShiftReturnAt,
    BackspaceAt,
    DeleteAt,
    PasteAt,
    TypeOverSelection,
    UndoTyping,
    RedoTyping,
    HomeAt,
    EndAt,
    UpAt,
    DownAt,
    ShiftDownAt,
    CopySelection,
    CtrlEndAt,
    ReplaceSpanAt,
    SetTextAt
};

const QString sevenLines =
    QStringLiteral("A {\r\n  color : red;\r\n  margin : 0;\r\n}\r\nB {\r\n  top : 1px;\r\n}\r\n");

} // namespace

// `textPosition`: where the caret stands in text(), for the program's edits.
void TextBoxTest::performAct(int act, qsizetype textPosition) {
    switch (act) {
    case TypeAt:
    // Both acts press the same key; actOnLines() has already made the selection for the second.
    case TypeOverSelection:
        QTest::keyClick(edit_, Qt::Key_X);
        break;
    case ReturnAt:
        QTest::keyClick(edit_, Qt::Key_Return);
        break;
    case ShiftReturnAt:
        QTest::keyClick(edit_, Qt::Key_Return, Qt::ShiftModifier);
        break;
    case BackspaceAt:
        QTest::keyClick(edit_, Qt::Key_Backspace);
        break;
    case DeleteAt:
        QTest::keyClick(edit_, Qt::Key_Delete);
        break;
    case PasteAt:
        QGuiApplication::clipboard()->setText(QStringLiteral("x {\n  y : z;\n}"));
        QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
        break;
    case UndoTyping:
    case RedoTyping:
        QTest::keyClicks(edit_, QStringLiteral("ab"));
        QTest::keyClick(edit_, Qt::Key_Return);
        QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);
        // Return is a step apart from nothing here: undo and redo run over letters and a new block
        // alike, and both packings have to give the same result.
        if (act == RedoTyping)
            QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case HomeAt:
        QTest::keyClick(edit_, Qt::Key_Home);
        break;
    case EndAt:
        QTest::keyClick(edit_, Qt::Key_End);
        break;
    case UpAt:
        QTest::keyClick(edit_, Qt::Key_Up);
        break;
    case DownAt:
        QTest::keyClick(edit_, Qt::Key_Down);
        break;
    case ShiftDownAt:
        QTest::keyClick(edit_, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(edit_, Qt::Key_Down, Qt::ShiftModifier);
        // The selection made by the two Shift+Downs is copied as well, so its extent can be
        // compared by its text.
        QTest::keyClick(edit_, Qt::Key_C, Qt::ControlModifier);
        break;
    case CopySelection:
        QTest::keyClick(edit_, Qt::Key_C, Qt::ControlModifier);
        break;
    case CtrlEndAt:
        QTest::keyClick(edit_, Qt::Key_End, Qt::ControlModifier);
        break;
    case ReplaceSpanAt: // the panel's edit, told in positions of the text
        // At (2, 5) the three characters are "top". At (0, 3) they are "}" and its CR LF, so there
        // the edit also removes a break between two blocks.
        box_->replaceSpan(textPosition, 3, QStringLiteral("left : 0;\r\n  "));
        break;
    case SetTextAt:
        box_->setText(QString(box_->text()).replace(QStringLiteral("top : 1px"), QStringLiteral("top : 2px")));
        break;
    }
}

TextBoxTest::Outcome TextBoxTest::actOnLines(int linesPerBlock, int act, QPoint from, QPoint to) {
    quorvel::ui::TextPieces pieces;
    pieces.linesPerBlock = linesPerBlock;
    box_->replaceAll(sevenLines, {}, pieces);
    // Counted before the act, which may add or join blocks.
    const int blocksAtStart = edit_->document()->blockCount();
    const LineMap& map = LineMap::of(edit_->document());
    // A break takes one character whether it lies inside a block or between two, so the same
    // column and line give the same position in both packings.
    const auto place = [&](QPoint at) { return map.lineStart(at.y()) + at.x(); };
    QTextCursor caret(edit_->document());
    // The anchor is put at `to` first and the caret is then moved to `from`, so the selection runs
    // backwards when `to` lies below.
    if (act == TypeOverSelection || act == CopySelection)
        caret.setPosition(place(to));
    caret.setPosition(place(from), act == TypeOverSelection || act == CopySelection ? QTextCursor::KeepAnchor
                                                                                    : QTextCursor::MoveAnchor);
    edit_->setTextCursor(caret);
    // Cleared so that an act which copies nothing gives an empty text and not what an earlier run
    // left.
    QGuiApplication::clipboard()->clear();
    // The text has one more character than the document for each line end before the place. (2, 5)
    // is position 41 in the document and 46 in the text.
    performAct(act, place(from) + from.y());
    const QTextCursor after = edit_->textCursor();
    // The map is asked again after the act, so line and column describe the edited document.
    const int line = map.lineAt(after.position());
    const int anchorLine = map.lineAt(after.anchor());
    return {box_->text(),
            line,
            after.position() - map.lineStart(line),
            anchorLine,
            after.anchor() - map.lineStart(anchorLine),
            QGuiApplication::clipboard()->text(),
            blocksAtStart};
}

// Keys, the clipboard, undo and the program's edits do to lines packed several to a block exactly what they do to
// one line a block: the same text, the caret on the same line and column, the same text copied.
void TextBoxTest::packedLinesActAsOneLineABlock_data() {
    QTest::addColumn<int>("act");
    QTest::addColumn<QPoint>("from"); // (column, line)
    QTest::addColumn<QPoint>("to");
    QTest::newRow("typed in a block's second line") << int(TypeAt) << QPoint(4, 1) << QPoint();
    // The third line, "  margin : 0;", is 13 characters long, so column 13 is its end and the
    // break after it separates two blocks.
    QTest::newRow("Return at a block's last line's end") << int(ReturnAt) << QPoint(13, 2) << QPoint();
    QTest::newRow("Return inside a block") << int(ReturnAt) << QPoint(1, 4) << QPoint();
    QTest::newRow("Shift+Return") << int(ShiftReturnAt) << QPoint(2, 1) << QPoint();
    QTest::newRow("Backspace joins a line break in a block") << int(BackspaceAt) << QPoint(0, 1) << QPoint();
    QTest::newRow("Backspace joins blocks") << int(BackspaceAt) << QPoint(0, 3) << QPoint();
    QTest::newRow("Delete joins a line break in a block") << int(DeleteAt) << QPoint(3, 0) << QPoint();
    QTest::newRow("Delete joins blocks") << int(DeleteAt) << QPoint(13, 2) << QPoint();
    QTest::newRow("paste of lines") << int(PasteAt) << QPoint(1, 4) << QPoint();
    QTest::newRow("typed over lines of two blocks") << int(TypeOverSelection) << QPoint(2, 1) << QPoint(3, 5);
    QTest::newRow("undo") << int(UndoTyping) << QPoint(0, 4) << QPoint();
    QTest::newRow("redo") << int(RedoTyping) << QPoint(0, 4) << QPoint();
    QTest::newRow("Home") << int(HomeAt) << QPoint(5, 1) << QPoint();
    QTest::newRow("End") << int(EndAt) << QPoint(2, 1) << QPoint();
    QTest::newRow("Up") << int(UpAt) << QPoint(2, 1) << QPoint();
    QTest::newRow("Up into the block above") << int(UpAt) << QPoint(1, 3) << QPoint();
    QTest::newRow("Down") << int(DownAt) << QPoint(5, 1) << QPoint();
    QTest::newRow("Down into the block below") << int(DownAt) << QPoint(3, 2) << QPoint();
    QTest::newRow("Shift+Down twice, copied") << int(ShiftDownAt) << QPoint(1, 0) << QPoint();
    QTest::newRow("a selection across blocks copied") << int(CopySelection) << QPoint(2, 1) << QPoint(3, 5);
    QTest::newRow("Ctrl+End") << int(CtrlEndAt) << QPoint(1, 1) << QPoint();
    QTest::newRow("the panel's edit inside a block") << int(ReplaceSpanAt) << QPoint(2, 5) << QPoint();
    QTest::newRow("the panel's edit at a block's start") << int(ReplaceSpanAt) << QPoint(0, 3) << QPoint();
    QTest::newRow("the panel's whole text") << int(SetTextAt) << QPoint(0, 0) << QPoint();
}

void TextBoxTest::packedLinesActAsOneLineABlock() {
    QFETCH(int, act);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    const Outcome plain = actOnLines(1, act, from, to);
    QCOMPARE(plain.blocksAtStart, 8);
    const Outcome packed = actOnLines(3, act, from, to);
    // Makes sure that the second run really had packed lines; otherwise two equal runs would be
    // compared.
    QCOMPARE(packed.blocksAtStart, 3);
    QCOMPARE(packed.text, plain.text);
    // The packed run came last, so the editor still holds its document.
    QCOMPARE(packed.text, documentText(edit_));
    QCOMPARE(QPoint(packed.column, packed.line), QPoint(plain.column, plain.line));
    QCOMPARE(QPoint(packed.anchorColumn, packed.anchorLine), QPoint(plain.anchorColumn, plain.anchorLine));
    QCOMPARE(packed.clipboard, plain.clipboard);
    // A break inside a block is a U+2028 in the document. Copied as such it would reach other
    // programs as an odd character in place of a line end.
    QVERIFY(!packed.clipboard.contains(QChar::LineSeparator));
}

// The text() of lines packed several to a block follows edits of every size anywhere, and so do the panel's edits
// told in positions of the text.
void TextBoxTest::mirrorFollowsRandomEditsOfPackedLines() {
    quorvel::ui::TextPieces pieces;
    pieces.linesPerBlock = 4;
    pieces.pieceSize = 40; // several pieces, each ending after a line end
    box_->replaceAll(lines(50), {}, pieces);
    QCOMPARE(box_->text(), lines(50));
    // The 50 lines and the empty last one make 51, which fill twelve blocks of four and a
    // thirteenth of three.
    QCOMPARE(edit_->document()->blockCount(), 13);
    QRandomGenerator random(29);
    const QStringList inserted{QStringLiteral("a"), QStringLiteral("\r\n"), QStringLiteral("x {\r\n  y : z;\r\n}\r\n"),
                               QString()};
    QTextDocument* document = edit_->document();
    for (int round = 0; round < 300; ++round) {
        switch (random.bounded(6)) {
        case 0:
            document->undo();
            break;
        case 1: {
            QTextCursor cursor(document);
            const int length = document->characterCount() - 1;
            cursor.setPosition(random.bounded(length + 1));
            cursor.setPosition(std::min(length, cursor.position() + random.bounded(12)), QTextCursor::KeepAnchor);
            // One half of these edits adds a break inside a block and the other a new block, so
            // blocks drift away from four lines each.
            cursor.insertText(random.bounded(2) == 0 ? QStringLiteral("\u2028") : QStringLiteral("b\nc"));
            break;
        }
        default: {
            const QString before = box_->text();
            const auto position = static_cast<qsizetype>(random.bounded(static_cast<int>(before.size()) + 1));
            // Up to 14 characters are removed, cut short at the end of the text.
            const auto removed = std::min<qsizetype>(before.size() - position, random.bounded(15));
            const QString& text = inserted[random.bounded(static_cast<int>(inserted.size()))];
            box_->replaceSpan(position, removed, text);
            QString expected = before;
            // An edge just after a CR splits a CR LF. A plain string replacement would then leave
            // half a line end, which the box never returns, so such rounds rely on the comparison
            // with the document below. The size checks keep the index inside the text.
            if (!(position > 0 && position < before.size() && before[position - 1] == u'\r') &&
                !(position + removed > 0 && position + removed < before.size() &&
                  before[position + removed - 1] == u'\r'))
                QCOMPARE(box_->text(), expected.replace(position, removed, text));
            break;
        }
        }
        QCOMPARE(box_->text(), documentText(edit_));
        if (QTest::currentTestFailed())
            return;
    }
}

namespace {

const QString minified = QStringLiteral(".c{color:red;margin:0 auto}").repeated(600); // 16,200 characters

// The document read whole without the breaks between the pieces of a long line, with CR LF line ends.
QString shownText(const QPlainTextEdit* edit) {
    // plainText() leaves out the breaks between pieces, so the U+2029 characters left in it are
    // the text's own line ends.
    const quorvel::ui::DocumentLines lines(edit->document());
    return lines.plainText(0, edit->document()->characterCount() - 1)
        .replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

} // namespace

void TextBoxTest::readOnlyLongLinesAreShownInPieces_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("inPieces");
    QTest::newRow("read-only: in pieces") << true << true;
    QTest::newRow("writable: whole") << false << false;
}

// The document shows the long line in pieces, blocks of its own; the text is the text given, exactly.
void TextBoxTest::readOnlyLongLinesAreShownInPieces() {
    QFETCH(bool, readOnly);
    QFETCH(bool, inPieces);
    const QString text = QStringLiteral("a {}\r\n") + minified + QStringLiteral("\r\nb {}\r\n");
    edit_->setReadOnly(readOnly);
    box_->replaceAll(text, {}, {[](qsizetype /*inserted*/) {}, 1000});
    QCOMPARE(box_->text(), text);
    QCOMPARE(quorvel::ui::LinePieces::of(edit_->document()) != nullptr, inPieces);
    // Shown whole, the text is four blocks: "a {}", the long line, "b {}" and an empty one. More
    // than four means the long line was divided.
    QCOMPARE(edit_->document()->blockCount() > 4, inPieces);
    QCOMPARE(shownText(edit_), text);

    // Another text, short lines only: shown whole.
    box_->replaceAll(QStringLiteral("x {}\r\n"));
    // The pieces belong to one text. Had they stayed on, breaks of the old text would be applied
    // to the new one.
    QVERIFY(quorvel::ui::LinePieces::of(edit_->document()) == nullptr);
    QCOMPARE(box_->text(), QStringLiteral("x {}\r\n"));
}

void TextBoxTest::editOfATextInPiecesKeepsItExact_data() {
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("removed");
    QTest::addColumn<QString>("inserted");
    const qsizetype lineStart = 6; // after "a {}\r\n"
    // Three characters into the rule, after ".c{", stand the five of "color".
    QTest::newRow("inside the first piece") << lineStart + 3 << qsizetype(5) << QStringLiteral("background");
    QTest::newRow("across pieces") << lineStart + 100 << qsizetype(400) << QStringLiteral("x");
    QTest::newRow("a line break into the long line") << lineStart + 2000 << qsizetype(0) << QStringLiteral("\r\n");
    // Ten characters of the long line, its CR LF and "b " make 14, so the two lines become one.
    QTest::newRow("the long line's end and the next line")
        << lineStart + minified.size() - 10 << qsizetype(14) << QString();
}

// Nothing edits a read-only text but a program; when one does, the text stays exact and the document shows it.
void TextBoxTest::editOfATextInPiecesKeepsItExact() {
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, removed);
    QFETCH(QString, inserted);
    const QString text = QStringLiteral("a {}\r\n") + minified + QStringLiteral("\r\nb {}\r\n");
    edit_->setReadOnly(true);
    box_->replaceAll(text);
    changes_ = 0;
    // None of the rows splits a CR LF, so a plain string replacement gives the exact result.
    const QString expected = QString(text).replace(position, removed, inserted);
    box_->replaceSpan(position, removed, inserted);
    QCOMPARE(box_->text(), expected);
    QCOMPARE(shownText(edit_), expected);
    QCOMPARE(changes_, 1);
    verifyNoUndoStep(expected);

    // Puts the text back in pieces, so setText(), which finds the changed span itself, starts from
    // the same state as replaceSpan() did.
    box_->replaceAll(text);
    box_->setText(expected);
    QCOMPARE(box_->text(), expected);
    QCOMPARE(shownText(edit_), expected);
    verifyNoUndoStep(expected);
}

// Such an edit leaves no step that an undo could take back: it would bring the breaks between the pieces back as
// line breaks of the text.
void TextBoxTest::verifyNoUndoStep(const QString& expected) {
    QVERIFY(!edit_->document()->isUndoAvailable());
    // The undo is called although none is offered: it has to leave both the text and the document
    // as they are.
    edit_->document()->undo();
    QCOMPARE(box_->text(), expected);
    QCOMPARE(shownText(edit_), expected);
}

// Makes the QApplication that widgets need and runs the slots. The .moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TextBoxTest)
#include "tst_textbox.moc"
