/*
 * Checks which path the web view module is loaded from and whether the program counts as
 * installed, given the folder the program is in. Each row builds a scratch prefix with bin and
 * lib/quorvel2, puts a module file in one, both or neither, and asks both functions about the bin
 * folder. The two answers are compared separately, since they can differ in what they look at.
 */
#include "ConnectionWarnings.h"
#include "ui/preview/InstallLayout.h"

#include "FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using quorvel::ui::runsInstalled;
using quorvel::ui::webViewModulePath;

class TestInstallLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void modulePath_data();
    void modulePath();
};

void TestInstallLayout::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestInstallLayout::modulePath_data() {
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected"); // below the scratch folder
    QTest::addColumn<bool>("expectInstalled");

    QTest::newRow("build folder") << true << false << "prefix/bin/quorvel_webview" << false;
    QTest::newRow("installed tree") << false << true << "prefix/lib/quorvel2/quorvel_webview" << true;
    // The path follows the module in bin, yet the program still counts as installed because
    // lib/quorvel2 holds one too.
    QTest::newRow("both: the one beside wins") << true << true << "prefix/bin/quorvel_webview" << true;
    // Loading fails then, and says so with the path it tried.
    QTest::newRow("neither") << false << false << "prefix/bin/quorvel_webview" << false;
}

void TestInstallLayout::modulePath() {
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QFETCH(bool, expectInstalled);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    // Both folders exist in every row and only the files differ, so "neither" also shows that an
    // empty lib/quorvel2 does not count as installed.
    QVERIFY(root.mkpath(QStringLiteral("prefix/bin")));
    QVERIFY(root.mkpath(QStringLiteral("prefix/lib/quorvel2")));
    if (beside)
        quorvel::test::writeBytes(root.filePath(QStringLiteral("prefix/bin/quorvel_webview.so")), "ELF");
    if (installed)
        quorvel::test::writeBytes(root.filePath(QStringLiteral("prefix/lib/quorvel2/quorvel_webview.so")), "ELF");

    const QString bin = root.filePath(QStringLiteral("prefix/bin"));
    // The expected path has no ".so", though the files written above do.
    QCOMPARE(webViewModulePath(bin), root.filePath(expected));
    QCOMPARE(runsInstalled(bin), expectInstalled);
}

QTEST_GUILESS_MAIN(TestInstallLayout)
#include "tst_installlayout.moc"
