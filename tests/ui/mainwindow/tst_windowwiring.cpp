// The main window's File and Tool menus and its close handling, driven as a user would, with the document
// commands, the recent list, Option.dat and the options dialog all in place.
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "ScriptedPlatform.h"
#include "ui/editor/CssHighlighter.h"
#include "ui/frmMain.h"
#include "ui/settings/frmOption.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

using quorvel::test::readBytes;
using quorvel::test::writeBytes;

class WindowWiringTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void openFromMenuShowsTheFileEverywhere();
    void recentEntryFromLastRunOpens();
    void reopenInAnEncodingIsRememberedForTheFile();
    void longLineOpensReadOnlyAndWrapped();
    void largeSheetGoesInPiecesWithoutColours();
    void sheetOfSeveralLinesABlockIsReadEditedAndSavedAsItsText();
    void cancelledCloseKeepsTextButUnloadsDialogAndWritesFiles();
    void closeAfterSessionEndAsksOnlyAboutWhatWasTypedSince_data();
    void closeAfterSessionEndAsksOnlyAboutWhatWasTypedSince();
    void optionsDialogIsOneWindowAndAppliesCollapseAtOnce();
};

void WindowWiringTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void WindowWiringTest::openFromMenuShowsTheFileEverywhere() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"site.css"_s);
    writeBytes(path, "BODY {\r\n  color : navy;\r\n}\r\n");
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);

    platform.openAnswers.push_back(path);
    w.mnuFile(1)->trigger();

    QCOMPARE(w.textBox().text(), u"BODY {\r\n  color : navy;\r\n}\r\n"_s);
    QCOMPARE(w.SavedText(), w.textBox().text());
    QCOMPARE(w.FileName(), path);
    QCOMPARE(w.windowTitle(), u"Quorvel 2 - ["_s + path + u"]"_s);
    QCOMPARE(platform.status(), u"読み込みました。　["_s + path + u"]"_s);
    QCOMPARE(w.cmbStyle(2)->currentText(), u"navy"_s); // the panel shows the value the text holds
    QCOMPARE(w.mnuFile(6)->text(), path);
    QVERIFY(w.mnuFile(6)->isVisible());
    QVERIFY(w.mnuFile(10)->isVisible());
    QVERIFY(!w.mnuFile(7)->isVisible());

    // Nothing is modified, so closing asks nothing and writes the path into Recent.dat.
    QVERIFY(w.close());
    QCOMPARE(platform.count(u"yesnocancel"_s), 0);
    QCOMPARE(readBytes(dir.filePath(u"Recent.dat"_s)), (path + u"\r\n\r\n\r\n\r\n\r\n"_s).toUtf8());
}

void WindowWiringTest::recentEntryFromLastRunOpens() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"old.css"_s);
    writeBytes(path, "P {\r\n}\r\n");
    writeBytes(dir.filePath(u"Recent.dat"_s), (path + u"\r\n\r\n"_s).toUtf8());
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    QCOMPARE(w.mnuFile(6)->text(), path);

    w.mnuFile(6)->trigger();
    QCOMPARE(w.textBox().text(), u"P {\r\n}\r\n"_s);
    QCOMPARE(w.FileName(), path);
    QVERIFY(platform.asked.isEmpty()); // no dialog: the entry names the file
}

// ﾃｽ in code page 932 (C3 BD) is also valid UTF-8, so the file first opens as "ý". Reopened as Shift_JIS from the
// File menu, it opens so from then on, also in the next run.
void WindowWiringTest::reopenInAnEncodingIsRememberedForTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kana.css"_s);
    writeBytes(path, "/* \xC3\xBD */\r\n");
    {
        quorvel::test::ScriptedPlatform platform;
        frmMain w(dir.path(), platform);
        platform.openAnswers.push_back(path);
        w.mnuFile(1)->trigger();
        QCOMPARE(w.textBox().text(), u"/* ý */\r\n"_s);

        QAction* reopen = w.mnuFile(13);
        QCOMPARE(reopen->text(), u"文字コードを指定して開き直す(&R)"_s);
        QVERIFY(reopen->menu());
        QCOMPARE(reopen->menu()->actions(), (QList<QAction*>{w.mnuFile(14), w.mnuFile(15)}));
        QCOMPARE(w.mnuFile(14)->text(), u"Shift_JIS (CP932)(&S)"_s);
        QCOMPARE(w.mnuFile(15)->text(), u"UTF-8(&U)"_s);
        w.mnuFile(14)->trigger();
        QCOMPARE(w.textBox().text(), u"/* ﾃｽ */\r\n"_s);
        QCOMPARE(platform.status(), u"Shift_JIS で開き直しました。　["_s + path + u"]"_s);
        QVERIFY(w.close());
    }
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    w.mnuFile(6)->trigger();
    QCOMPARE(w.textBox().text(), u"/* ﾃｽ */\r\n"_s);
    QCOMPARE(w.SavedText(), w.textBox().text());
}

void WindowWiringTest::longLineOpensReadOnlyAndWrapped() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"min.css"_s);
    QByteArray sheet;
    for (int i = 0; sheet.size() <= 20000; ++i)
        sheet += ".c" + QByteArray::number(i) + "{color:red}";
    writeBytes(path, sheet);
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);

    platform.answers = {quorvel::Platform::Answer::No};
    platform.openAnswers.push_back(path);
    w.mnuFile(1)->trigger();
    QVERIFY(w.txtCSS()->isReadOnly());
    QCOMPARE(w.txtCSS()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    const auto* colours = w.txtCSS()->document()->findChild<quorvel::ui::CssHighlighter*>();
    QVERIFY(colours && !colours->isColouring()); // no colours for such a line
    QVERIFY(w.txtCSS()->document()->firstBlock().layout()->formats().isEmpty());
    // What writes into the text is off; the selector and property boxes still read it.
    for (QWidget* writing : std::initializer_list<QWidget*>{w.cmbStyle(2), w.cmbStyle(3), w.cmdValue(), w.cmdColor()})
        QVERIFY2(!writing->isEnabled(), qPrintable(writing->objectName()));
    QVERIFY(w.cmbStyle(0)->isEnabled());
    QVERIFY(w.cmbStyle(1)->isEnabled());
    w.cmbStyle(2)->setEditText(u"blue"_s); // a value set by the program commits, where the text can be written
    QCOMPARE(w.textBox().text(), QString::fromLatin1(sheet + "\r\n"));

    w.mnuFile(0)->trigger(); // New: an ordinary text box again
    QVERIFY(!w.txtCSS()->isReadOnly());
    QCOMPARE(w.txtCSS()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(colours->isColouring());
    for (QWidget* writing : std::initializer_list<QWidget*>{w.cmbStyle(2), w.cmdValue(), w.cmdColor()})
        QVERIFY2(writing->isEnabled(), qPrintable(writing->objectName()));
    w.txtCSS()->insertPlainText(u"/* a */"_s);
    QTRY_VERIFY(colours->isIdle());
    QVERIFY(!w.txtCSS()->document()->firstBlock().layout()->formats().isEmpty());
}

// A sheet too large to colour goes into the text box a piece at a time, the status bar saying how far it has
// come, several lines to a block, and comes out whole.
void WindowWiringTest::largeSheetGoesInPiecesWithoutColours() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.css"_s);
    const QByteArray rule = ".a {\r\n  color : red;\r\n}\r\n";
    const QByteArray sheet = rule.repeated(quorvel::documents::DocumentCommands::largeText / rule.size() + 1);
    writeBytes(path, sheet);
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);

    platform.openAnswers.push_back(path);
    w.mnuFile(1)->trigger();
    QCOMPARE(w.textBox().text(), QString::fromLatin1(sheet));
    QCOMPARE(w.txtCSS()->lineCount(), sheet.count('\n') + 1);
    QVERIFY(w.txtCSS()->document()->blockCount() < w.txtCSS()->lineCount() / 2); // several lines to a block
    QVERIFY(!w.documents().isModified());
    QVERIFY(!w.txtCSS()->isReadOnly());
    QVERIFY(!w.txtCSS()->document()->findChild<quorvel::ui::CssHighlighter*>()->isColouring());
    const QStringList progress = platform.statusTexts.filter(u"テキストを表示しています… "_s);
    QVERIFY(progress.size() > 2);
    QCOMPARE(progress.last(), u"テキストを表示しています… 100%"_s);
    QCOMPARE(platform.status(), u"とても大きなファイルのため、色分けせずに開きました。　["_s + path + u']');
}

void WindowWiringTest::cancelledCloseKeepsTextButUnloadsDialogAndWritesFiles() {
    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    w.show();
    QFile::remove(dir.filePath(u"Recent.dat"_s));
    QFile::remove(dir.filePath(u"Option.dat"_s));

    w.textBox().setText(u"H1 {\r\n}\r\n"_s);
    w.mnuTool(0)->trigger();
    QVERIFY(w.optionDialog().dialog());

    platform.answers.push_back(quorvel::Platform::Answer::Cancel);
    QVERIFY(!w.close());
    QVERIFY(!w.isHidden());
    QCOMPARE(w.textBox().text(), u"H1 {\r\n}\r\n"_s);
    QCOMPARE(platform.asked.last().text, u"スタイルシートは保存されていません。保存しますか？"_s);
    QCOMPARE(platform.asked.last().title, u"ファイルの保存"_s);
    QVERIFY(!w.optionDialog().dialog());
    QCOMPARE(readBytes(dir.filePath(u"Recent.dat"_s)), QByteArray("\r\n\r\n\r\n\r\n\r\n"));
    QVERIFY(readBytes(dir.filePath(u"Option.dat"_s)).startsWith("load\r\nE/T\r\nload\r\n"));

    // No: the window closes without saving.
    platform.answers.push_back(quorvel::Platform::Answer::No);
    QVERIFY(w.close());
    QCOMPARE(platform.count(u"save"_s), 0);
}

// A logout that another program cancels leaves the window open. The close that follows the session's end asks
// nothing more; once more text has been typed, a close asks about it again.
void WindowWiringTest::closeAfterSessionEndAsksOnlyAboutWhatWasTypedSince_data() {
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<bool>("typedSince");
    QTest::newRow("prompt answered, nothing typed since") << true << false;
    QTest::newRow("prompt answered, typed since") << true << true;
    QTest::newRow("no prompt allowed, nothing typed since") << false << false;
    QTest::newRow("no prompt allowed, typed since") << false << true;
}

void WindowWiringTest::closeAfterSessionEndAsksOnlyAboutWhatWasTypedSince() {
    QFETCH(bool, interactive);
    QFETCH(bool, typedSince);
    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    w.show();
    w.textBox().setText(u"H1 {\r\n}\r\n"_s);

    if (interactive)
        platform.answers.push_back(quorvel::Platform::Answer::No);
    QVERIFY(w.endSession(interactive));
    const qsizetype askedAtSessionEnd = platform.asked.size();
    QCOMPARE(askedAtSessionEnd, interactive ? 1 : 0);

    if (typedSince) {
        w.txtCSS()->setFocus();
        w.txtCSS()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.txtCSS(), u"P"_s);
        platform.answers.push_back(quorvel::Platform::Answer::Cancel);
        QVERIFY(!w.close());
        QCOMPARE(platform.asked.size(), askedAtSessionEnd + 1);
        QCOMPARE(platform.asked.last().text, u"スタイルシートは保存されていません。保存しますか？"_s);
        QCOMPARE(w.textBox().text(), u"H1 {\r\n}\r\nP"_s);
    } else {
        QVERIFY(w.close());
        QCOMPARE(platform.asked.size(), askedAtSessionEnd);
    }
}

void WindowWiringTest::optionsDialogIsOneWindowAndAppliesCollapseAtOnce() {
    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    QCOMPARE(w.Setting_ErazeDoubleNL, u"ok"_s); // the first start's default

    w.mnuTool_Click(0);
    quorvel::settings::frmOption* dialog = w.optionDialog().dialog();
    QVERIFY(dialog);
    w.mnuTool_Click(0);
    QCOMPARE(w.optionDialog().dialog(), dialog);

    QVERIFY(!dialog->chkOption(2)->isChecked());
    dialog->chkOption(2)->click();
    dialog->cmdOK()->click();
    QCOMPARE(w.Setting_ErazeDoubleNL, u"load"_s);

    // The next commit collapses the blank lines of the whole text.
    w.textBox().setText(u"P {\r\n}\r\n\r\n\r\nH1 {\r\n}\r\n"_s);
    w.cmbStyle(0)->setEditText(u"H1"_s);
    w.cmbStyle(2)->lineEdit()->selectAll();
    QTest::keyClicks(w.cmbStyle(2)->lineEdit(), u"red"_s);
    QCOMPARE(w.textBox().text(), u"P {\r\n}\r\nH1 {\r\n  color : red;\r\n}\r\n"_s);
}

// Lines packed several to a block: the panel reads them and writes on the right line, a key lands where the caret
// is, and the saved file and temp.css hold the text exactly, with its CR LF line ends.
void WindowWiringTest::sheetOfSeveralLinesABlockIsReadEditedAndSavedAsItsText() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.css"_s);
    QByteArray sheet;
    for (int i = 0; i < 20; ++i)
        sheet += ".a" + QByteArray::number(i) + " {\r\n  color : red;\r\n}\r\n";
    writeBytes(path, sheet);
    quorvel::test::ScriptedPlatform platform;
    frmMain w(dir.path(), platform);
    w.documents().setLargeTextSize(100);

    platform.openAnswers.push_back(path);
    w.mnuFile(1)->trigger();
    QVERIFY(!w.documents().isColoured());
    QCOMPARE(w.txtCSS()->lineCount(), 61);
    QVERIFY(w.txtCSS()->document()->blockCount() < 5);
    QCOMPARE(w.textBox().text(), QString::fromLatin1(sheet));
    QCOMPARE(platform.status(), u"とても大きなファイルのため、色分けせずに開きました。　["_s + path + u']');

    w.cmbStyle(0)->lineEdit()->selectAll();
    QTest::keyClicks(w.cmbStyle(0)->lineEdit(), u".a7"_s);
    QCOMPARE(w.cmbStyle(1)->currentText(), u"color"_s);
    QTRY_COMPARE(w.cmbStyle(2)->currentText(), u"red"_s);
    w.cmbStyle(2)->lineEdit()->selectAll();
    QTest::keyClicks(w.cmbStyle(2)->lineEdit(), u"navy"_s);
    QByteArray expected = sheet;
    expected.replace(".a7 {\r\n  color : red;", ".a7 {\r\n  color : navy;");
    QCOMPARE(w.textBox().text(), QString::fromLatin1(expected));

    w.txtCSS()->goToLine(24); // the line "}" of .a7
    w.goToLineBar()->open();  // the bar offers the caret's line
    QCOMPARE(w.goToLineBar()->field()->text(), u"24"_s);
    const QList<QLabel*> labels = w.goToLineBar()->findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* l) { return l->text() == u"（1 - 61）"_s; }));
    w.goToLineBar()->close();
    QTest::keyClick(w.txtCSS(), Qt::Key_X);
    expected.replace(".a7 {\r\n  color : navy;\r\n}", ".a7 {\r\n  color : navy;\r\nx}");
    QCOMPARE(w.textBox().text(), QString::fromLatin1(expected));
    QCOMPARE(w.txtCSS()->toPlainText(), QString::fromLatin1(expected).replace(u"\r\n"_s, u"\n"_s));

    w.mnuFile(4)->trigger();
    QCOMPARE(readBytes(path), expected);
    w.preview().refresh(w.textBox().text(), w.documents().encoding());
    QCOMPARE(readBytes(dir.filePath(u"temp.css"_s)), expected + "\r\n"); // every write ends with one more line end
}

QTEST_MAIN(WindowWiringTest)
#include "tst_windowwiring.moc"
