/*
 * Checks a call put off to the event loop: several requests before it runs give one call, a
 * repaint scheduled earlier comes first, and cancelling or destroying it drops the call. The tests
 * count runs and let the loop turn with processEvents() or QTRY_VERIFY.
 */
#include "ConnectionWarnings.h"
#include "panel/DeferredCall.h"

#include <QTest>
#include <QWidget>

using quorvel::panel::DeferredCall;

namespace {

// Counts its repaints.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

} // namespace

class DeferredCallTest : public QObject {
    Q_OBJECT

private slots:
    void init() { quorvel::test::failOnConnectionWarnings(); }
    void requestsBeforeItRunsGiveOneCall();
    void runsAfterTheRepaintScheduledBefore();
    void cancelledOrDestroyedItDoesNotRun();
};

void DeferredCallTest::requestsBeforeItRunsGiveOneCall() {
    int calls = 0;
    DeferredCall call([&calls] { ++calls; });
    call.request();
    call.request();
    QVERIFY(call.isPending());
    QCOMPARE(calls, 0);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
    QVERIFY(!call.isPending());

    call.request(); // and again, once it has run
    QCoreApplication::processEvents();
    QCOMPARE(calls, 2);
}

void DeferredCallTest::runsAfterTheRepaintScheduledBefore() {
    PaintCounter widget;
    widget.resize(100, 50);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.paints > 0);
    QTest::qWait(50); // nothing left of the first show

    const int before = widget.paints;
    // -1 stands for "not run yet"; a paint count is never below 0.
    int paintsAtCall = -1;
    DeferredCall call([&] { paintsAtCall = widget.paints; });
    // update() comes before request(), so the call must see exactly one paint more.
    widget.update();
    call.request();
    QTRY_VERIFY(paintsAtCall >= 0);
    QCOMPARE(paintsAtCall, before + 1);
}

void DeferredCallTest::cancelledOrDestroyedItDoesNotRun() {
    int calls = 0;
    {
        // Destroyed while still pending; its lambda counts in `calls`, so a late run would show
        // there.
        DeferredCall call([&calls] { ++calls; });
        call.request();
    }
    DeferredCall call([&calls] { ++calls; });
    call.request();
    call.cancel();
    QVERIFY(!call.isPending());
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
}

QTEST_MAIN(DeferredCallTest)
#include "tst_deferredcall.moc"
