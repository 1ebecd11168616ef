// The text box's syntax colours, each case beside the same with colouring off: opening a sheet (what the open
// itself costs, before the idle slices), colouring it to the end (with the longest single turn of the event loop
// meanwhile), a key in the value box and a key typed in the text, with the edited rule at the end of the sheet.
#include "panel/PanelController.h"
#include "platform/CommonDialog.h"
#include "support/NoPlatform.h"
#include "ui/controls/Controls.h"
#include "ui/editor/CodeEditor.h"
#include "ui/editor/CssHighlighter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using quorvel::bench::NoPlatform;

// About `length` characters of rules with everything the colours tell apart (comments, grouped selectors, colour
// values, numbers with units, strings, !important), the edited rule at the end.
QString styleSheet(qsizetype length) {
    QString text;
    int n = 0;
    while (text.size() < length)
        text +=
            QStringLiteral("/* block %1 */\r\nDIV.c%1, .item-%1 > a:hover {\r\n  color : #336699;\r\n"
                           "  margin : 4px 0 2em;\r\n  background : url(\"img/bg.png\") no-repeat rgb(200 120 0);\r\n"
                           "  font-size : 16px !important;\r\n}\r\n\r\n")
                .arg(n++);
    text += QStringLiteral("BODY {\r\n  color : red;\r\n  margin : 8px;\r\n}\r\n");
    return text;
}

struct Panel {
    explicit Panel(bool colouring)
        : editor(new quorvel::ui::CodeEditor(&window)), selector(new QComboBox(&window)),
          property(new QComboBox(&window)), value(new QComboBox(&window)), unit(new QComboBox(&window)),
          selectorInfo(new QLabel(&window)), propertyInfo(new QLabel(&window)), valueInfo(new QLabel(&window)),
          color(new QPushButton(&window)), ok(new QPushButton(&window)), text(editor),
          controller({selector, property, value, unit, selectorInfo, propertyInfo, valueInfo, color, ok, text}, dialog,
                     [] { return false; }) {
        for (QComboBox* box : {selector.widget(), property.widget(), value.widget(), unit.widget()})
            box->setEditable(true);
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        editor->setGeometry(0, 96, 633, 400);
        window.resize(640, 500);
        if (colouring)
            highlighter = new quorvel::ui::CssHighlighter(editor->document());
        text.onSpanReplaced = [this](int position) { editor->showChangeAt(position); };
        controller.start();
        window.show();
    }

    // A new text, as the window puts one in: with colours, through the highlighter's own way in.
    void putText(const QString& sheet) {
        if (highlighter)
            highlighter->takeNewText([&] { text.replaceAll(sheet); }, true);
        else
            text.replaceAll(sheet);
    }

    // The panel's display of an edit, which the event loop runs right after the repaint.
    void showValue() {
        if (controller.isDisplayPending())
            controller.ShowCurrentValue();
    }

    // Runs the event loop until the colours reach the end; returns the longest turn in milliseconds.
    double colourToTheEnd() const {
        double longest = 0;
        while (highlighter != nullptr && !highlighter->isIdle()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, static_cast<double>(turn.nsecsElapsed()) / 1e6);
        }
        return longest;
    }

    QWidget window;
    quorvel::ui::CodeEditor* editor;
    quorvel::ui::CssHighlighter* highlighter = nullptr;
    NoPlatform platform;
    quorvel::CommonDialog dialog{platform};
    quorvel::ui::ComboBox selector, property, value, unit;
    quorvel::ui::Label selectorInfo, propertyInfo, valueInfo;
    quorvel::ui::Button color, ok;
    quorvel::ui::TextBox text;
    quorvel::panel::PanelController controller;
};

// Range 0: the length of the text; range 1: colouring on. The open alone: what the window waits for before the
// first idle slice.
void open(benchmark::State& state) {
    Panel panel(state.range(1) != 0);
    const QString sheets[] = {styleSheet(state.range(0)), styleSheet(state.range(0) + 1)};
    int i = 0;
    for (auto _ : state) {
        panel.putText(sheets[i++ % 2]);
        state.PauseTiming();
        panel.colourToTheEnd();
        state.ResumeTiming();
    }
    state.counters["chars"] = static_cast<double>(sheets[0].size());
}

// The open and the colouring to the end, with the longest turn of the event loop meanwhile.
void openAndColour(benchmark::State& state) {
    Panel panel(true);
    const QString sheets[] = {styleSheet(state.range(0)), styleSheet(state.range(0) + 1)};
    int i = 0;
    double longest = 0;
    for (auto _ : state) {
        panel.putText(sheets[i++ % 2]);
        longest = std::max(longest, panel.colourToTheEnd());
    }
    state.counters["longestTurnMs"] = longest;
}

void valueKeystroke(benchmark::State& state) {
    Panel panel(state.range(1) != 0);
    panel.property.selectItem(panel.property.widget()->findText(QStringLiteral("margin")));
    panel.unit.selectItem(0);
    panel.putText(styleSheet(state.range(0)));
    panel.colourToTheEnd();
    const QString values[] = {QStringLiteral("12"), QStringLiteral("13")};
    int i = 0;
    for (auto _ : state) {
        panel.value.setText(values[i++ % 2]); // the same path as a typed key: Change of the value box
        panel.showValue();
    }
    state.counters["chars"] = static_cast<double>(panel.text.text().size());
}

// A letter typed in the last rule, then taken back with Backspace: two keys per iteration.
void typedKeystroke(benchmark::State& state) {
    Panel panel(state.range(1) != 0);
    panel.putText(styleSheet(state.range(0)));
    panel.colourToTheEnd();
    QTextCursor caret(panel.editor->document()->lastBlock().previous().previous());
    caret.movePosition(QTextCursor::EndOfBlock);
    panel.editor->setTextCursor(caret);
    panel.editor->setFocus();
    for (auto _ : state) {
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(panel.editor, &letter);
        panel.showValue();
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.editor, &back);
        panel.showValue();
    }
    state.counters["chars"] = static_cast<double>(panel.text.text().size());
}

} // namespace

BENCHMARK(open)
    ->ArgsProduct({{300'000, 3'000'000}, {0, 1}})
    ->ArgNames({"chars", "colours"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(openAndColour)->Arg(300'000)->Arg(3'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(valueKeystroke)
    ->ArgsProduct({{300'000, 3'000'000}, {0, 1}})
    ->ArgNames({"chars", "colours"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(typedKeystroke)
    ->ArgsProduct({{300'000, 3'000'000}, {0, 1}})
    ->ArgNames({"chars", "colours"})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
