/*
 * Opens the real file, message and colour dialogs of QtPlatform and answers them from within. Such
 * a call blocks until its dialog closes, so a test first arms whenOpen(), whose timer fires inside
 * the dialog's own event loop, checks the dialog and closes it; only then does the call return a
 * result to compare. The file dialog tests share one temporary folder, filled once by
 * initTestCase() before the first of them. The last test needs no dialog and follows the status
 * text into a label.
 */
#include "ConnectionWarnings.h"
#include "ui/platform/QtPlatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using quorvel::FileFilter;
using quorvel::Platform;
using quorvel::QtPlatform;

// The answer column in messageBoxAnswers_data() passes this type through Qt's meta-type system.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Platform::Answer)

namespace {

// The order counts: tests refer to these filters by index, 0 for style sheets and 1 for all files.
// The second pattern is "*" although its label says *.*, so that a name without a dot, such as
// README, matches.
const QList<FileFilter> styleSheetFilters{{QStringLiteral("スタイルシート(*.css)"), QStringLiteral("*.css")},
                                          {QStringLiteral("全てのファイル(*.*)"), QStringLiteral("*")}};

// Runs `act` on the modal dialog of type T as soon as it is open; the dialog's exec() is running meanwhile.
template <typename T> void whenOpen(std::function<void(T*)> act) {
    // Owned by the application, not by this function, which returns before the dialog is even
    // opened.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<T*>(modal);
        // Another modal widget, or a dialog not yet visible, just means waiting for the next tick.
        // That is how a wait for a QMessageBox can be armed while a QFileDialog is still the
        // active one.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before act runs, because act may spin the event loop itself, in QTRY_COMPARE or
        // a nested message box, and a further tick would run it twice. deleteLater() is used
        // because the timer is still emitting its signal.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

// Lists what the dialog's own model shows for the folder, with the current filter applied, or
// nothing if there is no model. The model loads in the background, so callers retry with
// QTRY_COMPARE. Sorting goes by character code, which puts README before a.css.
QStringList shownFiles(QFileDialog* dialog, const QString& folder) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model)
        return {};
    const QModelIndex root = model->index(folder);
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    names.sort();
    return names;
}

// Return acts as the user's confirmation, so dialogs that it leads to, such as the overwrite
// question, run before keyClick() comes back. A failed QVERIFY leaves only this helper, not the
// calling test.
void typeNameAndAccept(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void initTestCase();

    void fileDialogShowsLabelsAsGivenAndFirstChosen();
    void allFilesFilterShowsFilesWithoutDot();
    void openStartsWithInitialPathAndCancelGivesEmpty();
    void saveAddsExtensionOfChosenFilter_data();
    void saveAddsExtensionOfChosenFilter();
    void saveAsksBeforeOverwriting_data();
    void saveAsksBeforeOverwriting();

    void messageBoxesHaveNoIconAndJapaneseButtons();
    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void messageBreaksLineAtCrLfAndShowsPlainText();

    void colourChooserSpeaksBlueGreenRed();
    void cancelledColourLeavesChosenAlone();
    void colourChooserCarriesTransparency();

    void statusTextSetBeforeAttachIsShown();

private:
    // Lives as long as the test object, so the files from initTestCase() serve every file dialog
    // test.
    QTemporaryDir dir_;
};

// Qt Test calls this before each test function and each data row, but after initTestCase().
void QtPlatformTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void QtPlatformTest::initTestCase() {
    QVERIFY(dir_.isValid());
    // Has to come before any dialog is opened: messageBoxesHaveNoIconAndJapaneseButtons() expects
    // button texts from this translation.
    QVERIFY2(quorvel::installQtTranslation(*qApp), "Qt's Japanese translation (qtbase_ja) is not installed");
    // Empty files are enough, since only names are looked at: one matches *.css, one has another
    // extension and one has no dot.
    for (const char* name : {"a.css", "b.txt", "README"}) {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void QtPlatformTest::fileDialogShowsLabelsAsGivenAndFirstChosen() {
    QtPlatform platform;
    // The checks sit in a callback, and an empty result could also come from a call that opened no
    // dialog. The flag proves that the callback ran.
    bool checked = false;
    whenOpen<QFileDialog>([&](QFileDialog* dialog) {
        checked = true;
        // The lookups by object name below work only on Qt's own dialog, whose child widgets can
        // be found; a native one has none.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(0), QStringLiteral("スタイルシート(*.css)"));
        QCOMPARE(types->itemText(1), QStringLiteral("全てのファイル(*.*)"));
        QCOMPARE(types->currentIndex(), 0);
        // Of the three files in the folder only a.css passes the first filter, so that filter is
        // in force and not merely displayed.
        QTRY_COMPARE(shownFiles(dialog, dir_.path()), QStringList{QStringLiteral("a.css")});
        dialog->reject();
    });
    QCOMPARE(platform.chooseOpenFile(dir_.filePath(QStringLiteral("a.css")), styleSheetFilters), QString());
    QVERIFY(checked);
}

void QtPlatformTest::allFilesFilterShowsFilesWithoutDot() {
    QtPlatform platform;
    bool checked = false;
    whenOpen<QFileDialog>([&](QFileDialog* dialog) {
        checked = true;
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        const QStringList all{QStringLiteral("README"), QStringLiteral("a.css"), QStringLiteral("b.txt")};
        QTRY_COMPARE(shownFiles(dialog, dir_.path()), all);
        dialog->reject();
    });
    platform.chooseOpenFile(dir_.filePath(QStringLiteral("a.css")), styleSheetFilters);
    QVERIFY(checked);
}

void QtPlatformTest::openStartsWithInitialPathAndCancelGivesEmpty() {
    QtPlatform platform;
    whenOpen<QFileDialog>([&](QFileDialog* dialog) {
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir_.path()).canonicalPath());
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        // The full path passed in is split: its folder becomes the dialog's directory and only the
        // file name stands in the edit field. Return then accepts it unchanged.
        QCOMPARE(edit->text(), QStringLiteral("a.css"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const QString chosen = platform.chooseOpenFile(dir_.filePath(QStringLiteral("a.css")), styleSheetFilters);
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(),
             QFileInfo(dir_.filePath(QStringLiteral("a.css"))).canonicalFilePath());

    whenOpen<QFileDialog>([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(platform.chooseOpenFile(dir_.filePath(QStringLiteral("a.css")), styleSheetFilters), QString());
}

void QtPlatformTest::saveAddsExtensionOfChosenFilter_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // With filter 0, "new" gains .css, while "new.txt" keeps the extension it has. With filter 1
    // there is no extension to add, so "NOTES" stays as typed.
    QTest::newRow("style sheet, no extension") << 0 << "new"
                                               << "new.css";
    QTest::newRow("style sheet, own extension") << 0 << "new.txt"
                                                << "new.txt";
    QTest::newRow("all files, no extension") << 1 << "NOTES"
                                             << "NOTES";
}

void QtPlatformTest::saveAddsExtensionOfChosenFilter() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QtPlatform platform;
    whenOpen<QFileDialog>([&](QFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        types->setFocus();
        // The combo starts at index 0, so the filter's index is also the number of key presses.
        // Keys make the combo emit activated(), which setCurrentIndex() would not do.
        for (int i = 0; i < filter; ++i)
            QTest::keyClick(types, Qt::Key_Down); // a choice as the user makes it
        QCOMPARE(types->currentIndex(), filter);
        typeNameAndAccept(dialog, typed);
    });
    const QString chosen = platform.chooseSaveFile(dir_.filePath(QStringLiteral("x.css")), styleSheetFilters);
    QCOMPARE(QFileInfo(chosen).fileName(), saved);
}

void QtPlatformTest::saveAsksBeforeOverwriting_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("saved");
    // "a" becomes "a.css" first, and that one exists.
    QTest::newRow("extension added, replaced") << "a" << true << "a.css";
    // Refusing leads back to the file dialog, which is then cancelled, so the path and its file
    // name are empty.
    QTest::newRow("extension added, kept") << "a" << false << "";
    QTest::newRow("full name, replaced") << "a.css" << true << "a.css";
}

void QtPlatformTest::saveAsksBeforeOverwriting() {
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    QFETCH(QString, saved);
    QtPlatform platform;
    bool asked = false;
    whenOpen<QFileDialog>([&](QFileDialog* dialog) {
        // Armed before the name is typed, because the question opens while the Return key is still
        // being handled; afterwards would be too late.
        whenOpen<QMessageBox>([&, dialog](QMessageBox* box) {
            asked = true;
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            // After No the file dialog stays open and would block the test. Its rejection is
            // queued so that the message box can finish closing first.
            if (!replace)
                QTimer::singleShot(0, dialog, &QFileDialog::reject);
        });
        typeNameAndAccept(dialog, typed);
    });
    const QString chosen = platform.chooseSaveFile(dir_.filePath(QStringLiteral("x.css")), styleSheetFilters);
    QVERIFY(asked);
    QCOMPARE(QFileInfo(chosen).fileName(), saved);
}

void QtPlatformTest::messageBoxesHaveNoIconAndJapaneseButtons() {
    QtPlatform platform;
    whenOpen<QMessageBox>([](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->windowTitle(), QStringLiteral("題"));
        // contains() leaves room for a shortcut letter in the button's text besides the Japanese
        // word.
        QVERIFY(box->button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
        QVERIFY(box->button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
        QVERIFY(box->button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        box->button(QMessageBox::No)->click();
    });
    QCOMPARE(platform.askYesNoCancel(QStringLiteral("保存しますか？"), QStringLiteral("題")), Platform::Answer::No);
}

void QtPlatformTest::messageBoxAnswers_data() {
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<int>("key");
    QTest::addColumn<Platform::Answer>("answer");
    // A key of 0 stands for closing the box without a key press. Esc and the close box give the
    // same answer: Cancel where that button exists, otherwise No.
    QTest::newRow("yes/no/cancel, Return takes the default") << true << int(Qt::Key_Return) << Platform::Answer::Yes;
    QTest::newRow("yes/no/cancel, Esc") << true << int(Qt::Key_Escape) << Platform::Answer::Cancel;
    QTest::newRow("yes/no/cancel, close box") << true << 0 << Platform::Answer::Cancel;
    QTest::newRow("yes/no, Return takes the default") << false << int(Qt::Key_Return) << Platform::Answer::Yes;
    QTest::newRow("yes/no, Esc") << false << int(Qt::Key_Escape) << Platform::Answer::No;
    QTest::newRow("yes/no, close box") << false << 0 << Platform::Answer::No;
}

void QtPlatformTest::messageBoxAnswers() {
    QFETCH(bool, withCancel);
    QFETCH(int, key);
    QFETCH(Platform::Answer, answer);
    QtPlatform platform;
    whenOpen<QMessageBox>([key](QMessageBox* box) {
        if (key == 0)
            box->close();
        else
            QTest::keyClick(box, Qt::Key(key));
    });
    const QString text = QStringLiteral("変更を保存しますか？");
    const Platform::Answer got =
        withCancel ? platform.askYesNoCancel(text, QString()) : platform.askYesNo(text, QString());
    QCOMPARE(got, answer);
}

void QtPlatformTest::messageBreaksLineAtCrLfAndShowsPlainText() {
    QtPlatform platform;
    whenOpen<QMessageBox>([](QMessageBox* box) {
        // The CR LF arrives as a single line feed, and <b> stays visible as typed because the text
        // is not read as rich text.
        QCOMPARE(box->text(), QStringLiteral("一行目<b>\n二行目"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        const QList<QAbstractButton*> buttons = box->buttons();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(box->standardButton(buttons.first()), QMessageBox::Ok);
        // With OK as the only button, Esc closes the box as well.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    platform.showMessage(QStringLiteral("一行目<b>\r\n二行目"), QStringLiteral("バージョン情報"));
}

void QtPlatformTest::colourChooserSpeaksBlueGreenRed() {
    QtPlatform platform;
    whenOpen<QColorDialog>([](QColorDialog* dialog) {
        // The number holds blue, green and red from high to low: 0x996633 is blue 99, green 66,
        // red 33. On the way back, red 01, green 02, blue 03 become 0x030201. The highest byte is
        // 0 both times, which means opaque.
        QCOMPARE(dialog->currentColor(), QColor(0x33, 0x66, 0x99));
        dialog->setCurrentColor(QColor(0x01, 0x02, 0x03));
        dialog->accept();
    });
    std::uint32_t chosen = 0;
    QVERIFY(platform.chooseColor(0x996633u, chosen));
    QCOMPARE(chosen, 0x030201u);
}

void QtPlatformTest::cancelledColourLeavesChosenAlone() {
    QtPlatform platform;
    whenOpen<QColorDialog>([](QColorDialog* dialog) {
        // The colour is changed before cancelling, so the test would notice if the dialog's
        // current colour were passed on despite the rejection.
        dialog->setCurrentColor(Qt::red);
        dialog->reject();
    });
    std::uint32_t chosen = 0x123456u;
    QVERIFY(!platform.chooseColor(0u, chosen));
    QCOMPARE(chosen, 0x123456u);
}

void QtPlatformTest::colourChooserCarriesTransparency() {
    QtPlatform platform;
    whenOpen<QColorDialog>([](QColorDialog* dialog) {
        QVERIFY(dialog->testOption(QColorDialog::ShowAlphaChannel));
        QCOMPARE(dialog->currentColor(), QColor(0x33, 0x66, 0x99, 0x80));
        dialog->setCurrentColor(QColor(0x01, 0x02, 0x03, 0x40));
        dialog->accept();
    });
    std::uint32_t chosen = 0;
    // Transparency is 0xFF minus Qt's alpha: 0x7F becomes alpha 0x80 in the dialog, and the chosen
    // alpha 0x40 comes back as 0xBF.
    QVERIFY(platform.chooseColor(0x7F996633u, chosen)); // the highest byte is the transparency, 0 opaque
    QCOMPARE(chosen, 0xBF030201u);
}

void QtPlatformTest::statusTextSetBeforeAttachIsShown() {
    QtPlatform platform;
    // No label exists yet, so the text must be kept until attach() puts it into one. Later texts
    // reach the label directly.
    platform.setStatusText(QStringLiteral("ようこそ"));
    QLabel label;
    platform.attach(nullptr, &label);
    QCOMPARE(label.text(), QStringLiteral("ようこそ"));
    platform.setStatusText(QStringLiteral("コード"));
    QCOMPARE(label.text(), QStringLiteral("コード"));
}

QTEST_MAIN(QtPlatformTest)
#include "tst_qtplatform.moc"
