/*
 * Turns the process arguments into a CommandLine whose action tells the caller to start, print or
 * refuse. The usage text is filled in first, so every outcome carries it. A parse error wins over
 * help and help over version; file names are looked at only when none of these applies.
 */
#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace quorvel::ui {

namespace {

using namespace Qt::StringLiterals;

// Written out rather than taken from the parser: Qt's own help text would come in English, because its
// translations can be loaded only once the application object exists.
QString usageText() {
    return u"使い方: quorvel2 [オプション] [ファイル]\n"
           u"Quorvel 2 - スタイルシートエディタ\n"
           u"\n"
           u"オプション:\n"
           u"  -h, --help     この使い方を表示して終了します。\n"
           u"  -v, --version  バージョンを表示して終了します。\n"
           u"\n"
           u"引数:\n"
           u"  ファイル       起動時に開くスタイルシート\n"_s;
}

QString absolutePath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    const QCommandLineOption version(QStringList{u"v"_s, u"version"_s});
    parser.addOption(help);
    parser.addOption(version);

    CommandLine line;
    line.usage = usageText();
    // parse() only reports failure, whereas process() would print a message and end the program
    // itself.
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::Refuse;
        const QStringList unknown = parser.unknownOptionNames();
        // An error without an unknown name, such as a value given to --help, falls back to Qt's
        // text. Otherwise the first unknown name gets its dashes back by length: "-x" for one
        // letter, "--foo" for more.
        line.error = unknown.isEmpty()
                         ? parser.errorText()
                         : u"不明なオプションです: %1"_s.arg(unknown.first().length() == 1 ? u"-"_s + unknown.first()
                                                                                           : u"--"_s + unknown.first());
        return line;
    }
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::ShowHelp;
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::ShowVersion;
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) {
        // Relative names are resolved against the current directory at this moment; whether the
        // file exists is not checked here.
        line.file = absolutePath(files.first());
        for (qsizetype i = 1; i < files.size(); ++i)
            line.notOpened.append(absolutePath(files[i]));
    }
    return line;
}

QString versionText() {
    return u"quorvel2 "_s + QStringLiteral(QUORVEL_VERSION);
}

} // namespace quorvel::ui
