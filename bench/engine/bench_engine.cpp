// Times the engine on generated style sheets shaped like real ones, each beside the least work any
// implementation of its interface must do:
//   SetStyle floor: take the text in as a copy, grow it by one line, return that copy;
//   GetStyleValue floor: one copy of the text.
// The caller's copy of the text (the engine changes its text argument in place) is part of every timing. The
// engine keeps what it read of the last text between calls; the benchmarks that repeat a call on the same text
// find it every time, so the keystroke sequences and the first calls on a text stand beside them.
#include "engine/mdlCSS.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <string>

namespace {

std::u16string number(std::size_t n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

std::u16string rule(std::size_t n) {
    const std::u16string id = number(n);
    switch (n % 5) {
    case 0:
        return u"/* ---- section " + id + u": cards and their titles ---- */\r\n.card-" + id + u" .title,\r\n.card-" +
               id + u" .subtitle {\r\n\tfont-family: \"Helvetica Neue\", Arial, sans-serif;\r\n\tcolor: #333;\r\n}\r\n";
    case 1:
        return u"#item-" + id + u" > a:hover { color: #0066cc; text-decoration: underline; }\r\n";
    case 2:
        return u"@media screen and (max-width: 600px) {\r\n  .col-" + id +
               u" {\r\n    width: 100%;\r\n    margin: 0 auto;\r\n  }\r\n}\r\n";
    case 3:
        return u".list-" + id +
               u" li::before {\r\n  content: \"\\2022\";\r\n  background: url(data:image/png;base64,iVBORw0KGgo=);\r\n"
               u"  padding: 2px 4px;\r\n}\r\n";
    default:
        return u"div.box-" + id + u" {\r\n  border : 1px solid #ccc;\r\n  background-color : #fafafa;\r\n}\r\n";
    }
}

// A sheet of about `size` characters with the ".target" rule at about nineteen twentieths of it.
const std::u16string& sheet(std::size_t size) {
    static std::map<std::size_t, std::u16string> sheets;
    std::u16string& text = sheets[size];
    if (text.empty()) {
        bool placed = false;
        for (std::size_t n = 0; text.size() < size; ++n) {
            if (!placed && text.size() >= size / 20 * 19) {
                text += u".target {\r\n  margin : 0;\r\n  color : red;\r\n}\r\n";
                placed = true;
            }
            text += rule(n);
        }
    }
    return text;
}

void setStyle(benchmark::State& state, const char16_t* selector, const char16_t* property, const char16_t* value) {
    const std::u16string& base = sheet(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::u16string text = base;
        std::u16string s = selector;
        std::u16string result = mdlCSS::SetStyle(text, s, property, value);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(base.size()));
}

std::u16string floorSetStyle(std::u16string text) {
    text += u"  margin-left : 4px;\r\n";
    return text;
}

void BM_SetStyleFloor(benchmark::State& state) {
    const std::u16string& base = sheet(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::u16string result = floorSetStyle(base);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(base.size()));
}

void BM_SetStyleInsert(benchmark::State& state) {
    setStyle(state, u".target", u"margin-left", u"4px");
}
void BM_SetStyleReplace(benchmark::State& state) {
    setStyle(state, u".target", u"color", u"blue");
}
void BM_SetStyleRemove(benchmark::State& state) {
    setStyle(state, u".target", u"color", u"");
}
void BM_SetStyleNewBlock(benchmark::State& state) {
    setStyle(state, u".fresh", u"color", u"red");
}

void BM_GetStyleValueFloor(benchmark::State& state) {
    const std::u16string& base = sheet(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::u16string copy = base;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(base.size()));
}

void BM_GetStyleValue(benchmark::State& state) {
    const std::u16string& base = sheet(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::u16string text = base;
        std::u16string s = u".target";
        std::u16string value = mdlCSS::GetStyleValue(text, s, u"color");
        benchmark::DoNotOptimize(value.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(base.size()));
}

// A key in the value box as the program's panel makes it: each iteration writes a value other than the last into
// the text the previous iteration left, and reads it back from the new text. `panel` takes the edit as a span
// into the text (setStyleEdit) as the panel does; otherwise SetStyle writes it and returns the new text. Compare
// with BM_SetStyleFloor.
void keystrokes(benchmark::State& state, bool panel) {
    std::u16string text = sheet(static_cast<std::size_t>(state.range(0)));
    const std::u16string property = u"margin-left";
    std::size_t key = 0;
    for (auto _ : state) {
        const std::u16string value = number(10 + key++ % 90) + u"px";
        std::u16string s = u".target";
        if (panel) {
            const mdlCSS::TextEdit edit = mdlCSS::setStyleEdit(text, s, property, value);
            text.replace(edit.position, edit.removed, edit.inserted);
        } else {
            std::u16string result = mdlCSS::SetStyle(text, s, property, value);
            benchmark::DoNotOptimize(result.data());
        }
        s = u".target";
        const mdlCSS::ValueSource shown = mdlCSS::findValueSource(text, s, property);
        benchmark::DoNotOptimize(shown.value.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_KeystrokeSetStyle(benchmark::State& state) {
    keystrokes(state, false);
}
void BM_KeystrokePanel(benchmark::State& state) {
    keystrokes(state, true);
}

// The first call on a text the engine has not read: two sheets in turn, so that no call finds what the last one
// read. Compare with BM_SetStyleReplace and BM_GetStyleValue of an engine that keeps nothing between calls.
const std::u16string& otherSheet(std::size_t size) {
    static std::map<std::size_t, std::u16string> sheets;
    std::u16string& text = sheets[size];
    if (text.empty()) {
        text = sheet(size) + u".other { color: red; }\r\n";
    }
    return text;
}

// `call` on the two sheets in turn, each time on a copy of the caller's, as every benchmark here times it.
template <typename Call> void onSheetsInTurn(benchmark::State& state, Call call) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::u16string* bases[] = {&sheet(size), &otherSheet(size)};
    std::size_t turn = 0;
    for (auto _ : state) {
        std::u16string text = *bases[turn++ % 2];
        std::u16string s = u".target";
        const std::u16string result = call(text, s);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sheet(size).size()));
}

void BM_SetStyleReplaceCold(benchmark::State& state) {
    onSheetsInTurn(
        state, [](std::u16string& text, std::u16string& s) { return mdlCSS::SetStyle(text, s, u"color", u"blue"); });
}

void BM_GetStyleValueCold(benchmark::State& state) {
    onSheetsInTurn(state,
                   [](std::u16string& text, std::u16string& s) { return mdlCSS::GetStyleValue(text, s, u"color"); });
}

// Texts that no sheet should be, each of 100,000 pieces, and a selector of a million characters: a read and a
// write of each must stay linear (compare the time per character with the sheets above).
std::u16string pathological(std::int64_t kind) {
    const char16_t* const pieces[] = {u"/*", u"\"", u"a{", u"a(", u"}"};
    std::u16string text;
    if (kind == 5) {
        text.assign(1'000'000, u'a');
        return text + u" { color: red }\r\n";
    }
    for (int i = 0; i < 100'000; ++i) {
        text += pieces[kind];
    }
    return text;
}

void BM_Pathological(benchmark::State& state) {
    const std::u16string base = pathological(state.range(0));
    const std::u16string selector = state.range(0) == 5 ? base.substr(0, 1'000'000) : u"b";
    for (auto _ : state) {
        std::u16string text = base;
        std::u16string s = selector;
        std::u16string result = mdlCSS::SetStyle(text, s, u"color", u"blue");
        s = selector;
        benchmark::DoNotOptimize(mdlCSS::GetStyleValue(result, s, u"color").data());
    }
    static const char* const names[] = {"unclosed comments", "unclosed quotes", "nested blocks",
                                        "open brackets",     "closing braces",  "1 MB selector"};
    state.SetLabel(names[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(base.size()));
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(30'000)->Arg(300'000)->Arg(3'000'000)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_SetStyleFloor)->Apply(sizes);
BENCHMARK(BM_SetStyleInsert)->Apply(sizes);
BENCHMARK(BM_SetStyleReplace)->Apply(sizes);
BENCHMARK(BM_SetStyleRemove)->Apply(sizes);
BENCHMARK(BM_SetStyleNewBlock)->Apply(sizes);
BENCHMARK(BM_GetStyleValueFloor)->Apply(sizes);
BENCHMARK(BM_GetStyleValue)->Apply(sizes);
BENCHMARK(BM_KeystrokeSetStyle)->Apply(sizes);
BENCHMARK(BM_KeystrokePanel)->Apply(sizes);
BENCHMARK(BM_SetStyleReplaceCold)->Apply(sizes);
BENCHMARK(BM_GetStyleValueCold)->Apply(sizes);
BENCHMARK(BM_Pathological)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The editor is a long-running process whose heap stays warm. Without this, glibc hands the multi-megabyte
// buffers back to the kernel after every iteration and each timing mostly measures page faults.
int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
