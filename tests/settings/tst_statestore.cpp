/*
 * Checks that StateStore keeps values in State.ini across instances and that pathKey() turns file
 * paths into usable, distinct keys. The persistence tests write through one store, call sync(),
 * let that store go out of scope and read through a new one, so that the values must have come
 * from disk. The path tests use the keys behind an "encoding/" prefix in the same way.
 */
#include "ConnectionWarnings.h"
#include "settings/StateStore.h"

#include "FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using quorvel::settings::StateStore;

class TestStateStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void valuesSurviveAFreshStore();
    void removeForgetsAKey();
    void unwritableFolderFailsSync();

    void pathKeyRoundTrips_data();
    void pathKeyRoundTrips();
    void pathKeysOfDifferentPathsDiffer_data();
    void pathKeysOfDifferentPathsDiffer();
    void relativePathSharesTheAbsoluteKey();
};

void TestStateStore::init() {
    quorvel::test::failOnConnectionWarnings();
}

void TestStateStore::valuesSurviveAFreshStore() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        StateStore store(dir.path());
        QCOMPARE(store.filePath(), dir.filePath(QStringLiteral("State.ini")));
        // Nothing is stored yet, so the default passed in has to come back.
        QCOMPARE(store.value(QStringLiteral("window/maximized"), false).toBool(), false);
        store.setValue(QStringLiteral("window/maximized"), true);
        store.setValue(QStringLiteral("encoding/x"), QStringLiteral("windows-31j"));
        QVERIFY(store.sync());
    }
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("State.ini"))));
    // The first store is gone by now, so a value held only in its memory would be missed here.
    const StateStore again(dir.path());
    QCOMPARE(again.value(QStringLiteral("window/maximized")).toBool(), true);
    QCOMPARE(again.value(QStringLiteral("encoding/x")).toString(), QStringLiteral("windows-31j"));
}

void TestStateStore::removeForgetsAKey() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        StateStore store(dir.path());
        store.setValue(QStringLiteral("preview/page/a"), QStringLiteral("a.htm"));
        store.setValue(QStringLiteral("preview/page/b"), QStringLiteral("b.htm"));
        // Writes both keys to disk before the removal, so the second sync() has to take a key out
        // of an existing file and not merely leave out one that was never written.
        QVERIFY(store.sync());
        store.remove(QStringLiteral("preview/page/a"));
        QVERIFY(store.sync());
    }
    const StateStore again(dir.path());
    QVERIFY(!again.value(QStringLiteral("preview/page/a")).isValid());
    QCOMPARE(again.value(QStringLiteral("preview/page/b")).toString(), QStringLiteral("b.htm"));
}

void TestStateStore::unwritableFolderFailsSync() {
    // A file where the folder should be: no user, root included, can create State.ini under it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
    quorvel::test::writeBytes(notAFolder, "x");
    StateStore store(notAFolder);
    store.setValue(QStringLiteral("window/maximized"), true);
    QVERIFY(!store.sync());
    // A failed sync() loses nothing in memory: the value stays readable from this store.
    QCOMPARE(store.value(QStringLiteral("window/maximized")).toBool(), true);
}

void TestStateStore::pathKeyRoundTrips_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QStringLiteral("/home/user/style.css");
    QTest::newRow("backslash") << QStringLiteral("/tmp/a\\b.css");
    // The path already looks escaped, so its percent sign must not be mistaken for part of an
    // escape made by pathKey().
    QTest::newRow("percent") << QStringLiteral("/tmp/100%2F.css");
    QTest::newRow("Japanese and blanks") << QStringLiteral("/tmp/スタイル シート.css");
    QTest::newRow("INI punctuation") << QStringLiteral("/tmp/a=b;c[d]#e,\"f\".css");
}

void TestStateStore::pathKeyRoundTrips() {
    QFETCH(QString, path);
    const QString key = StateStore::pathKey(path);
    // The key has to stay a single segment behind "encoding/". A slash left in it would split it
    // into further groups, which is why both kinds of separator are ruled out.
    QVERIFY(!key.contains(u'/'));
    QVERIFY(!key.contains(u'\\'));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        StateStore store(dir.path());
        store.setValue(QStringLiteral("encoding/") + key, path);
        QVERIFY(store.sync());
    }
    const StateStore again(dir.path());
    QCOMPARE(again.value(QStringLiteral("encoding/") + key).toString(), path);
}

void TestStateStore::pathKeysOfDifferentPathsDiffer_data() {
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    // Escaping the slash as %2F but leaving a percent sign alone would give both paths the same
    // key.
    QTest::newRow("separator or its escape") << QStringLiteral("/tmp/a/b.css") << QStringLiteral("/tmp/a%2Fb.css");
    QTest::newRow("slash or backslash") << QStringLiteral("/tmp/a/b.css") << QStringLiteral("/tmp/a\\b.css");
    QTest::newRow("letter case") << QStringLiteral("/tmp/Style.css") << QStringLiteral("/tmp/style.css");
}

void TestStateStore::pathKeysOfDifferentPathsDiffer() {
    QFETCH(QString, one);
    QFETCH(QString, other);
    QVERIFY(StateStore::pathKey(one) != StateStore::pathKey(other));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        StateStore store(dir.path());
        store.setValue(QStringLiteral("encoding/") + StateStore::pathKey(one), 1);
        // Comparing the key strings is not enough: the file must keep them apart too. If it merged
        // keys that differ only in letter case, this 2 would replace the 1 stored before it.
        store.setValue(QStringLiteral("encoding/") + StateStore::pathKey(other), 2);
        QVERIFY(store.sync());
    }
    const StateStore again(dir.path());
    QCOMPARE(again.value(QStringLiteral("encoding/") + StateStore::pathKey(one)).toInt(), 1);
    QCOMPARE(again.value(QStringLiteral("encoding/") + StateStore::pathKey(other)).toInt(), 2);
}

void TestStateStore::relativePathSharesTheAbsoluteKey() {
    // The key is made from the absolute, cleaned path: in a working folder /w,
    // "./sub/../style.css" and "/w/style.css" both stand for the latter. The test does not create
    // "sub", so the cleaning cannot depend on it.
    const QString absolute = QDir::current().filePath(QStringLiteral("style.css"));
    QCOMPARE(StateStore::pathKey(QStringLiteral("./sub/../style.css")), StateStore::pathKey(absolute));
}

QTEST_GUILESS_MAIN(TestStateStore)
#include "tst_statestore.moc"
