/*
 * Answers the program's dialogs from queues filled by the test and logs what was asked. A dialog
 * call first appends to the log and then takes the front answer of its queue, so even an
 * unscripted question shows up in the log. Messages and status texts need no answer and are only
 * recorded.
 */
#include "ScriptedPlatform.h"

#include <QTest>

namespace quorvel::test {

namespace {
// An unscripted question fails the running test and answers `fallback` (the safe "cancel" of each kind).
template <typename T> T take(std::deque<T>& queue, const char* what, T fallback = T{}) {
    if (queue.empty()) {
        // Records the failure without leaving this function, so a value still has to be returned
        // to the code under test.
        QTest::qFail(qPrintable(QStringLiteral("unscripted %1").arg(QLatin1String(what))), __FILE__, __LINE__);
        return fallback;
    }
    T value = queue.front();
    queue.pop_front();
    return value;
}
} // namespace

int ScriptedPlatform::count(const QString& kind) const {
    int n = 0;
    for (const Asked& a : asked)
        n += a.kind == kind ? 1 : 0;
    return n;
}

QString ScriptedPlatform::chooseOpenFile(const QString& initialPath, const QList<FileFilter>& filters) {
    asked.append({QStringLiteral("open"), initialPath, {}});
    lastFilters = filters;
    return take(openAnswers, "open dialog");
}

QString ScriptedPlatform::chooseSaveFile(const QString& initialPath, const QList<FileFilter>& filters) {
    asked.append({QStringLiteral("save"), initialPath, {}});
    lastFilters = filters;
    return take(saveAnswers, "save dialog");
}

bool ScriptedPlatform::chooseColor(std::uint32_t initial, std::uint32_t& chosen) {
    asked.append({QStringLiteral("color"), QString::number(initial), {}});
    lastColorInitial = initial;
    // An unscripted call yields nullopt here, which counts as cancelled: the result is false and
    // `chosen` keeps its value.
    const std::optional<std::uint32_t> answer = take(colorAnswers, "colour chooser");
    if (!answer)
        return false;
    chosen = *answer;
    return true;
}

Platform::Answer ScriptedPlatform::askYesNoCancel(const QString& text, const QString& title) {
    asked.append({QStringLiteral("yesnocancel"), text, title});
    return take(answers, "Yes/No/Cancel question", Answer::Cancel);
}

Platform::Answer ScriptedPlatform::askYesNo(const QString& text, const QString& title) {
    asked.append({QStringLiteral("yesno"), text, title});
    // Shares its queue with askYesNoCancel(), so the test must queue the answers in the order in
    // which the two are called.
    return take(answers, "Yes/No question", Answer::No);
}

void ScriptedPlatform::showMessage(const QString& text, const QString& title) {
    asked.append({QStringLiteral("message"), text, title});
}

void ScriptedPlatform::setStatusText(const QString& text) {
    statusTexts.append(text);
}

} // namespace quorvel::test
