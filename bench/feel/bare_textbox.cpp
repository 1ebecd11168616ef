// The yardstick for the text box: a bare QPlainTextEdit holding the same text, the caret at its end, with
// nothing connected to it.
//
//   bench_bare_textbox FILE
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(QString::fromUtf8(file.readAll()));
    edit.moveCursor(QTextCursor::End);
    edit.resize(634, 263);
    edit.show();
    return QApplication::exec();
}
