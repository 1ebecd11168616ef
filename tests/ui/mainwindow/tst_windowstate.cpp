// The window's size and state across a close and a start: Option.dat keeps the normal size, State.ini whether
// the window was maximized over it, and a size that does not fit the screen is made to.
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "ScriptedPlatform.h"
#include "ui/frmMain.h"

#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds the bytes of an Option.dat, each line ended by CR LF. optionsWith("load", "9630", "4750")
// gives "load, E/T, load, 9630, 4750, ok" and an empty line. The tests use it both to prepare the
// file and as the expected content after a close, so a difference in any other line fails too.
QByteArray optionsWith(const QByteArray& windowFlag, const QByteArray& width, const QByteArray& height) {
    return "load\r\nE/T\r\n" + windowFlag + "\r\n" + width + "\r\n" + height + "\r\nok\r\n\r\n";
}

// Members are constructed in the order declared and destroyed in reverse, so platform exists
// before window's constructor receives it and is still there while window is destroyed. Keep this
// order.
struct Window {
    quorvel::test::ScriptedPlatform platform;
    frmMain window;
    explicit Window(const QString& folder) : window(folder, platform) {}
};

} // namespace

class WindowStateTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void maximizedRoundTrip_data();
    void maximizedRoundTrip();
    void normalCloseIsNotMaximized();
    void tooLargeIsClampedToTheScreen_data();
    void tooLargeIsClampedToTheScreen();
};

void WindowStateTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

void WindowStateTest::maximizedRoundTrip_data() {
    QTest::addColumn<QByteArray>("windowFlag");
    QTest::addColumn<bool>("maximizedAgain");
    QTest::addColumn<QByteArray>("widthWritten");
    QTest::addColumn<QByteArray>("heightWritten");
    QTest::newRow("size restored: maximized again")
        << QByteArray("load") << true << QByteArray("9630") << QByteArray("4750");
    // The window opens at its designed size, and writes that.
    QTest::newRow("size not restored: neither is the state")
        << QByteArray("noload") << false << QByteArray("9510") << QByteArray("4230");
}

void WindowStateTest::maximizedRoundTrip() {
    QFETCH(QByteArray, windowFlag);
    QFETCH(bool, maximizedAgain);
    QFETCH(QByteArray, widthWritten);
    QFETCH(QByteArray, heightWritten);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString options = dir.filePath(u"Option.dat"_s);
    quorvel::test::writeBytes(options, optionsWith(windowFlag, "9630", "4750"));

    auto first = std::make_unique<Window>(dir.path());
    // Taken before the window is shown, while it still has its normal size; the second run is
    // compared with it.
    const QSize normal = first->window.size();
    first->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first->window));
    first->window.showMaximized();
    // The maximized state can be reported before the new size arrives, so both are waited for.
    // Closing too early could make the test pass with the normal size still in place.
    QTRY_VERIFY(first->window.isMaximized() && first->window.size() != normal);
    QVERIFY(first->window.queryUnload());
    // The first window is gone before the files are read and before the second one starts from
    // them.
    first.reset();

    // The normal size: the file keeps its meaning.
    QCOMPARE(quorvel::test::readBytes(options), optionsWith(windowFlag, widthWritten, heightWritten));
    // The flag is true in both rows, even where the size is not restored. It is the next start
    // that ignores it when the window flag is "noload".
    QCOMPARE(QSettings(dir.filePath(u"State.ini"_s), QSettings::IniFormat).value(u"window/maximized"_s).toBool(), true);

    Window second(dir.path());
    second.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second.window));
    QCOMPARE(second.window.isMaximized(), maximizedAgain);
    if (maximizedAgain) {
        // While the window is maximized, size() is the maximized size; normalGeometry() holds the
        // size it will return to. showNormal() then proves that it really does.
        QCOMPARE(second.window.normalGeometry().size(), normal);
        second.window.showNormal();
        QTRY_COMPARE(second.window.size(), normal);
    }
}

void WindowStateTest::normalCloseIsNotMaximized() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        // The braces matter: QSettings writes pending changes at the latest in its destructor, so
        // State.ini is on disk before the window starts.
        QSettings state(dir.filePath(u"State.ini"_s), QSettings::IniFormat);
        state.setValue(u"window/maximized"_s, true);
    }
    quorvel::test::writeBytes(dir.filePath(u"Option.dat"_s), optionsWith("load", "9630", "4750"));
    auto first = std::make_unique<Window>(dir.path());
    first->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first->window));
    // Shows that the prepared flag took effect. Without this, the last check could pass merely
    // because the flag was never read.
    QVERIFY(first->window.isMaximized());
    first->window.showNormal();
    QTRY_VERIFY(!first->window.isMaximized());
    QVERIFY(first->window.queryUnload());
    first.reset();

    Window second(dir.path());
    second.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second.window));
    // State.ini began with true, so this holds only if the close from the normal state replaced or
    // removed that value.
    QVERIFY(!second.window.isMaximized());
}

void WindowStateTest::tooLargeIsClampedToTheScreen_data() {
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<QByteArray>("height");
    // 300000 is the oversized value; the other dimension keeps its ordinary 9630 or 4750, so each
    // direction is tried alone before both together.
    QTest::newRow("too tall") << QByteArray("9630") << QByteArray("300000");
    QTest::newRow("too wide") << QByteArray("300000") << QByteArray("4750");
    QTest::newRow("both") << QByteArray("300000") << QByteArray("300000");
}

// Frame and panels included: the whole window, its status bar too, lies in the screen's available area.
void WindowStateTest::tooLargeIsClampedToTheScreen() {
    QFETCH(QByteArray, width);
    QFETCH(QByteArray, height);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    quorvel::test::writeBytes(dir.filePath(u"Option.dat"_s), optionsWith("load", width, height));

    Window w(dir.path());
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QRect available = w.window.screen()->availableGeometry();
    // contains() tests position as well as size: a window small enough but partly off the screen
    // fails too. The message gives the frame as x,y widthxheight.
    QVERIFY2(available.contains(w.window.frameGeometry()), qPrintable(u"%1,%2 %3x%4"_s.arg(w.window.frameGeometry().x())
                                                                          .arg(w.window.frameGeometry().y())
                                                                          .arg(w.window.frameGeometry().width())
                                                                          .arg(w.window.frameGeometry().height())));
    QVERIFY(w.window.isVisible());
}

QTEST_MAIN(WindowStateTest)
#include "tst_windowstate.moc"
