/*
 * Checks layoutFor() as a plain calculation. Each row of places_data() gives a view name, a window
 * size and the text box's rectangle beforehand, together with the rectangles expected back;
 * places() runs once per row and compares them. An empty optional means the layout gives that box
 * no new place. No widget is created, so the test runs without an application object.
 */
#include "ConnectionWarnings.h"
#include "ui/preview/ViewLayout.h"

#include <QTest>

using quorvel::ui::layoutFor;
using quorvel::ui::ViewPlaces;

// Test columns carry their values through Qt's meta-type system, so the optional is declared to it
// here, at global scope and ahead of its first use as a column type.
Q_DECLARE_METATYPE(std::optional<QRect>)

class TestViewLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void places_data();
    void places();
};

void TestViewLayout::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestViewLayout::places_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("textBefore");
    QTest::addColumn<std::optional<QRect>>("text");
    QTest::addColumn<std::optional<QRect>>("preview");

    // A row's value must have exactly the type of its column, so the rectangles below are wrapped
    // in std::optional; a bare QRect would not match.
    const std::optional<QRect> untouched;
    // Where the View command left the text box before the layout runs.
    const QRect atPanel(0, 96, 10, 10);
    const QRect atTop(0, 0, 10, 10);
    const QRect lowerHalf(0, 124, 633, 124);

    // The width loses 1 (634 - 1 = 633) and the height 15 (263 - 15 = 248). With its top at 96 the
    // text box gets 248 - 96 = 152.
    QTest::newRow("E/T designed") << "E/T" << 634 << 263 << atPanel << std::optional(QRect(0, 96, 633, 152))
                                  << untouched;
    QTest::newRow("T designed") << "T" << 634 << 263 << atTop << std::optional(QRect(0, 0, 633, 248)) << untouched;
    QTest::newRow("P designed") << "P" << 634 << 263 << lowerHalf << untouched << std::optional(QRect(0, 0, 633, 248));
    QTest::newRow("T/P designed") << "T/P" << 634 << 263 << atTop << std::optional(QRect(0, 124, 633, 124))
                                  << std::optional(QRect(0, 0, 633, 124));

    // 112 - 15 - 96 = 1 is the smallest window height that leaves the text box a row of pixels;
    // 111 gives exactly 0, and 110 gives -1, which is held at 0.
    QTest::newRow("E/T height 112") << "E/T" << 634 << 112 << atPanel << std::optional(QRect(0, 96, 633, 1))
                                    << untouched;
    QTest::newRow("E/T height 111") << "E/T" << 634 << 111 << atPanel << std::optional(QRect(0, 96, 633, 0))
                                    << untouched;
    QTest::newRow("E/T height 110") << "E/T" << 634 << 110 << atPanel << std::optional(QRect(0, 96, 633, 0))
                                    << untouched;
    QTest::newRow("T height 15") << "T" << 634 << 15 << atTop << std::optional(QRect(0, 0, 633, 0)) << untouched;
    QTest::newRow("T height 14") << "T" << 634 << 14 << atTop << std::optional(QRect(0, 0, 633, 0)) << untouched;
    QTest::newRow("P height 14") << "P" << 634 << 14 << lowerHalf << untouched << std::optional(QRect(0, 0, 633, 0));

    // (264 - 15) / 2 = 124.5: the half pixel rounds up for the top and both heights.
    QTest::newRow("T/P odd half") << "T/P" << 634 << 264 << atTop << std::optional(QRect(0, 125, 633, 125))
                                  << std::optional(QRect(0, 0, 633, 125));
    QTest::newRow("T/P height 15") << "T/P" << 634 << 15 << atTop << std::optional(QRect(0, 0, 633, 0))
                                   << std::optional(QRect(0, 0, 633, 0));
    // (10 - 15) / 2 = -2.5: the top goes negative and rounds up to -2; the heights stop at 0.
    QTest::newRow("T/P height 10") << "T/P" << 634 << 10 << atTop << std::optional(QRect(0, -2, 633, 0))
                                   << std::optional(QRect(0, 0, 633, 0));
    // -15 / 2 = -7.5 rounds up to -7. A height of 0 does not stop the layout, unlike a width of 0
    // below.
    QTest::newRow("T/P height 0") << "T/P" << 634 << 0 << atTop << std::optional(QRect(0, -7, 633, 0))
                                  << std::optional(QRect(0, 0, 633, 0));

    QTest::newRow("width 1") << "T" << 1 << 263 << atTop << std::optional(QRect(0, 0, 0, 248)) << untouched;
    QTest::newRow("width 0 does nothing") << "T/P" << 0 << 263 << atTop << untouched << untouched;
    QTest::newRow("negative width does nothing") << "E/T" << -5 << 263 << atPanel << untouched << untouched;
    // View names are matched with their case: "e/t" is not "E/T".
    QTest::newRow("unknown view does nothing") << "e/t" << 634 << 263 << atPanel << untouched << untouched;
    QTest::newRow("empty view does nothing") << "" << 634 << 263 << atPanel << untouched << untouched;
}

void TestViewLayout::places() {
    QFETCH(QString, view);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, textBefore);
    QFETCH(std::optional<QRect>, text);
    QFETCH(std::optional<QRect>, preview);

    // Comparing whole optionals also fails a row when a box is placed that should have been left
    // alone, or the reverse.
    const ViewPlaces places = layoutFor(view, width, height, textBefore);
    QCOMPARE(places.text, text);
    QCOMPARE(places.preview, preview);
}

QTEST_APPLESS_MAIN(TestViewLayout)
#include "tst_viewlayout.moc"
