// The page chosen for a document: kept by its path, carried along when it is saved under a new name, forgotten
// for a new document, and cancelling the dialog changes nothing.
#include "ConnectionWarnings.h"
#include "FileBytes.h"
#include "ScriptedPlatform.h"
#include "settings/StateStore.h"
#include "ui/preview/PageCommands.h"
#include "ui/preview/Preview.h"
#include "ui/preview/PreviewPages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using quorvel::settings::StateStore;
using quorvel::test::writeBytes;
using quorvel::ui::PageCommands;
using quorvel::ui::Preview;
using quorvel::ui::PreviewPages;

namespace {

struct Fixture {
    Fixture() : state(dir.path()), preview(dir.path(), nullptr), commands(platform, state, preview) {
        writeBytes(page1, "<html></html>");
        writeBytes(page2, "<html></html>");
    }
    // What the document's choice reads after State.ini is read afresh, as at the next start.
    QString stored(const QString& document) const {
        return StateStore(dir.path()).value(PreviewPages::keyFor(document)).toString();
    }
    void choose(const QString& page) {
        platform.openAnswers.push_back(page);
        QVERIFY(commands.choosePage());
    }

    QTemporaryDir dir;
    const QString page1 = dir.filePath(QStringLiteral("one.html"));
    const QString page2 = dir.filePath(QStringLiteral("two.html"));
    const QString a = dir.filePath(QStringLiteral("a.css"));
    const QString b = dir.filePath(QStringLiteral("b.css"));
    quorvel::test::ScriptedPlatform platform;
    StateStore state;
    Preview preview;
    PageCommands commands;
};

} // namespace

class TestPageCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void choiceFollowsTheDocument();
    void newDocumentStartsOnTheSamplePage();
    void missingPageShowsTheSamplePage();
    void cancelChangesNothing();
    void unwritableStateIsSaid();
};

void TestPageCommands::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestPageCommands::choiceFollowsTheDocument() {
    Fixture f;
    f.choose(f.page1); // a new document, not saved yet
    QCOMPARE(f.preview.page(), f.page1);
    QCOMPARE(f.platform.lastFilters.size(), 2);
    QCOMPARE(f.platform.lastFilters[0].pattern, QStringLiteral("*.html *.htm"));

    f.commands.followDocument(f.a); // saved for the first time
    QCOMPARE(f.stored(f.a), f.page1);
    QCOMPARE(f.preview.page(), f.page1);

    f.choose(f.page2);
    QCOMPARE(f.stored(f.a), f.page2);
    f.commands.followDocument(f.b); // saved under another name
    QCOMPARE(f.stored(f.b), f.page2);
    QCOMPARE(f.stored(f.a), f.page2); // the old file keeps its own

    f.commands.showSamplePage();
    QCOMPARE(f.platform.status(), PageCommands::sampleText());
    QCOMPARE(f.stored(f.b), QString());
    QCOMPARE(f.preview.page(), QString());

    // Opening a file brings its own choice back.
    f.commands.documentReplaced();
    f.commands.followDocument(f.a);
    QCOMPARE(f.preview.page(), f.page2);
}

void TestPageCommands::newDocumentStartsOnTheSamplePage() {
    Fixture f;
    f.choose(f.page1);
    f.commands.documentReplaced(); // New
    f.commands.followDocument(QString());
    QCOMPARE(f.preview.page(), QString());
    // Nor does the new document's first save take the old choice along.
    f.commands.followDocument(f.a);
    QCOMPARE(f.stored(f.a), QString());
    QCOMPARE(f.preview.page(), QString());
}

void TestPageCommands::missingPageShowsTheSamplePage() {
    Fixture f;
    f.commands.documentReplaced();
    f.commands.followDocument(f.a);
    f.choose(f.page1);
    QVERIFY(QFile::remove(f.page1));
    f.commands.followDocument(f.a);
    QCOMPARE(f.preview.page(), QString());
    QCOMPARE(f.stored(f.a), f.page1); // kept, should the page come back
}

void TestPageCommands::cancelChangesNothing() {
    Fixture f;
    f.commands.documentReplaced();
    f.commands.followDocument(f.a);
    f.choose(f.page1);
    f.platform.setStatusText(QStringLiteral("x"));
    f.platform.openAnswers.emplace_back();
    QVERIFY(!f.commands.choosePage());
    QCOMPARE(f.platform.asked.last().text, f.page1); // the dialog opened on the page chosen
    QCOMPARE(f.preview.page(), f.page1);
    QCOMPARE(f.stored(f.a), f.page1);
    QCOMPARE(f.platform.status(), QStringLiteral("x"));
}

void TestPageCommands::unwritableStateIsSaid() {
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("State.ini"))); // a folder where the file should go
    f.commands.documentReplaced();
    f.commands.followDocument(f.a);
    f.choose(f.page1);
    QCOMPARE(f.platform.status(),
             PageCommands::chosenText(f.page1) + QStringLiteral("　") + PageCommands::cannotKeepText());
    QCOMPARE(f.preview.page(), f.page1); // the choice holds for this run
}

QTEST_GUILESS_MAIN(TestPageCommands)
#include "tst_pagecommands.moc"
