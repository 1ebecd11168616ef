// A signal connection that fails only warns ("QObject::connect: No such signal …") and the program goes on
// without it; in a test it fails the test. Qt Test applies the pattern to the test function that runs when it is
// set, so every suite calls this first thing in its init().
#pragma once

#include <QRegularExpression>
#include <QTest>

namespace quorvel::test {

inline void failOnConnectionWarnings() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^QObject::(dis)?connect")));
}

} // namespace quorvel::test
