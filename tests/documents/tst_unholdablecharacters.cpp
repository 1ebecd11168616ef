/*
 * Checks that the characters a text box cannot give back unchanged are recognised, located and
 * escaped. One test sends characters through a real TextBox over a QPlainTextEdit and asks
 * isUnholdable() about those that change. The table-driven tests pin the count and first line from
 * findUnholdableCharacters() and the text from escapeUnholdableCharacters(), which is searched
 * again and must come out with a count of 0.
 */
#include "ConnectionWarnings.h"
#include "documents/UnholdableCharacters.h"
#include "ui/controls/Controls.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace quorvel::documents;

class TestUnholdableCharacters : public QObject {
    Q_OBJECT

private slots:
    void init();
    void everyCharacterTheTextBoxChangesIsFound();
    void finds_data();
    void finds();
    void escapes_data();
    void escapes();
};

void TestUnholdableCharacters::init() {
    quorvel::test::failOnConnectionWarnings();
}

// The list is checked against the text box itself: every character of the Basic Multilingual Plane that does not
// come back as it was put in must be one the open finds.
void TestUnholdableCharacters::everyCharacterTheTextBoxChangesIsFound() {
    QPlainTextEdit edit;
    quorvel::ui::TextBox box(&edit);
    QList<char16_t> changed;
    // The counter is wider than char16_t so that it can pass 0xFFFF and end the loop; a 16-bit one
    // would wrap to 0.
    for (char32_t code = 1; code <= 0xFFFF; ++code) {
        if (code == u'\r' || code == u'\n' || (code >= 0xD800 && code <= 0xDFFF))
            continue;
        const QString text = QStringLiteral("a") + QChar(static_cast<char16_t>(code)) + QStringLiteral("b\r\n");
        box.setText(text);
        if (box.text() != text) {
            changed.append(static_cast<char16_t>(code));
            QVERIFY2(isUnholdable(QChar(static_cast<char16_t>(code))), qPrintable(QString::number(code, 16)));
        }
        box.setText(QString());
    }
    // The check in the loop runs only for changed characters, so a box that changed nothing would
    // pass without these two.
    QVERIFY(changed.contains(0x2028));
    QVERIFY(changed.contains(0xFDD0));
}

void TestUnholdableCharacters::finds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("firstLine");

    QTest::newRow("none") << QStringLiteral("a {\r\n}\r\n") << qsizetype{0} << qsizetype{0};
    QTest::newRow("line separator on line 1") << QStringLiteral("a\u2028b\r\n") << qsizetype{1} << qsizetype{1};
    QTest::newRow("four kinds, first on line 3")
        << QStringLiteral("a\r\nb\r\n\u2029c\uFDD0\r\n\uFDD1\uFDEF\r\n") << qsizetype{4} << qsizetype{3};
    QTest::newRow("CR and LF alone end lines too") << QStringLiteral("a\rb\nc\u2028") << qsizetype{1} << qsizetype{3};
    QTest::newRow("neighbours are held") << QStringLiteral("\u2027\u202A\uFDCF\uFDF0\uFFFE") << qsizetype{0}
                                         << qsizetype{0};
}

void TestUnholdableCharacters::finds() {
    QFETCH(QString, text);
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, firstLine);
    const UnholdableCharacters found = findUnholdableCharacters(text);
    QCOMPARE(found.count, count);
    QCOMPARE(found.firstLine, firstLine);
}

void TestUnholdableCharacters::escapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");

    // The blank ends the CSS escape. Without it the b, a hex digit, would be read as part of the
    // code: 2028b.
    QTest::newRow("line separator") << QStringLiteral("content: \"a\u2028b\";")
                                    << QStringLiteral("content: \"a\\2028 b\";");
    QTest::newRow("noncharacters") << QStringLiteral("\uFDD0\uFDEF") << QStringLiteral("\\FDD0 \\FDEF ");
    QTest::newRow("nothing to do") << QStringLiteral("見出し\r\n") << QStringLiteral("見出し\r\n");
}

void TestUnholdableCharacters::escapes() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(escapeUnholdableCharacters(text), escaped);
    QCOMPARE(findUnholdableCharacters(escapeUnholdableCharacters(text)).count, 0);
}

// The text box is a widget and needs the QApplication this macro makes.
QTEST_MAIN(TestUnholdableCharacters)
#include "tst_unholdablecharacters.moc"
