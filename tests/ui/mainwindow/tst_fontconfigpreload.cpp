// The font reading done beside the window's thread at start: it leaves that thread as it was, and the fonts the
// window asks for afterwards are the ones it finds without it.
#include "ConnectionWarnings.h"
#include "ui/FontconfigPreload.h"
#include "ui/Fonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

#include <clocale>
#include <string>

#include <sched.h>

using quorvel::ui::FontconfigPreload;

class FontconfigPreloadTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void leavesTheWindowThreadAsItWas();
    void endsWithoutWaitWhenDropped();
    void fontsAskedForAfterwardsAreTheStandIns();
    void anAnnouncedStartLeavesTheReadingToQt_data();
    void anAnnouncedStartLeavesTheReadingToQt();
};

void FontconfigPreloadTest::init() {
    quorvel::test::failOnConnectionWarnings();
}

// The reading thread keeps itself off its parent's core; the window's thread must keep every core it had, and the
// process's locale (which QApplication sets while the reading runs, at a real start) must not be changed by the
// reading's own locale.
void FontconfigPreloadTest::leavesTheWindowThreadAsItWas() {
    cpu_set_t before;
    CPU_ZERO(&before);
    QCOMPARE(sched_getaffinity(0, sizeof before, &before), 0);
    const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    const locale_t threadLocaleBefore = uselocale(locale_t(nullptr));

    FontconfigPreload preload;
    preload.wait();

    cpu_set_t after;
    CPU_ZERO(&after);
    QCOMPARE(sched_getaffinity(0, sizeof after, &after), 0);
    QVERIFY(CPU_EQUAL(&before, &after));
    QCOMPARE(std::string(std::setlocale(LC_ALL, nullptr)), localeBefore);
    QCOMPARE(uselocale(locale_t(nullptr)), threadLocaleBefore);
}

// Dropped unwaited, the preload still ends its thread: a thread left joinable would end the process.
void FontconfigPreloadTest::endsWithoutWaitWhenDropped() {
    { const FontconfigPreload preload; }
    FontconfigPreload again;
    again.wait();
    again.wait();
}

void FontconfigPreloadTest::fontsAskedForAfterwardsAreTheStandIns() {
    FontconfigPreload preload;
    preload.wait();
    QCOMPARE(QFontInfo(quorvel::ui::gothicFont(15)).family(), QStringLiteral("IPAGothic"));
    QCOMPARE(QFontInfo(quorvel::ui::uiGothicFont(15, true)).family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(QFontInfo(quorvel::ui::serifFont(13)).family(), QStringLiteral("DejaVu Serif"));
}

void FontconfigPreloadTest::anAnnouncedStartLeavesTheReadingToQt_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::newRow("X11 start-up notice") << QByteArray("DESKTOP_STARTUP_ID");
    QTest::newRow("Wayland activation token") << QByteArray("XDG_ACTIVATION_TOKEN");
}

// Qt takes these out of the environment while QApplication is made: no thread may read it then.
void FontconfigPreloadTest::anAnnouncedStartLeavesTheReadingToQt() {
    QFETCH(QByteArray, variable);
    if (qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID") || qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"))
        QSKIP("this test was itself started with a start-up notice");
    {
        const FontconfigPreload unannounced;
        QVERIFY(unannounced.started());
    }
    qputenv(variable.constData(), "quorvel-test");
    const FontconfigPreload announced;
    qunsetenv(variable.constData());
    QVERIFY(!announced.started());
}

QTEST_MAIN(FontconfigPreloadTest)
#include "tst_fontconfigpreload.moc"
