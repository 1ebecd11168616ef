// What the end-to-end tests share: an X server of their own (Xvfb on a free display), the real program started
// on it, and xdotool to find its window and type into it.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

namespace quorvel::test {

// The program keeps its files beside its executable, so each test runs a copy of it in a folder of its own: the
// path of the copy of `program` in `folder`, or "" when it could not be made.
inline QString copyProgramInto(const QString& folder, const QString& program) {
    const QString executable = folder + QStringLiteral("/quorvel2");
    return QFile::copy(program, executable) ? executable : QString();
}

// Runs one command to its end and returns what it printed, trimmed.
inline QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

inline void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished();
    }
}

class XSession {
public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() { stop(server_); }

    static bool xvfbInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // False when the server could not be had; `error` says why. Xvfb picks a free display itself and tells its number
    // on the descriptor given.
    bool start(QString* error) {
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool_.isEmpty()) {
            *error = QStringLiteral("xdotool is needed to look at the window");
            return false;
        }
        server_.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        server_.start();
        if (!server_.waitForStarted(5000)) {
            *error = QStringLiteral("Xvfb did not start");
            return false;
        }
        QByteArray said;
        const QDeadlineTimer deadline(10000);
        while (!said.contains('\n') && !deadline.hasExpired() && server_.state() == QProcess::Running) {
            server_.waitForReadyRead(200);
            said += server_.readAllStandardOutput();
        }
        bool ok = false;
        const int number = said.trimmed().toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("Xvfb did not start");
            return false;
        }
        display_ = QStringLiteral(":%1").arg(number);
        return true;
    }

    // The system's environment with this display; `runtimeFolder` becomes XDG_RUNTIME_DIR.
    QProcessEnvironment environment(const QString& runtimeFolder) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        return env;
    }

    QString xdotool(const QStringList& arguments, const QProcessEnvironment& env) const {
        return run(xdotool_, arguments, env);
    }

    // The first mapped window whose name matches `namePattern` (a regular expression), waited for while
    // `program` runs; "" when none came in time.
    QString waitForWindow(const QString& namePattern, const QProcess& program, const QProcessEnvironment& env,
                          int timeoutMs) const {
        const QStringList search{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 namePattern};
        QString window;
        const QDeadlineTimer mapped(timeoutMs);
        while (window.isEmpty() && !mapped.hasExpired() && program.state() == QProcess::Running) {
            window = xdotool(search, env).section(QLatin1Char('\n'), 0, 0);
            if (window.isEmpty())
                QThread::msleep(100);
        }
        return window;
    }

    // Starts `executable` as `program` on this display, with `env`, and waits for its main window: the window's id,
    // or "" when the program did not start or its window did not map within `timeoutMs`.
    QString startProgram(QProcess& program, const QString& executable, const QProcessEnvironment& env,
                         int timeoutMs) const {
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(executable, {});
        if (!program.waitForStarted(5000))
            return {};
        return waitForWindow(QStringLiteral("^Quorvel 2$"), program, env, timeoutMs);
    }

    // "終了(&X)" in "ファイル(&F)", by its access keys.
    void exitFromFileMenu(const QString& window, const QProcessEnvironment& env) const {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, env);
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")}, env);
        QThread::msleep(300);
        xdotool({QStringLiteral("key"), QStringLiteral("x")}, env);
    }

private:
    QProcess server_;
    QString display_;
    QString xdotool_;
};

} // namespace quorvel::test
