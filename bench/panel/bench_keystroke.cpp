// One keystroke in the value box on a long style sheet: the commit (unit rule, SetStyle, the collapse), the text
// box's span update and the display of the value, against the engine's share (SetStyle and GetStyleValue alone).
#include "engine/mdlCSS.h"
#include "panel/PanelController.h"
#include "platform/CommonDialog.h"
#include "support/NoPlatform.h"
#include "ui/controls/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using quorvel::bench::NoPlatform;

// About `length` characters of rules, with the edited rule at the end: every read and write of the engine looks
// at the whole sheet, and the text box's update of a span near the end is its hardest case.
QString styleSheet(qsizetype length) {
    QString text;
    int n = 0;
    while (text.size() < length)
        text +=
            QStringLiteral("DIV.c%1 {\r\n  color : navy;\r\n  margin : 4px;\r\n  padding : 2 %;\r\n}\r\n\r\n").arg(n++);
    text += QStringLiteral("BODY {\r\n  color : red;\r\n  margin : 8px;\r\n}\r\n");
    return text;
}

struct Panel {
    explicit Panel(bool collapse)
        : selector(new QComboBox(&window)), property(new QComboBox(&window)), value(new QComboBox(&window)),
          unit(new QComboBox(&window)), selectorInfo(new QLabel(&window)), propertyInfo(new QLabel(&window)),
          valueInfo(new QLabel(&window)), color(new QPushButton(&window)), ok(new QPushButton(&window)),
          text(new QPlainTextEdit(&window)),
          controller({selector, property, value, unit, selectorInfo, propertyInfo, valueInfo, color, ok, text}, dialog,
                     [collapse] { return collapse; }) {
        text.widget()->resize(600, 400);
        window.resize(640, 480);
        controller.start();
    }

    QWidget window;
    NoPlatform platform;
    quorvel::CommonDialog dialog{platform};
    quorvel::ui::ComboBox selector, property, value, unit;
    quorvel::ui::Label selectorInfo, propertyInfo, valueInfo;
    quorvel::ui::Button color, ok;
    quorvel::ui::TextBox text;
    quorvel::panel::PanelController controller;
};

// Range 0: the length of the text; range 1: whether the blank-line collapse follows the commit.
void valueKeystroke(benchmark::State& state) {
    Panel panel(state.range(1) != 0);
    panel.property.selectItem(panel.property.widget()->findText(QStringLiteral("margin")));
    panel.unit.selectItem(0);
    panel.text.replaceAll(styleSheet(state.range(0)));
    const QString values[] = {QStringLiteral("12"), QStringLiteral("13")};
    // A first key, not timed: with the collapse on it collapses the whole generated sheet once.
    panel.value.setText(values[1]);
    int i = 0;
    for (auto _ : state) {
        panel.value.setText(values[i++ % 2]); // the same path as a typed key: Change of the value box
        // The display of the value, which the event loop runs once the text box is repainted.
        if (panel.controller.isDisplayPending())
            panel.controller.ShowCurrentValue();
    }
    state.counters["chars"] = static_cast<double>(panel.text.text().size());
}

void engineShare(benchmark::State& state) {
    const std::u16string base = styleSheet(state.range(0)).toStdU16String();
    const std::u16string property = u"margin";
    const std::u16string values[] = {u"12px", u"13px"};
    int i = 0;
    for (auto _ : state) {
        std::u16string text = base;
        std::u16string selector = u"BODY";
        std::u16string written = mdlCSS::SetStyle(text, selector, property, values[i++ % 2]);
        std::u16string readSelector = u"BODY";
        benchmark::DoNotOptimize(mdlCSS::GetStyleValue(written, readSelector, property));
    }
    state.counters["chars"] = static_cast<double>(base.size());
}

} // namespace

BENCHMARK(valueKeystroke)
    ->ArgsProduct({{30'000, 300'000, 3'000'000}, {0, 1}})
    ->ArgNames({"chars", "collapse"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(engineShare)->Arg(30'000)->Arg(300'000)->Arg(3'000'000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
