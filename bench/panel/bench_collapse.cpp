// The blank-line collapse against the length of a run of blank lines: the time per character must stay flat as
// the run grows (a collapse that moved the rest of the text once per removed line would grow with its square).
#include "panel/BlankLines.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::u16string sheetWithBlankRun(std::int64_t blankLines) {
    std::u16string text = u"A {\r\n}\r\n";
    for (std::int64_t i = 0; i < blankLines; ++i)
        text += u"\r\n";
    text += u"B {\r\n}\r\n";
    return text;
}

void BM_CollapseBlankRun(benchmark::State& state) {
    const std::u16string sheet = sheetWithBlankRun(state.range(0));
    for (auto _ : state) {
        std::u16string text = sheet;
        quorvel::panel::collapseBlankLines(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollapseBlankRun)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity();

} // namespace

BENCHMARK_MAIN();
