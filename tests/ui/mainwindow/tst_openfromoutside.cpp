// Files that come from outside the program: the one named on the command line and those dropped on the window.
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "ScriptedPlatform.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;
using quorvel::Platform;

namespace {

// Members are built from top to bottom and destroyed in reverse. The window is built from the
// folder's path and is handed the platform, so it has to stay last: it then goes away while both
// still exist.
struct Fixture {
    QTemporaryDir dir;
    quorvel::test::ScriptedPlatform platform;
    frmMain window{dir.path(), platform};

    QString path(const QString& name) const { return dir.filePath(name); }
};

// Turns a row's `where` into the widget that gets the events. For the text box that is the
// viewport, since a scroll area takes its drags there and not on its frame. A name that matches
// none of the three falls through to the window, so a misspelt one would quietly test the window
// instead.
QWidget* target(frmMain& w, const QString& where) {
    if (where == "text"_L1)
        return w.txtCSS()->viewport();
    if (where == "preview"_L1)
        return w.wbbPreview();
    if (where == "selector box"_L1)
        return w.cmbStyle(0)->lineEdit();
    return &w; // dropped on a label: the window takes it
}

// A whole drag over `widget`, ended by a drop; whether the drop was taken.
bool dropOn(QWidget* widget, QMimeData* data) {
    const QPoint at(5, 5);
    // The enter event has to come first: QApplication offers it to the widget and then to its
    // parents, and remembers the one that accepts. The move and the drop go to that widget, so
    // without an accepted enter the drop would reach nobody.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    // A drop event starts out ignored, so true means that a handler accepted it.
    return drop.isAccepted();
}

// The caller owns the result, as the events only point to it; the tests hold it in a unique_ptr
// that outlives the drop. The order of `paths` is kept, and the tests rely on it because the first
// path decides what happens.
QMimeData* filesData(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Starts with a full-width space so that it can be added straight to the "read" message. Its %1 is
// the number of files left over, 1 when two are given.
const QString notOpened = u"　開くのは最初のファイルだけです。ほかの %1 個は開いていません。"_s;

} // namespace

// QTest runs each private slot as a test, except init and cleanup, which it calls around every
// test and every data row, and the `_data` slots, which supply the rows.
class OpenFromOutsideTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandLineFile_data();
    void commandLineFile();

    void droppedFiles_data();
    void droppedFiles();
    void dropAsksBeforeDroppingTheText();
    void droppedTextGoesIntoTheText();

private:
    std::unique_ptr<Fixture> f_;
};

// Every row starts with a new folder and a new window, so neither text nor recent files carry over
// from the row before.
void OpenFromOutsideTest::init() {
    quorvel::test::failOnConnectionWarnings();
    f_ = std::make_unique<Fixture>();
    QVERIFY(f_->dir.isValid());
    quorvel::test::writeBytes(f_->path(u"a.css"_s), "a { color : red; }\r\n");
    quorvel::test::writeBytes(f_->path(u"b.css"_s), "b { color : blue; }\r\n");
    QVERIFY(QDir(f_->dir.path()).mkdir(u"folder"_s));
}

void OpenFromOutsideTest::cleanup() {
    // Without this the old window would live on into the next init, where make_unique builds the
    // new fixture before the assignment frees the old one.
    f_.reset();
}

// An empty `text` also marks a row in which nothing is opened; commandLineFile then expects no
// file name and no recent entry.
void OpenFromOutsideTest::commandLineFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("notOpened");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status"); // %1: the file's path

    QTest::newRow("one file") << "a.css" << 0 << "a { color : red; }\r\n"
                              << "読み込みました。　[%1]";
    QTest::newRow("two files") << "a.css" << 1 << "a { color : red; }\r\n"
                               << u"読み込みました。　[%1]"_s + notOpened.arg(1);
    QTest::newRow("missing file") << "gone.css" << 0 << ""
                                  << "「%1」を開けません。　ファイルが見つかりません。";
    // When the first file can't be opened, the status tells only of that: the 2 further files are
    // not mentioned.
    QTest::newRow("missing file, and more") << "gone.css" << 2 << ""
                                            << "「%1」を開けません。　ファイルが見つかりません。";
}

void OpenFromOutsideTest::commandLineFile() {
    QFETCH(QString, name);
    // Hides the message string of the same name inside this function; here it is the number of
    // further files.
    QFETCH(int, notOpened);
    QFETCH(QString, text);
    QFETCH(QString, status);

    f_->window.openFromCommandLine(f_->path(name), notOpened);

    // Holds for the missing file too: the failure shows in the status line and no message box is
    // raised.
    QCOMPARE(f_->platform.count(u"message"_s), 0);
    QCOMPARE(f_->window.textBox().text(), text);
    QCOMPARE(f_->window.FileName(), text.isEmpty() ? QString() : f_->path(name));
    QCOMPARE(f_->platform.status(), status.arg(f_->path(name)));
    QCOMPARE(f_->window.recentFiles().entry(0), text.isEmpty() ? QString() : f_->path(name));
}

// Three rows for each of four targets, and one more for the order of a mixed drop: 13 in all.
void OpenFromOutsideTest::droppedFiles_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("opened"); // "" when nothing is
    QTest::addColumn<QString>("status"); // %1: the first file's path

    const QString read = u"読み込みました。　[%1]"_s;
    const QString folder = u"フォルダーは開けません。　[%1]"_s;
    for (const char* where : {"text", "preview", "selector box", "window"}) {
        const QString at = QString::fromLatin1(where);
        QTest::addRow("%s: a file", where) << at << QStringList{u"b.css"_s} << "b.css" << read;
        // arg(1) fills the count before the strings are joined, leaving only the path's %1 for
        // droppedFiles to fill. Joined first, both places would be %1 and a single arg would put
        // the path into both.
        QTest::addRow("%s: two files", where)
            << at << QStringList{u"b.css"_s, u"a.css"_s} << "b.css" << read + notOpened.arg(1);
        QTest::addRow("%s: a folder", where) << at << QStringList{u"folder"_s} << "" << folder;
    }
    // The first item decides: the folder is refused, a.css behind it is not opened in its place,
    // and no count of unopened files is added.
    QTest::newRow("text: a folder before a file") << "text" << QStringList{u"folder"_s, u"a.css"_s} << "" << folder;
}

void OpenFromOutsideTest::droppedFiles() {
    QFETCH(QString, where);
    QFETCH(QStringList, names);
    QFETCH(QString, opened);
    QFETCH(QString, status);

    f_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f_->window));
    QStringList paths;
    for (const QString& name : names)
        paths.append(f_->path(name));
    const std::unique_ptr<QMimeData> data(filesData(paths));

    // True for folders as well: the window takes the drop and refuses the folder afterwards, in
    // the status.
    QVERIFY(dropOn(target(f_->window, where), data.get()));
    // Polls while events run, so the file may be opened after the drop event has returned. The
    // checks below look only once and therefore have to follow this wait.
    QTRY_COMPARE(f_->platform.status(), status.arg(paths.first()));

    if (opened.isEmpty()) {
        QCOMPARE(f_->window.textBox().text(), QString());
        QCOMPARE(f_->window.FileName(), QString());
    } else {
        QCOMPARE(f_->window.textBox().text(), u"b { color : blue; }\r\n"_s);
        QCOMPARE(f_->window.FileName(), f_->path(opened));
        QCOMPARE(f_->window.recentFiles().entry(0), f_->path(opened));
    }
    QCOMPARE(f_->platform.count(u"message"_s), 0);
}

void OpenFromOutsideTest::dropAsksBeforeDroppingTheText() {
    f_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f_->window));
    // Leaves unsaved text that belongs to no file, so the drop has something to ask about and
    // FileName must still be empty after Cancel.
    f_->window.textBox().replaceAll(u"edited\r\n"_s);
    f_->platform.answers = {Platform::Answer::Cancel};
    const std::unique_ptr<QMimeData> data(filesData({f_->path(u"b.css"_s)}));

    QVERIFY(dropOn(target(f_->window, u"text"_s), data.get()));
    QTRY_COMPARE(f_->platform.count(u"yesnocancel"_s), 1);
    QCOMPARE(f_->window.textBox().text(), u"edited\r\n"_s);
    QCOMPARE(f_->window.FileName(), QString());
}

// Text is no file: the text box takes it as it takes any drop of text.
void OpenFromOutsideTest::droppedTextGoesIntoTheText() {
    f_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f_->window));
    // The whole list is kept, not just the last entry, so the comparison at the end notices any
    // status written during the drop.
    const QStringList status = f_->platform.statusTexts;
    QMimeData data;
    data.setText(u"h1 { color : navy; }"_s);

    QVERIFY(dropOn(target(f_->window, u"text"_s), &data));
    // Gives work put off by the drop a chance to run. The file name and status are expected not to
    // change, so there is nothing to poll for: QTRY_COMPARE would pass at once.
    QCoreApplication::processEvents();
    QCOMPARE(f_->window.textBox().text(), u"h1 { color : navy; }"_s);
    QCOMPARE(f_->window.FileName(), QString());
    QCOMPARE(f_->platform.statusTexts, status);
}

QTEST_MAIN(OpenFromOutsideTest)
#include "tst_openfromoutside.moc"
