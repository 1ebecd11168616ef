// Addresses in a style sheet made absolute for its copy in another folder: exactly the relative ones, wherever
// CSS reads an address, and nothing else.
#include "ConnectionWarnings.h"
#include "ui/preview/SheetAddresses.h"

#include <QTest>

using quorvel::ui::absoluteAddresses;

// Checks absoluteAddresses purely as a function from text to text; the paths in the rows need not
// exist on disk. Each row pairs a sheet with the text expected back, and rewrites() resolves them
// all against one fixed sheet address. Rows whose two texts are equal guard against rewriting too
// much, and a separate slot checks that an untouched sheet is not even copied.
class TestSheetAddresses : public QObject {
    Q_OBJECT

private slots:
    void init();
    void rewrites_data();
    void rewrites();
    void leavesTextWithoutAddressesAlone();
};

// Qt Test calls this before each data row, not once for the whole table.
void TestSheetAddresses::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestSheetAddresses::rewrites_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Has to match the folder of the sheet address in rewrites(); change the two together.
    const QString d = QStringLiteral("file:///home/u/site/css/");
    QTest::newRow("unquoted") << "a { background : url(img/bg.png); }"
                              << "a { background : url(" + d + "img/bg.png); }";
    // Only the address changes: the blanks and the quotes around it come back exactly as written.
    QTest::newRow("double quotes, blanks inside the brackets") << "a{background:url( \"img/bg.png\" )}"
                                                               << "a{background:url( \"" + d + "img/bg.png\" )}";
    QTest::newRow("single quotes") << "a{b:url('x.png')}"
                                   << "a{b:url('" + d + "x.png')}";
    QTest::newRow("upper-case URL") << "a{b:URL(x.png)}"
                                    << "a{b:URL(" + d + "x.png)}";
    // From /home/u/site/css/ the two dots climb to /home/u/site/, so css drops out of the result.
    QTest::newRow("parent folder") << "a{b:url(../img/x.png)}"
                                   << "a{b:url(file:///home/u/site/img/x.png)}";
    // A leading slash discards the sheet's whole folder and keeps just the file: scheme.
    QTest::newRow("root of the disk") << "a{b:url(/x.png)}"
                                      << "a{b:url(file:///x.png)}";
    // The ? and # must stay delimiters; encoded as %3F and %23 they would become part of the file
    // name.
    QTest::newRow("query and fragment kept") << "a{b:url(f.svg?v=2#i)}"
                                             << "a{b:url(" + d + "f.svg?v=2#i)}";
    QTest::newRow("@import string") << "@import \"base.css\";"
                                    << "@import \"" + d + "base.css\";";
    QTest::newRow("@import with a comment before its string") << "@IMPORT /* x */ 'base.css' screen;"
                                                              << "@IMPORT /* x */ '" + d + "base.css' screen;";
    QTest::newRow("@import url") << "@import url(base.css);"
                                 << "@import url(" + d + "base.css);";
    QTest::newRow("font-face with two sources")
        << "@font-face{src:url(f.woff2) format('woff2'),url(\"f.woff\")}"
        << "@font-face{src:url(" + d + "f.woff2) format('woff2'),url(\"" + d + "f.woff\")}";
    // Encoded byte by byte from UTF-8: the two characters give E8 83 8C and E6 99 AF, the space
    // gives 20.
    QTest::newRow("space and Japanese in the name, percent-encoded")
        << "a{b:url(\"背景 1.png\")}"
        << "a{b:url(\"" + d + "%E8%83%8C%E6%99%AF%201.png\")}";
    // Brackets and a single quote are legal in a URL, so ordinary encoding may leave them; here
    // they must become %28, %29 and %27.
    QTest::newRow("brackets and quotes that would close it") << "a{b:url(\"a(1)'.png\")}"
                                                             << "a{b:url(\"" + d + "a%281%29%27.png\")}";

    // Left as they are.
    for (const char* kept :
         {"a{b:url(http://example.com/x.png)}", "a{b:url(HTTPS://example.com/x.png)}", "a{b:url(file:///tmp/x.png)}",
          "a{b:url(data:image/png;base64,iVBORw0KGgo=)}", "a{b:url(\"data:image/svg+xml,<svg/>\")}",
          "a{filter:url(#shadow)}", "a{b:url()}", "a{b:url(\"\")}", "a{b:url(x\\(1\\).png)}",
          "/* url(x.png) @import \"y.css\"; */", "a{content:\"url(x.png)\"}", "a{b:myurl(x.png)}", "a{b:url (x.png)}",
          "@importx \"y.css\";", "a{b:url(\"x.png)}"}) {
        // The sheet itself is the row's name, so a failure shows directly which text was touched.
        QTest::newRow(kept) << QString::fromUtf8(kept) << QString::fromUtf8(kept);
    }
    // A network-path address is relative too, and a browser reading the sheet from its file makes it file:.
    QTest::newRow("network path") << "a{b:url(//host/x.png)}"
                                  << "a{b:url(file://host/x.png)}";
    // The end of the sheet closes an open url( as a browser closes it.
    QTest::newRow("unclosed url at the end") << "a{b:url(x.png"
                                             << "a{b:url(" + d + "x.png";
    // The address before the comment is still rewritten, while the open comment runs to the end
    // and hides url(y.png).
    QTest::newRow("unclosed comment at the end") << "a{b:url(x.png)} /* url(y.png)"
                                                 << "a{b:url(" + d + "x.png)} /* url(y.png)";
    // The escaped quote does not end the string, so url(x) is still content and stays; the next
    // plain quote ends it, and url(y.png) is a real address again.
    QTest::newRow("escaped quote inside a string before an address")
        << "a{content:\"\\\" url(x)\"; b:url(y.png)}"
        << "a{content:\"\\\" url(x)\"; b:url(" + d + "y.png)}";
}

void TestSheetAddresses::rewrites() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Resolving drops style.css from the base, so relative names lead from the css folder.
    QCOMPARE(absoluteAddresses(text, QUrl::fromLocalFile(QStringLiteral("/home/u/site/css/style.css"))), expected);
}

void TestSheetAddresses::leavesTextWithoutAddressesAlone() {
    const QString text = QString::fromLatin1("H1 {\r\n  color : red;\r\n}\r\n");
    const QString result = absoluteAddresses(text, QUrl::fromLocalFile(QStringLiteral("/a/b.css")));
    QCOMPARE(result, text);
    // Equal text would also pass for a rebuilt string; this holds only if both still use the same
    // buffer.
    QVERIFY(result.isSharedWith(text)); // no copy for a sheet that names nothing
}

// Only strings and URLs are handled, so no application object is needed.
QTEST_APPLESS_MAIN(TestSheetAddresses)
#include "tst_sheetaddresses.moc"
