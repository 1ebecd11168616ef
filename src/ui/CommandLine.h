// The command line: `quorvel2 [FILE]`, `--help`, `--version`. Read before the application object exists, so
// that the answers that need no window need no display either.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel::ui {

struct CommandLine {
    enum class Action {
        Start,       // start the editor, opening `file` when there is one
        ShowHelp,    // print `usage` to standard output
        ShowVersion, // print the version to standard output
        Refuse,      // print `error` and `usage` to standard error
    };

    Action action = Action::Start;
    QString file;          // absolute, "" when none was named
    QStringList notOpened; // further files named after the first
    QString error;
    QString usage;
};

// `arguments` as the process got them, the program's own name first.
CommandLine parseCommandLine(const QStringList& arguments);

// "quorvel2 2.00"
QString versionText();

// The exit status of a start refused for its command line.
constexpr int usageExitStatus = 2;

} // namespace quorvel::ui
