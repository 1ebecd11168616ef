/*
 * Runs the document commands for new, open, save, reopen and close against a scripted user and a
 * fake window, with real files in a temporary folder. A test queues the answers the user will
 * give, sets the window's text or the dialog's file name, calls a command, and then compares the
 * window, the status texts, the questions asked and the bytes on disk. The window's text and the
 * dialog's file name are shared state that carries over from one command to the next, so the order
 * of calls inside a test matters. Many tests also check that a cancelled or failed command leaves
 * that state as it was.
 */
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentHost.h"
#include "documents/RecentFiles.h"

#include "ScriptedPlatform.h"
#include "platform/CommonDialog.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace quorvel::documents;
using namespace quorvel::fileio;
using quorvel::CommonDialog;
using quorvel::Platform;
using quorvel::test::ScriptedPlatform;

using Answers = QList<Platform::Answer>;
using FileCommand = DocumentCommands::FileCommand;

// Test data columns store their values in QVariant, which needs these types registered. The macro
// has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(quorvel::fileio::Encoding)
Q_DECLARE_METATYPE(quorvel::documents::DocumentCommands::FileCommand)

namespace {

const QString kPrompt = QStringLiteral("スタイルシートは保存されていません。保存しますか？");
const QString kUtf8Question =
    QStringLiteral("このスタイルシートには Shift_JIS で保存できない文字があります。UTF-8 で保存しますか？");

using quorvel::test::readBytes;
using quorvel::test::writeBytes;

// The main window as the commands see it: a text box whose every replacement is counted.
class FakeWindow : public DocumentHost {
public:
    QString content;
    QString caption = QStringLiteral("Quorvel 2");
    int replaced = 0;
    int opened = 0;
    int closeRequested = 0;

    QString text() const override { return content; }
    void replaceText(const QString& text) override {
        content = text;
        // Keeps the read-only state as it was at the moment the text came in. A later look at
        // readOnly alone could not tell whether the view was set before or after the text.
        readOnlyWhenReplaced = readOnly;
        ++replaced;
    }
    bool readOnly = false;
    bool readOnlyWhenReplaced = false;
    bool coloured = true;
    void setTextView(TextView view) override {
        readOnly = view.readOnly;
        coloured = view.coloured;
    }
    void setCaption(const QString& text) override { caption = text; }
    void documentOpened() override { ++opened; }
    void closeWindow() override { ++closeRequested; }

    // Stands in for the program's memory of encodings by path. Opening asks it through
    // rememberedEncoding and a successful reopen writes to it, so tests can fill it beforehand or
    // read it afterwards.
    QMap<QString, Encoding> remembered;
    std::optional<Encoding> rememberedEncoding(const QString& path) const override {
        // value() would return a default Encoding for an unknown path, which a caller could not
        // tell from a remembered one.
        if (!remembered.contains(path))
            return std::nullopt;
        return remembered.value(path);
    }
    void rememberEncoding(const QString& path, Encoding encoding) override { remembered.insert(path, encoding); }
};

// Everything one test needs, in its own folder.
struct Fixture {
    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // recent list takes its path from it, and the commands come last because they are given the
    // window, dialog, platform and recent list.
    QTemporaryDir dir;
    ScriptedPlatform platform;
    CommonDialog dialog{platform};
    RecentFiles recent{platform, dir.filePath("Recent.dat")};
    FakeWindow window;
    DocumentCommands commands{window, dialog, platform, recent};

    QString path(const QString& name) const { return dir.filePath(name); }
    // True once the queued answers of the three kinds are gone. A command that skips a question or
    // a dialog leaves its answer behind and is caught here.
    bool scriptUsedUp() const {
        return platform.answers.empty() && platform.saveAnswers.empty() && platform.openAnswers.empty();
    }
    // A document opened from `name` holding `bytes`.
    void openFile(const QString& name, const QByteArray& bytes) {
        // OpenStyleSheet takes its path from the dialog's file name and shows no open dialog, so
        // nothing has to be queued for a plain file. As a side effect the dialog keeps this name
        // for the commands that follow. A failed QVERIFY here leaves just this helper: the test is
        // marked as failed but its next lines still run.
        writeBytes(path(name), bytes);
        dialog.setFileName(path(name));
        QVERIFY(commands.OpenStyleSheet());
    }
};

// A FIFO, a link to a device and a sparse file just over the size limit, beside the test's other files.
void makeSpecialFiles(Fixture& f) {
    // An ordinary open of a FIFO for reading waits until somebody writes to it. A command that
    // opened it without looking at its type first would hang the test rather than fail it.
    QVERIFY(::mkfifo(QFile::encodeName(f.path("fifo.css")).constData(), 0600) == 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), f.path("null.css")));
    QFile huge(f.path("huge.css"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // Setting the size without writing data gives a file that is one byte too large yet takes next
    // to no disk space on file systems with sparse files.
    QVERIFY(huge.resize(kMaxFileBytes + 1));
}

} // namespace

class TestDocumentCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void promptPaths_data();
    void promptPaths();
    void unmodifiedAsksNothing();
    void recentPathIsTakenBeforeThePrompt();
    void yesShowsTheSaveDialogAlsoWithAFile();

    void everyItemSetsTheFilter_data();
    void everyItemSetsTheFilter();
    void newResetsTheDocument();
    void openReports();
    void saveReports();
    void saveWithFileShowsNoDialog();
    void saveSaysWhetherItSaved_data();
    void saveSaysWhetherItSaved();
    void cancelledDialogsChangeNothing();
    void dialogFileNameIsShared();

    void roundTrip_data();
    void roundTrip();
    void lfDocumentStaysLf();
    void encodingIsKept_data();
    void encodingIsKept();
    void fittingCharactersStayShiftJis();
    void utf8Question_data();
    void utf8Question();

    void openFailures_data();
    void openFailures();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void openAtStart_data();
    void openAtStart();
    void openPathAsksFirst();

    void recentListAcrossCommands();

    void charsetUtf8IsSavedAsUtf8();
    void unholdableCharacters_data();
    void unholdableCharacters();
    void reopenAs_data();
    void reopenAs();
    void reopenAsksFirst();
    void reopenFailureChangesNothing();
    void rememberedEncodingIsUsed();
    void longLines_data();
    void longLines();
    void largeTextIsNotColoured_data();
    void largeTextIsNotColoured();
};

// QTest calls this before each test function, and again before each row of a test that has data.
void TestDocumentCommands::init() {
    quorvel::test::failOnConnectionWarnings();
}

// The prompt guards New, Open, a recent entry and the close. Rows: what the user answers.
void TestDocumentCommands::promptPaths_data() {
    QTest::addColumn<int>("command"); // 0 New, 1 Open, 2 recent entry 0, 3 close
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("saveAs"); // save dialog answer; "-" when no save dialog is expected
    QTest::addColumn<QString>("text");   // the modified text
    QTest::addColumn<bool>("goesOn");
    // goesOn and saved differ only in the "No" rows, where the command continues and nothing is
    // written. In the other rows the command goes on exactly when the text was saved.
    QTest::addColumn<bool>("saved");

    const QString modified = QStringLiteral("h1 {\r\n}\r\n");
    const QString wide = QStringLiteral("/* 〜 */\r\n"); // U+301C does not fit Shift_JIS
    const char* names[] = {"New", "Open", "recent", "close"};
    // Four commands with seven rows each make 28 cases. The command number is the one the two
    // switches in promptPaths use.
    for (int command = 0; command < 4; ++command) {
        const QByteArray name = names[command];
        QTest::newRow(name + ": Yes, saved")
            << command << Answers{Platform::Answer::Yes} << "saved.css" << modified << true << true;
        QTest::newRow(name + ": Yes, save dialog cancelled")
            << command << Answers{Platform::Answer::Yes} << "" << modified << false << false;
        // "folder" is a directory that the test creates, so writing to that path fails and one
        // message box is expected.
        QTest::newRow(name + ": Yes, save fails")
            << command << Answers{Platform::Answer::Yes} << "folder" << modified << false << false;
        // The first answer belongs to the save prompt, the second to the question whether UTF-8
        // may be used. Declining the second counts as not saved, so the command must stop as it
        // does after a cancelled dialog.
        QTest::newRow(name + ": Yes, UTF-8 declined")
            << command << Answers{Platform::Answer::Yes, Platform::Answer::No} << "saved.css" << wide << false << false;
        QTest::newRow(name + ": Yes, UTF-8 accepted")
            << command << Answers{Platform::Answer::Yes, Platform::Answer::Yes} << "saved.css" << wide << true << true;
        QTest::newRow(name + ": No") << command << Answers{Platform::Answer::No} << "-" << modified << true << false;
        QTest::newRow(name + ": Cancel") << command << Answers{Platform::Answer::Cancel} << "-" << modified << false
                                         << false;
    }
}

void TestDocumentCommands::promptPaths() {
    QFETCH(int, command);
    QFETCH(Answers, answers);
    QFETCH(QString, saveAs);
    QFETCH(QString, text);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);

    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("folder"));
    writeBytes(f.path("entry.css"), "entry {\r\n}\r\n");
    f.recent.AddRecentFile(f.path("entry.css"));
    // The document is untitled and its saved text is empty, so putting text straight into the
    // window is enough to make it modified.
    f.window.content = text;

    f.platform.answers.assign(answers.begin(), answers.end());
    // An empty string in the queue means that the user cancels the dialog. The "-" rows queue
    // nothing at all, since no save dialog may appear there.
    if (saveAs != QLatin1String("-"))
        f.platform.saveAnswers.push_back(saveAs.isEmpty() ? QString() : f.path(saveAs));
    // Open shows its dialog only after the prompt has let it continue. In the stopped rows nothing
    // is queued, and the count of open dialogs is checked to be 0 further down.
    if (command == 1 && goesOn)
        f.platform.openAnswers.emplace_back(); // the open dialog, cancelled

    bool closes = false;
    switch (command) {
    case 0:
        f.commands.newDocument();
        break;
    case 1:
        f.commands.open();
        break;
    case 2:
        f.commands.openRecent(0);
        break;
    default:
        closes = f.commands.queryClose();
        break;
    }

    QVERIFY(f.scriptUsedUp());
    // The UTF-8 question is recorded under "yesno", so it does not add to this count even in the
    // rows with two answers.
    QCOMPARE(f.platform.count("yesnocancel"), 1);
    QCOMPARE(f.platform.asked.first().text, kPrompt);
    QCOMPARE(f.platform.asked.first().title, QStringLiteral("ファイルの保存"));
    QCOMPARE(QFileInfo::exists(f.path("saved.css")), saved);
    if (saved) {
        // One comparison serves both texts: the plain one is ASCII and has the same bytes in
        // Shift_JIS and UTF-8, and the one with U+301C is saved only after UTF-8 was accepted.
        QCOMPARE(readBytes(f.path("saved.css")), text.toUtf8());
        QVERIFY(f.recent.entries().contains(f.path("saved.css")));
    }
    QCOMPARE(f.platform.count("message"), saveAs == QLatin1String("folder") ? 1 : 0);

    switch (command) {
    case 0:
        QCOMPARE(f.window.content, goesOn ? QString() : text);
        break;
    case 1:
        QCOMPARE(f.platform.count("open"), goesOn ? 1 : 0);
        QCOMPARE(f.window.content, text); // the open dialog was cancelled
        break;
    case 2:
        QCOMPARE(f.window.content, goesOn ? QStringLiteral("entry {\r\n}\r\n") : text);
        break;
    default:
        QCOMPARE(closes, goesOn);
        QCOMPARE(f.window.content, text);
        break;
    }
    // Comparing the content alone would miss a command that replaced the text with an equal one;
    // the counter shows that the text box was not touched.
    if (!goesOn)
        QCOMPARE(f.window.replaced, 0);
}

// Being modified depends on the text, not on whether there was an edit. One character is added and
// taken away again, so the text equals the saved one and neither closing nor New asks.
void TestDocumentCommands::unmodifiedAsksNothing() {
    Fixture f;
    f.openFile("a.css", "p {\r\n}\r\n");
    f.window.content += QLatin1Char('x');
    f.window.content.chop(1);
    QVERIFY(!f.commands.isModified());
    QVERIFY(f.commands.queryClose());
    f.commands.newDocument();
    QVERIFY(f.platform.asked.isEmpty());
    QCOMPARE(f.window.content, QString());
}

// Answering Yes saves the old document, and that puts its path at the front of the recent list.
// Entry 0 is picked.css when the menu is clicked but new.css once the save is done, so the command
// has to fetch the path before it prompts. Looking it up afterwards would reopen the file just
// saved.
void TestDocumentCommands::recentPathIsTakenBeforeThePrompt() {
    Fixture f;
    writeBytes(f.path("picked.css"), "picked {\r\n}\r\n");
    f.recent.AddRecentFile(f.path("other.css"));
    f.recent.AddRecentFile(f.path("picked.css")); // entries: picked, other
    f.window.content = QStringLiteral("modified\r\n");
    f.platform.answers = {Platform::Answer::Yes};
    f.platform.saveAnswers = {f.path("new.css")};

    f.commands.fileMenuClicked(FileCommand::OpenRecent, 0);

    QCOMPARE(readBytes(f.path("new.css")), QByteArray("modified\r\n"));
    QCOMPARE(f.window.content, QStringLiteral("picked {\r\n}\r\n"));
    QCOMPARE(f.commands.FileName(), f.path("picked.css"));
    // The list went from picked, other to new, picked, other by the save, and to picked, new,
    // other by the open. Opening moves an existing entry to the front instead of adding it twice.
    // The fourth place is unused and reads as an empty string.
    QCOMPARE(f.recent.entries(), (QStringList{f.path("picked.css"), f.path("new.css"), f.path("other.css"), ""}));
}

// Yes at the prompt goes through the save dialog even for a document that has a file. This differs
// from save(), which writes straight to the known file, as saveWithFileShowsNoDialog checks.
void TestDocumentCommands::yesShowsTheSaveDialogAlsoWithAFile() {
    Fixture f;
    f.openFile("a.css", "a\r\n");
    f.window.content = QStringLiteral("b\r\n");
    f.platform.answers = {Platform::Answer::Yes};
    f.platform.saveAnswers = {f.path("a.css")};
    QVERIFY(f.commands.ConfirmUnsavedChanges());
    QCOMPARE(f.platform.count("save"), 1);
    QCOMPARE(f.platform.asked.last().text, f.path("a.css")); // opens with the dialog's file name filled in
    QCOMPARE(readBytes(f.path("a.css")), QByteArray("b\r\n"));
}

void TestDocumentCommands::everyItemSetsTheFilter_data() {
    QTest::addColumn<FileCommand>("command");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("save");
    QTest::addColumn<int>("closes");

    // A list with one empty string is one cancelled dialog; an empty list means that no dialog may
    // open. Save is expected to show the save dialog because the document in this test has no
    // file.
    const QStringList cancelled{""};
    QTest::newRow("none (a separator)") << FileCommand::None << QStringList{} << QStringList{} << 0;
    QTest::newRow("New") << FileCommand::New << QStringList{} << QStringList{} << 0;
    QTest::newRow("Open") << FileCommand::Open << cancelled << QStringList{} << 0;
    QTest::newRow("Save As") << FileCommand::SaveAs << QStringList{} << cancelled << 0;
    QTest::newRow("Save") << FileCommand::Save << QStringList{} << cancelled << 0;
    QTest::newRow("recent entry") << FileCommand::OpenRecent << QStringList{} << QStringList{} << 0;
    QTest::newRow("Exit") << FileCommand::Exit << QStringList{} << QStringList{} << 1;
}

void TestDocumentCommands::everyItemSetsTheFilter() {
    QFETCH(FileCommand, command);
    QFETCH(QStringList, open);
    QFETCH(QStringList, save);
    QFETCH(int, closes);

    Fixture f;
    // Starting from a foreign filter makes the change visible. Each menu item must put the style
    // sheet filter back, even the ones that show no dialog, because the dialog object is shared
    // and keeps whatever filter it was last given.
    f.dialog.setFilter(QStringLiteral("Other|*.txt"));
    f.platform.openAnswers.assign(open.begin(), open.end());
    f.platform.saveAnswers.assign(save.begin(), save.end());

    f.commands.fileMenuClicked(command);

    const QList<quorvel::FileFilter> filters = f.dialog.filters();
    QCOMPARE(filters.size(), 2);
    QCOMPARE(filters[0].label, QStringLiteral("スタイルシート(*.css)"));
    QCOMPARE(filters[0].pattern, QStringLiteral("*.css"));
    QCOMPARE(filters[1].label, QStringLiteral("全てのファイル(*.*)"));
    // The label shows *.* but the pattern is a single star, which also matches names without a
    // dot.
    QCOMPARE(filters[1].pattern, QStringLiteral("*"));
    QVERIFY(f.scriptUsedUp());
    QCOMPARE(f.window.closeRequested, closes);
}

void TestDocumentCommands::newResetsTheDocument() {
    Fixture f;
    // The accented letter makes this file open as UTF-8 and the bare \n makes it an LF document.
    // Both differ from the values of a new document, so the checks for Cp932 and CrLf below prove
    // a reset.
    writeBytes(f.path("u.css"), "/* é */\n");
    f.dialog.setFileName(f.path("u.css"));
    QVERIFY(f.commands.OpenStyleSheet());
    // Drops the report of the open, so that the later comparison sees nothing but what New says.
    f.platform.statusTexts.clear();

    f.commands.newDocument();

    QCOMPARE(f.window.content, QString());
    QCOMPARE(f.window.caption, QStringLiteral("Quorvel 2"));
    QCOMPARE(f.platform.statusTexts, QStringList{QStringLiteral("新規作成しました。")});
    QCOMPARE(f.commands.FileName(), QString());
    QCOMPARE(f.commands.SavedText(), QString());
    QCOMPARE(f.commands.encoding(), Encoding::Cp932);
    QCOMPARE(f.commands.lineStyle(), LineStyle::CrLf);
    QCOMPARE(f.dialog.fileName(), f.path("u.css")); // New leaves the dialog's file name
    QCOMPARE(f.recent.entry(0), f.path("u.css"));
}

void TestDocumentCommands::openReports() {
    Fixture f;
    f.platform.openAnswers = {f.path("a.css")};
    writeBytes(f.path("a.css"), "a\r\n");
    f.commands.open();

    const QString path = f.path("a.css");
    QCOMPARE(f.window.caption, QStringLiteral("Quorvel 2 - [") + path + "]");
    QCOMPARE(f.platform.status(), QStringLiteral("読み込みました。\u3000[") + path + "]");
    // documentOpened is called once for an open. saveReports expects 0 calls after a save,
    // although caption, status and recent list are updated in both cases.
    QCOMPARE(f.window.opened, 1);
    QCOMPARE(f.recent.entry(0), path);
    QCOMPARE(f.commands.SavedText(), QStringLiteral("a\r\n"));
    QVERIFY(!f.commands.isModified());
}

void TestDocumentCommands::saveReports() {
    Fixture f;
    f.window.content = QStringLiteral("a\r\n");
    f.platform.saveAnswers = {f.path("a.css")};
    f.commands.saveAs();

    const QString path = f.path("a.css");
    QCOMPARE(f.window.caption, QStringLiteral("Quorvel 2 - [") + path + "]");
    QCOMPARE(f.platform.status(), QStringLiteral("保存しました。\u3000[") + path + "]");
    QCOMPARE(f.window.opened, 0);
    QCOMPARE(f.recent.entry(0), path);
    QCOMPARE(f.commands.FileName(), path);
    // After a save the written text becomes the saved text, so the document no longer counts as
    // modified.
    QVERIFY(!f.commands.isModified());
}

void TestDocumentCommands::saveWithFileShowsNoDialog() {
    Fixture f;
    f.openFile("a.css", "a\r\n");
    // With the old file gone, finding the new bytes there later proves that save() wrote them.
    QVERIFY(QFile::remove(f.path("a.css")));
    // The dialog now names a different file. save() must go by the document's own path and also
    // set the dialog's file name back to it, which is checked after the call.
    f.dialog.setFileName(f.path("elsewhere.css"));
    f.window.content = QStringLiteral("b\r\n");

    f.commands.save();

    QCOMPARE(f.platform.count("save"), 0);
    QCOMPARE(readBytes(f.path("a.css")), QByteArray("b\r\n"));
    QCOMPARE(f.dialog.fileName(), f.path("a.css"));

    // Without a file of its own the document has no path to write to, so save() falls back to the
    // save dialog and behaves like Save As.
    Fixture g;
    g.window.content = QStringLiteral("c\r\n");
    g.platform.saveAnswers = {g.path("c.css")};
    g.commands.save();
    QCOMPARE(g.platform.count("save"), 1);
    QCOMPARE(readBytes(g.path("c.css")), QByteArray("c\r\n"));
}

void TestDocumentCommands::cancelledDialogsChangeNothing() {
    Fixture f;
    f.openFile("a.css", "a\r\n");
    f.window.content = QStringLiteral("edited\r\n");
    const QString caption = f.window.caption;
    const QStringList status = f.platform.statusTexts;
    // The answers are used in the order of the two calls: Save As is cancelled in its dialog, then
    // Open asks about the changes, gets No, and is cancelled in its own dialog. The No gives leave
    // to drop the edits, but they must survive because no other document was opened.
    f.platform.saveAnswers = {QString()};
    f.platform.answers = {Platform::Answer::No};
    f.platform.openAnswers = {QString()};

    f.commands.saveAs();
    f.commands.open();

    QCOMPARE(f.window.content, QStringLiteral("edited\r\n"));
    QVERIFY(f.commands.isModified());
    QCOMPARE(f.commands.FileName(), f.path("a.css"));
    QCOMPARE(f.window.caption, caption);
    QCOMPARE(f.platform.statusTexts, status);
    QCOMPARE(readBytes(f.path("a.css")), QByteArray("a\r\n"));
}

// New clears the document's file name but not the dialog's, so the next save dialog still suggests
// the file used last.
void TestDocumentCommands::dialogFileNameIsShared() {
    Fixture f;
    f.openFile("a.css", "a\r\n");
    f.commands.newDocument();
    f.platform.saveAnswers = {QString()};
    f.commands.saveAs();
    QCOMPARE(f.platform.asked.last().kind, QStringLiteral("save"));
    QCOMPARE(f.platform.asked.last().text, f.path("a.css"));
}

// Saving and opening again gives the text back; the file gets one line end only where the text has none.
void TestDocumentCommands::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reopened");

    QTest::newRow("ends with a line break") << "a {\r\n}\r\n" << QByteArray("a {\r\n}\r\n") << "a {\r\n}\r\n";
    QTest::newRow("ends with an empty line") << "a\r\n\r\n" << QByteArray("a\r\n\r\n") << "a\r\n\r\n";
    QTest::newRow("no final line break") << "a {\r\n}" << QByteArray("a {\r\n}\r\n") << "a {\r\n}\r\n";
    // An empty text does not end with a line break either, so the file gets one and opens again as
    // a single empty line. From then on it is stable.
    QTest::newRow("empty") << "" << QByteArray("\r\n") << "\r\n";
    QTest::newRow("Japanese") << "/* 見出し */\r\n"
                              << QByteArray("/* \x8C\xA9\x8F\x6F\x82\xB5 */\r\n") << "/* 見出し */\r\n";
}

void TestDocumentCommands::roundTrip() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reopened);

    Fixture f;
    f.window.content = text;
    f.dialog.setFileName(f.path("a.css"));
    // SaveStyleSheet writes to the dialog's file name without showing the dialog. OpenStyleSheet
    // below reads that same name, so the file just written is the one that comes back.
    QVERIFY(f.commands.SaveStyleSheet());
    QCOMPARE(readBytes(f.path("a.css")), bytes);

    QVERIFY(f.commands.OpenStyleSheet());
    QCOMPARE(f.window.content, reopened);
    QVERIFY(f.commands.SaveStyleSheet());
    QCOMPARE(readBytes(f.path("a.css")), bytes); // a second round adds nothing
}

void TestDocumentCommands::lfDocumentStaysLf() {
    Fixture f;
    f.openFile("lf.css", "a {\n}\n");
    // The text box holds CRLF whatever the file uses. The file's own style is kept separately in
    // lineStyle() and applied again when saving, so this conversion must not make the document
    // count as modified.
    QCOMPARE(f.window.content, QStringLiteral("a {\r\n}\r\n"));
    QCOMPARE(f.commands.lineStyle(), LineStyle::Lf);
    QVERIFY(!f.commands.isModified());

    f.window.content += QStringLiteral("b {\r\n}");
    f.commands.save();
    QCOMPARE(readBytes(f.path("lf.css")), QByteArray("a {\n}\nb {\n}\n"));

    // One CRLF beside a bare \n is enough here to make the document CRLF. Saving then writes both
    // line ends as CRLF, so a mixed file does not keep its mixture.
    f.openFile("mixed.css", "a\nb\r\n");
    QCOMPARE(f.commands.lineStyle(), LineStyle::CrLf);
    f.commands.save();
    QCOMPARE(readBytes(f.path("mixed.css")), QByteArray("a\r\nb\r\n"));
}

// Three byte forms of the same text, so that one expected content serves each row and only the
// encoding tells them apart.
void TestDocumentCommands::encodingIsKept_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");

    QTest::newRow("Shift_JIS") << QByteArray("/* \x8C\xA9 */\r\n") << Encoding::Cp932;
    QTest::newRow("UTF-8") << QByteArray("/* \xE8\xA6\x8B */\r\n") << Encoding::Utf8;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF/* \xE8\xA6\x8B */\r\n") << Encoding::Utf8Bom;
}

void TestDocumentCommands::encodingIsKept() {
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);

    Fixture f;
    f.openFile("a.css", bytes);
    // The byte order mark is not part of the text. It lives on in the encoding value alone, and
    // Save As has to write it again for the bytes to match.
    QCOMPARE(f.window.content, QStringLiteral("/* 見 */\r\n"));
    QCOMPARE(f.commands.encoding(), encoding);

    f.platform.saveAnswers = {f.path("b.css")};
    f.commands.saveAs();
    QCOMPARE(readBytes(f.path("b.css")), bytes);
    QCOMPARE(f.commands.encoding(), encoding);
    QCOMPARE(f.platform.count("yesno"), 0);
}

// These are the code points that code page 932 itself uses for its double-byte forms, for example
// U+FF5E for 81 60. Several of their near twins, such as U+301C for the same wave, appear in
// utf8Question_data and do not fit.
void TestDocumentCommands::fittingCharactersStayShiftJis() {
    Fixture f;
    f.window.content = QStringLiteral("/* ～∥－￢① */\r\n");
    f.dialog.setFileName(f.path("a.css"));
    QVERIFY(f.commands.SaveStyleSheet());
    QCOMPARE(f.platform.count("yesno"), 0);
    QCOMPARE(readBytes(f.path("a.css")), QByteArray("/* \x81\x60\x81\x61\x81\x7C\x81\xCA\x87\x40 */\r\n"));
}

void TestDocumentCommands::utf8Question_data() {
    QTest::addColumn<QString>("character");
    QTest::newRow("U+301C") << QStringLiteral("\u301C");
    QTest::newRow("U+2016") << QStringLiteral("\u2016");
    QTest::newRow("U+2212") << QStringLiteral("\u2212");
    QTest::newRow("U+00AC") << QStringLiteral("\u00AC");
    // The yen sign must raise the question too. It must not be turned silently into byte 5C, which
    // code page 932 reads back as a backslash.
    QTest::newRow("U+00A5") << QStringLiteral("\u00A5");
    QTest::newRow("U+00A0") << QStringLiteral("\u00A0");
    QTest::newRow("e acute") << QStringLiteral("\u00E9");
}

void TestDocumentCommands::utf8Question() {
    QFETCH(QString, character);
    const QString text = QStringLiteral("/* 見") + character + QStringLiteral(" */\r\n");

    Fixture f;
    f.window.content = text;
    f.dialog.setFileName(f.path("a.css"));
    // Declining must leave no trace: no file, no file name, no status text, and the encoding still
    // Cp932. The same fixture is then used again for the accepted case, which therefore starts
    // from a clean document.
    f.platform.answers = {Platform::Answer::No};
    QVERIFY(!f.commands.SaveStyleSheet());
    QCOMPARE(f.platform.asked.last().text, kUtf8Question);
    QCOMPARE(f.platform.asked.last().title, QStringLiteral("ファイルの保存"));
    QVERIFY(!QFileInfo::exists(f.path("a.css")));
    QCOMPARE(f.commands.FileName(), QString());
    QCOMPARE(f.commands.encoding(), Encoding::Cp932);
    QVERIFY(f.platform.statusTexts.isEmpty());

    f.platform.answers = {Platform::Answer::Yes};
    QVERIFY(f.commands.SaveStyleSheet());
    QCOMPARE(readBytes(f.path("a.css")), text.toUtf8());
    // Accepting changes the document's encoding and not just this one file. That is why the third
    // save asks nothing and the total stays at two questions.
    QCOMPARE(f.commands.encoding(), Encoding::Utf8);

    QVERIFY(f.commands.SaveStyleSheet()); // UTF-8 from now on: no more question
    QCOMPARE(f.platform.count("yesno"), 2);
    QVERIFY(f.commands.OpenStyleSheet());
    QCOMPARE(f.window.content, text);
}

void TestDocumentCommands::openFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << "gone.css"
                                  << "「%1」を開けません。\r\nファイルが見つかりません。";
    QTest::newRow("a folder") << "folder"
                              << "「%1」を開けません。\r\nフォルダーです。";
    QTest::newRow("neither encoding") << "binary.css"
                                      << "「%1」は Shift_JIS でも UTF-8 でもないため開けません。";
    QTest::newRow("FIFO") << "fifo.css"
                          << "「%1」は通常のファイルではありません。";
    QTest::newRow("link to a device") << "null.css"
                                      << "「%1」は通常のファイルではありません。";
    // The file is one byte over the limit, 67,108,865 bytes. Divided by 1,048,576 and shown with
    // one decimal this still reads 64.0, so the message names the same figure as the limit.
    QTest::newRow("over 64 MiB") << "huge.css"
                                 << "「%1」は 64.0 MiB あり、大きすぎるため開けません（64 MiB まで）。";
}

void TestDocumentCommands::openFailures() {
    QFETCH(QString, name);
    QFETCH(QString, message);

    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("folder"));
    // FF and FE never occur in UTF-8, so these bytes cannot be read that way.
    writeBytes(f.path("binary.css"), "\x85\x40\xFF\xFE");
    makeSpecialFiles(f);
    f.openFile("a.css", "a\r\n");
    f.window.content = QStringLiteral("edited\r\n");
    // The path goes into the list before the call so that openRecent(0) picks it. A failed open
    // must keep the entry where it is, which the comparison with the copy taken next checks.
    f.recent.AddRecentFile(f.path(name));
    const QStringList recent = f.recent.entries();
    const QString caption = f.window.caption;
    const QStringList status = f.platform.statusTexts;
    // The edited text makes openRecent prompt first. After the No the file turns out to be
    // unreadable, and the edits must still be there: the text may be replaced only once the new
    // file has been read.
    f.platform.answers = {Platform::Answer::No};

    f.commands.openRecent(0);

    QCOMPARE(f.platform.asked.last().kind, QStringLiteral("message"));
    QCOMPARE(f.platform.asked.last().text, message.arg(f.path(name)));
    QCOMPARE(f.platform.asked.last().title, QStringLiteral("Quorvel 2"));
    QCOMPARE(f.window.content, QStringLiteral("edited\r\n"));
    QCOMPARE(f.commands.FileName(), f.path("a.css"));
    QCOMPARE(f.commands.SavedText(), QStringLiteral("a\r\n"));
    QCOMPARE(f.window.caption, caption);
    QCOMPARE(f.platform.statusTexts, status);
    QCOMPARE(f.recent.entries(), recent);
    QCOMPARE(f.window.opened, 1); // only the first open
}

void TestDocumentCommands::openAtStart_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("status"); // "" when the file opens

    QTest::newRow("a style sheet") << "a.css"
                                   << "";
    // These texts match the ones in openFailures_data, except that an ideographic space takes the
    // place of the line break, since the status bar shows one line.
    QTest::newRow("missing file") << "gone.css"
                                  << "「%1」を開けません。　ファイルが見つかりません。";
    QTest::newRow("a folder") << "folder"
                              << "「%1」を開けません。　フォルダーです。";
    QTest::newRow("neither encoding") << "binary.css"
                                      << "「%1」は Shift_JIS でも UTF-8 でもないため開けません。";
    QTest::newRow("over 64 MiB") << "huge.css"
                                 << "「%1」は 64.0 MiB あり、大きすぎるため開けません（64 MiB まで）。";
}

// The file named on the command line: no prompt, and a failure goes to the status bar, not a message box.
void TestDocumentCommands::openAtStart() {
    QFETCH(QString, name);
    QFETCH(QString, status);

    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("folder"));
    writeBytes(f.path("binary.css"), "\x85\x40\xFF\xFE");
    writeBytes(f.path("a.css"), "body { color : red; }\r\n");
    makeSpecialFiles(f);

    const bool opened = f.commands.openAtStart(f.path(name));

    // Nothing may be asked on this path, neither the save prompt nor a message box, whatever
    // becomes of the file.
    QCOMPARE(f.platform.asked.size(), 0);
    QCOMPARE(opened, status.isEmpty());
    if (status.isEmpty()) {
        QCOMPARE(f.window.content, QStringLiteral("body { color : red; }\r\n"));
        QCOMPARE(f.commands.FileName(), f.path(name));
        QCOMPARE(f.window.caption, QStringLiteral("Quorvel 2 - [%1]").arg(f.path(name)));
        QCOMPARE(f.platform.status(), QStringLiteral("読み込みました。　[%1]").arg(f.path(name)));
        QCOMPARE(f.recent.entry(0), f.path(name));
        QCOMPARE(f.window.opened, 1);
    } else {
        QCOMPARE(f.platform.status(), status.arg(f.path(name)));
        QCOMPARE(f.window.replaced, 0);
        QCOMPARE(f.commands.FileName(), QString());
        QCOMPARE(f.window.caption, QStringLiteral("Quorvel 2"));
        // A path that could not be opened at the start is not added to the recent list.
        QCOMPARE(f.recent.entry(0), QString());
        QCOMPARE(f.window.opened, 0);
    }
}

// The same call is made twice with different answers. Cancel returns false and keeps both the
// edited text and the file name; No drops the edits and opens the file. The prompt itself is the
// same one that the menu commands show.
void TestDocumentCommands::openPathAsksFirst() {
    Fixture f;
    f.openFile("a.css", "a\r\n");
    writeBytes(f.path("b.css"), "b\r\n");
    f.window.content = QStringLiteral("edited\r\n");

    f.platform.answers = {Platform::Answer::Cancel};
    QVERIFY(!f.commands.openPath(f.path("b.css")));
    QCOMPARE(f.window.content, QStringLiteral("edited\r\n"));
    QCOMPARE(f.commands.FileName(), f.path("a.css"));

    f.platform.answers = {Platform::Answer::No};
    QVERIFY(f.commands.openPath(f.path("b.css")));
    QCOMPARE(f.window.content, QStringLiteral("b\r\n"));
    QCOMPARE(f.commands.FileName(), f.path("b.css"));
    QCOMPARE(f.platform.asked.first().text, kPrompt);
    QVERIFY(f.scriptUsedUp());
}

void TestDocumentCommands::failedSaveChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // a.css is a regular file, so it cannot hold b.css. The system reports this differently from a
    // missing folder, but the user gets the same "not found" text in both rows.
    QTest::newRow("parent is a file") << "a.css/b.css"
                                      << "「%1」に保存できません。\r\nファイルが見つかりません。";
    QTest::newRow("missing folder") << "nowhere/b.css"
                                    << "「%1」に保存できません。\r\nファイルが見つかりません。";
    QTest::newRow("a folder") << "folder"
                              << "「%1」に保存できません。\r\nフォルダーです。";
    QTest::newRow("FIFO") << "fifo.css"
                          << "「%1」は通常のファイルではありません。";
    QTest::newRow("link to a device") << "null.css"
                                      << "「%1」は通常のファイルではありません。";
}

void TestDocumentCommands::failedSaveChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QString, message);

    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("folder"));
    makeSpecialFiles(f);
    f.openFile("a.css", "old\r\n");
    f.window.content = QStringLiteral("new\r\n");
    const QStringList recent = f.recent.entries();
    const QString caption = f.window.caption;
    const QStringList status = f.platform.statusTexts;
    f.platform.saveAnswers = {f.path(name)};

    f.commands.saveAs();

    QCOMPARE(f.platform.asked.last().text, message.arg(f.path(name)));
    QCOMPARE(f.platform.asked.last().title, QStringLiteral("Quorvel 2"));
    QCOMPARE(readBytes(f.path("a.css")), QByteArray("old\r\n"));
    // A save that writes a new file and moves it over the target would turn the FIFO into a
    // regular file and the link into a plain copy. These two checks show that both are still what
    // they were.
    QVERIFY(!QFileInfo(f.path("fifo.css")).isFile());
    QVERIFY(QFileInfo(f.path("null.css")).isSymLink());
    QCOMPARE(f.commands.FileName(), f.path("a.css"));
    QCOMPARE(f.commands.SavedText(), QStringLiteral("old\r\n"));
    // The window still holds the new text while the saved text is the old one, so a later close
    // will prompt again.
    QVERIFY(f.commands.isModified());
    QCOMPARE(f.window.caption, caption);
    QCOMPARE(f.platform.statusTexts, status);
    QCOMPARE(f.recent.entries(), recent);
}

// Open A, save as B, open A again: A and B lead the list, and Recent.dat holds them in the five-line form.
void TestDocumentCommands::saveSaysWhetherItSaved_data() {
    QTest::addColumn<bool>("asNew");     // Save As rather than Save
    QTest::addColumn<bool>("hasFile");   // the document was opened from a file
    QTest::addColumn<QString>("chosen"); // the save dialog's answer, "" for cancelled
    QTest::addColumn<QString>("text");   // the text box's text
    QTest::addColumn<bool>("saved");

    const QString plain = QStringLiteral("a\r\n");
    const QString outsideCp932 = QStringLiteral("✓\r\n"); // UTF-8 is declined
    QTest::newRow("Save As, written") << true << false << "new.css" << plain << true;
    QTest::newRow("Save As, cancelled") << true << true << "" << plain << false;
    QTest::newRow("Save As, folder missing") << true << false << "missing/new.css" << plain << false;
    QTest::newRow("Save, untitled, written") << false << false << "new.css" << plain << true;
    QTest::newRow("Save, untitled, cancelled") << false << false << "" << plain << false;
    // The chosen name is unused here, because a document with a file saves without a dialog.
    QTest::newRow("Save, with a file") << false << true << "" << plain << true;
    QTest::newRow("Save, UTF-8 declined") << false << true << "" << outsideCp932 << false;
}

void TestDocumentCommands::saveSaysWhetherItSaved() {
    QFETCH(bool, asNew);
    QFETCH(bool, hasFile);
    QFETCH(QString, chosen);
    QFETCH(QString, text);
    QFETCH(bool, saved);

    Fixture f;
    if (hasFile)
        f.openFile("old.css", "old\r\n");
    f.window.content = text;
    if (asNew || !hasFile)
        f.platform.saveAnswers = {chosen.isEmpty() ? QString() : f.path(chosen)};
    // Queued for each row but needed only where the text does not fit Shift_JIS. The other rows
    // leave it unused, so this test does not check that the script is used up.
    f.platform.answers = {Platform::Answer::No};

    QCOMPARE(asNew ? f.commands.saveAs() : f.commands.save(), saved);
    // Saved and modified are exact opposites here because each row's text differs from what was
    // saved before, which is either "old" or nothing.
    QCOMPARE(f.commands.isModified(), !saved);
}

void TestDocumentCommands::recentListAcrossCommands() {
    Fixture f;
    QVERIFY(f.recent.read());
    writeBytes(f.path("A.css"), "a\r\n");
    f.platform.openAnswers = {f.path("A.css"), f.path("A.css")};
    f.platform.saveAnswers = {f.path("B.css")};

    // The list becomes A, then B and A after Save As, then A and B after the second open. The text
    // is unchanged throughout, so no prompt comes between the commands.
    f.commands.fileMenuClicked(FileCommand::Open);
    f.commands.fileMenuClicked(FileCommand::SaveAs);
    f.commands.fileMenuClicked(FileCommand::Open);
    QVERIFY(f.recent.write());

    QVERIFY(f.scriptUsedUp());
    // Paths are stored in the form the file system uses for names, so the expected bytes are built
    // the same way and not with toUtf8().
    const QByteArray a = QFile::encodeName(f.path("A.css"));
    const QByteArray b = QFile::encodeName(f.path("B.css"));
    // Each of the five lines ends with CRLF, also the three without a path.
    QCOMPARE(readBytes(f.path("Recent.dat")), a + "\r\n" + b + "\r\n\r\n\r\n\r\n");
}

void TestDocumentCommands::charsetUtf8IsSavedAsUtf8() {
    Fixture f;
    f.openFile("a.css", "@charset \"UTF-8\";\r\np { }\r\n");
    QCOMPARE(f.commands.encoding(), Encoding::Utf8);

    Fixture g; // an ASCII file that says nothing is code page 932 until its rule says otherwise
    g.openFile("b.css", "p { }\r\n");
    QCOMPARE(g.commands.encoding(), Encoding::Cp932);
    // These characters would fit Shift_JIS, so nothing forces UTF-8 except the @charset rule typed
    // into the text. Saving follows the rule without asking, which keeps the file's bytes in line
    // with what it says about itself.
    g.window.content = QStringLiteral("@charset \"UTF-8\";\r\n/* 見出し */\r\n");
    QVERIFY(g.commands.save());
    QCOMPARE(readBytes(g.path("b.css")), QStringLiteral("@charset \"UTF-8\";\r\n/* 見出し */\r\n").toUtf8());
    QCOMPARE(g.commands.encoding(), Encoding::Utf8);
    QCOMPARE(g.platform.count("yesno"), 0);
}

void TestDocumentCommands::unholdableCharacters_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstLine");
    // The line is counted from 1. In the first row one line break comes before the first such
    // character, which gives 2.
    QTest::addColumn<QString>("escaped");

    QTest::newRow("U+2028 and U+2029 on line 2")
        << QByteArray("a {\r\n  content : \"\xE2\x80\xA8\xE2\x80\xA9\";\r\n}\r\n") << 2 << 2
        << QStringLiteral("a {\r\n  content : \"\\2028 \\2029 \";\r\n}\r\n");
    // In CSS a space after a hexadecimal escape ends it and belongs to it, so that a following
    // digit or letter from A to F is not read as part of the number. That is why two spaces stand
    // before the closing mark here: one ends the second escape, the other was in the file.
    QTest::newRow("U+FDD0 and U+FDD1 on line 1")
        << QByteArray("/* \xEF\xB7\x90\xEF\xB7\x91 */\r\n") << 2 << 1 << QStringLiteral("/* \\FDD0 \\FDD1  */\r\n");
}

void TestDocumentCommands::unholdableCharacters() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(int, firstLine);
    QFETCH(QString, escaped);

    Fixture f;
    f.openFile("a.css", "old\r\n");
    writeBytes(f.path("odd.css"), bytes);

    f.dialog.setFileName(f.path("odd.css"));
    f.platform.answers = {Platform::Answer::No};
    // Declining ends the open before anything changes, so the old text, file name and unmodified
    // state stay. The dialog's file name still points to odd.css, and the second call below relies
    // on that.
    QVERIFY(!f.commands.OpenStyleSheet());
    QCOMPARE(f.platform.asked.last().kind, QStringLiteral("yesno"));
    QCOMPARE(f.platform.asked.last().text,
             QStringLiteral("「%1」には、テキストボックスでそのままでは扱えない文字が %2 個あります（最初は %3 "
                            "行目）。CSS のエスケープ（\\2028 など）に置き換えて開きますか？")
                 .arg(f.path("odd.css"))
                 .arg(count)
                 .arg(firstLine));
    QCOMPARE(f.platform.asked.last().title, QStringLiteral("ファイルを開く"));
    QCOMPARE(f.window.content, QStringLiteral("old\r\n"));
    QCOMPARE(f.commands.FileName(), f.path("a.css"));
    QVERIFY(!f.commands.isModified());

    f.platform.answers = {Platform::Answer::Yes};
    QVERIFY(f.commands.OpenStyleSheet());
    QCOMPARE(f.window.content, escaped);
    QCOMPARE(f.commands.FileName(), f.path("odd.css"));
    QVERIFY(f.commands.isModified()); // the text is not what the file holds
    QVERIFY(f.commands.save());
    // The escapes are ASCII, so after saving the file no longer holds the characters that raised
    // the question and the text box matches it.
    QCOMPARE(readBytes(f.path("odd.css")), escaped.toUtf8());
}

void TestDocumentCommands::reopenAs_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("opened");
    QTest::addColumn<FileCommand>("command");
    QTest::addColumn<Encoding>("reopened");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");

    // ﾃｽ in code page 932 is C3 BD, which is also valid UTF-8 ("ý").
    QTest::newRow("Shift_JIS that looked like UTF-8")
        << QByteArray("/* \xC3\xBD */\r\n") << Encoding::Utf8 << FileCommand::ReopenShiftJis << Encoding::Cp932
        << QStringLiteral("/* ﾃｽ */\r\n") << QStringLiteral("Shift_JIS で開き直しました。");
    // ASCII bytes read the same either way, so only the encoding value changes. It matters for the
    // next save, when characters outside Shift_JIS may have been added.
    QTest::newRow("UTF-8 of ASCII") << QByteArray("p { }\r\n") << Encoding::Cp932 << FileCommand::ReopenUtf8
                                    << Encoding::Utf8 << QStringLiteral("p { }\r\n")
                                    << QStringLiteral("UTF-8 で開き直しました。");
}

void TestDocumentCommands::reopenAs() {
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, opened);
    QFETCH(FileCommand, command);
    QFETCH(Encoding, reopened);
    QFETCH(QString, text);
    QFETCH(QString, status);

    Fixture f;
    f.openFile("a.css", bytes);
    QCOMPARE(f.commands.encoding(), opened);
    f.commands.fileMenuClicked(command);
    QCOMPARE(f.commands.encoding(), reopened);
    QCOMPARE(f.window.content, text);
    QVERIFY(!f.commands.isModified());
    QCOMPARE(f.platform.statusTexts.last(), status + QStringLiteral("　[") + f.path("a.css") + QLatin1Char(']'));
    // The choice is kept by path so that the next open of this file uses it instead of working the
    // encoding out again.
    QCOMPARE(f.window.remembered.value(f.path("a.css")), reopened);

    f.commands.save();
    // Writing the reopened text in its new encoding gives back the original bytes, so reopening in
    // the right encoding loses nothing.
    QCOMPARE(readBytes(f.path("a.css")), bytes);
}

void TestDocumentCommands::reopenAsksFirst() {
    Fixture f;
    f.openFile("a.css", "/* \xC3\xBD */\r\n");
    f.window.content = QStringLiteral("edited\r\n");
    f.platform.answers = {Platform::Answer::Cancel};
    f.commands.reopenAs(Encoding::Cp932);
    QCOMPARE(f.platform.asked.last().text, kPrompt);
    QCOMPARE(f.window.content, QStringLiteral("edited\r\n"));
    QCOMPARE(f.commands.encoding(), Encoding::Utf8);
    // A reopen that was cancelled must not be remembered, or the next open would use an encoding
    // that was never applied.
    QVERIFY(f.window.remembered.isEmpty());

    Fixture none; // a document without a file has nothing to reopen
    none.commands.reopenAs(Encoding::Cp932);
    QVERIFY(none.platform.asked.isEmpty());
    QCOMPARE(none.platform.statusTexts, QStringList{QStringLiteral("開き直すファイルがありません。")});
}

void TestDocumentCommands::reopenFailureChangesNothing() {
    Fixture f;
    f.openFile("a.css", "/* \x8C\xA9 */\r\n");
    // 8C can only continue a character in UTF-8, never start one, so reading the file as UTF-8 has
    // to fail. The document isn't modified, so the single question recorded is the failure
    // message.
    f.commands.reopenAs(Encoding::Utf8);
    QCOMPARE(f.platform.asked.last().text,
             QStringLiteral("「%1」は UTF-8 として読めないため開き直せません。").arg(f.path("a.css")));
    QCOMPARE(f.window.content, QStringLiteral("/* 見 */\r\n"));
    QCOMPARE(f.commands.encoding(), Encoding::Cp932);
    QVERIFY(f.window.remembered.isEmpty());
}

void TestDocumentCommands::rememberedEncodingIsUsed() {
    Fixture f;
    writeBytes(f.path("a.css"), "/* \xC3\xBD */\r\n");
    // Without this entry the same bytes open as UTF-8, as the first row of reopenAs_data shows. A
    // remembered encoding therefore comes before detection.
    f.window.remembered.insert(f.path("a.css"), Encoding::Cp932);
    f.dialog.setFileName(f.path("a.css"));
    QVERIFY(f.commands.OpenStyleSheet());
    QCOMPARE(f.window.content, QStringLiteral("/* ﾃｽ */\r\n"));
    QCOMPARE(f.commands.encoding(), Encoding::Cp932);
}

// A minified sheet on one line of over 20,000 characters.
QByteArray minified() {
    // The text has no line break and is ASCII, so its byte count is also the length of its longest
    // line, the number that the question in longLines names. The loop stops with the first rule
    // that takes it past 20,000.
    QByteArray sheet;
    for (int i = 0; sheet.size() <= 20000; ++i)
        sheet += ".c" + QByteArray::number(i) + "{color:red;margin:0 auto}";
    return sheet;
}

void TestDocumentCommands::longLines_data() {
    QTest::addColumn<Platform::Answer>("answer");
    QTest::newRow("Yes formats") << Platform::Answer::Yes;
    QTest::newRow("No opens read-only") << Platform::Answer::No;
}

void TestDocumentCommands::longLines() {
    QFETCH(Platform::Answer, answer);
    const QByteArray sheet = minified();

    Fixture f;
    writeBytes(f.path("min.css"), sheet);
    f.dialog.setFileName(f.path("min.css"));
    f.platform.answers = {answer};
    QVERIFY(f.commands.OpenStyleSheet());
    QCOMPARE(
        f.platform.asked.last().text,
        QStringLiteral("とても長い行があります（最長 %1 文字）。読みやすく整形して開きますか？").arg(sheet.size()));
    QCOMPARE(f.platform.asked.last().title, QStringLiteral("ファイルを開く"));
    QCOMPARE(f.commands.FileName(), f.path("min.css"));

    if (answer == Platform::Answer::Yes) {
        // Formatting adds line breaks and indentation but no semicolon after the last declaration,
        // since the sheet has none there.
        QVERIFY(f.window.content.startsWith(QStringLiteral(".c0{\r\n  color:red;\r\n  margin:0 auto\r\n}\r\n.c1{")));
        // With line breaks and spaces removed on both sides the texts must be equal, which shows
        // that formatting touched white space and nothing else.
        QCOMPARE(QString(f.window.content).remove(QRegularExpression(QStringLiteral("[\r\n ]"))),
                 QString::fromLatin1(sheet + "\r\n").remove(QRegularExpression(QStringLiteral("[\r\n ]"))));
        // The formatted text differs from the file, so closing will ask. The document stays
        // writable, because its lines are short now.
        QVERIFY(f.commands.isModified());
        QVERIFY(!f.commands.isReadOnly());
        QVERIFY(!f.window.readOnlyWhenReplaced);
        QVERIFY(f.window.coloured);
        QCOMPARE(f.platform.status(), QStringLiteral("読み込みました。　[") + f.path("min.css") + QLatin1Char(']'));
        return;
    }
    // From here on the answer was No. The file has no final line break and the text gets one, yet
    // the document does not count as modified: the saved text is taken after that addition.
    QCOMPARE(f.window.content, QString::fromLatin1(sheet + "\r\n"));
    QVERIFY(!f.commands.isModified());
    QVERIFY(f.commands.isReadOnly());
    QVERIFY(f.window.readOnlyWhenReplaced); // set before the text goes in, so it is laid out once
    QVERIFY(!f.window.coloured);
    QCOMPARE(f.platform.status(),
             QStringLiteral("とても長い行があるため、読み取り専用で開きました（行は折り返して表示しています）。　[") +
                 f.path("min.css") + QLatin1Char(']'));

    // Read-only and uncoloured belong to the document that was opened, not to the window, so a new
    // document must undo both.
    f.commands.newDocument();
    QVERIFY(!f.commands.isReadOnly());
    QVERIFY(!f.window.readOnly);
    QVERIFY(f.window.coloured);
}

void TestDocumentCommands::largeTextIsNotColoured_data() {
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<bool>("coloured");
    // The two rows stand on either side of the limit: largeText itself already switches the
    // colours off, one character less does not.
    QTest::newRow("one character short") << DocumentCommands::largeText - 1 << true;
    QTest::newRow("at the limit") << DocumentCommands::largeText << false;
}

void TestDocumentCommands::largeTextIsNotColoured() {
    QFETCH(qsizetype, characters);
    QFETCH(bool, coloured);
    const QByteArray rule = ".a{color:red}\r\n";
    // Whole rules first, then spaces and a line break to reach the exact length. For 100
    // characters that is six rules of 15, which make 90, then 8 spaces and the 2 characters of the
    // line break. It works out when at least 2 characters remain after the whole rules, so check
    // this if the limit or the rule changes.
    QByteArray sheet = rule.repeated(characters / rule.size());
    sheet += QByteArray(characters - sheet.size() - 2, ' ') + "\r\n";

    Fixture f;
    writeBytes(f.path("big.css"), sheet);
    f.dialog.setFileName(f.path("big.css"));
    QVERIFY(f.commands.OpenStyleSheet());
    // The text is ASCII and already ends with CRLF, so nothing is added and the length stays
    // exactly at the tested value.
    QCOMPARE(f.window.content.size(), characters);
    QCOMPARE(f.commands.isColoured(), coloured);
    QCOMPARE(f.window.coloured, coloured);
    // Size alone takes away the colours but not the right to edit; read-only is for sheets with
    // very long lines, and the lines here are short.
    QVERIFY(!f.window.readOnly);
    QVERIFY(!f.commands.isModified());
    const QString said = coloured ? QStringLiteral("読み込みました。　[")
                                  : QStringLiteral("とても大きなファイルのため、色分けせずに開きました。　[");
    QCOMPARE(f.platform.status(), said + f.path("big.css") + QLatin1Char(']'));

    // As with read-only, the missing colours end with the document that caused them.
    f.commands.newDocument();
    QVERIFY(f.window.coloured);
}

QTEST_GUILESS_MAIN(TestDocumentCommands)
#include "tst_documentcommands.moc"
