// Write and read of project-sized INI texts: N sections ("commands") of 21 items each.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ini/ini_document.h"

namespace {

// Counts the Hint string too, so makeProject writes twenty integers, Field 0 to Field 19; the
// lookup of FIELD 19 in BM_IniReadAndLookUp relies on this number.
constexpr int kItemsPerSection = 21;

platform::IniDocument makeProject(int sections) {
    platform::IniDocument document;
    for (int s = 0; s < sections; ++s) {
        const std::string name = "Command " + std::to_string(s + 1);
        for (int i = 0; i < kItemsPerSection - 1; ++i) {
            // Values differ between neighbouring sections: Field 3 of Command 2 (s = 1) holds 31 +
            // 3 = 34.
            document.putInt(name, "Field " + std::to_string(i), s * 31 + i);
        }
        document.putString(name, "Hint", "Ask \"zoom\" position\tof camera " + std::to_string(s));
    }
    return document;
}

void BM_IniWriteText(benchmark::State &state) {
    // Built before the loop, so only the writing is timed; BM_IniPutAndWrite times the building as
    // well.
    const platform::IniDocument document = makeProject(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = document.writeToText();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Each pass writes the same unchanged document, so the last text's size times the passes gives
    // the total.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

void BM_IniReadText(benchmark::State &state) {
    const std::string text = makeProject(static_cast<int>(state.range(0))).writeToText();
    for (auto _ : state) {
        // A fresh document for each pass keeps earlier sections out of the read; making and
        // destroying it counts in the time.
        platform::IniDocument document;
        document.readFromText(text);
        benchmark::DoNotOptimize(document.sectionCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}

// Reads a project and looks up every item of every section by name, as the loader does.
void BM_IniReadAndLookUp(benchmark::State &state) {
    const int sections = static_cast<int>(state.range(0));
    const std::string text = makeProject(sections).writeToText();
    for (auto _ : state) {
        platform::IniDocument document;
        document.readFromText(text);
        std::int32_t sum = 0;
        for (int s = 0; s < sections; ++s) {
            std::int32_t value = 0;
            // One lookup per section, of its last integer. The names are in another case than
            // makeProject wrote them (Command 1, Field 19), so finding them depends on matching
            // that ignores case.
            document.getInt("command " + std::to_string(s + 1), "FIELD 19", value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Builds the project through puts, then writes it: the save path.
void BM_IniPutAndWrite(benchmark::State &state) {
    const int sections = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::string text = makeProject(sections).writeToText();
        benchmark::DoNotOptimize(text.data());
    }
}

// The argument is the number of sections: 1000 gives 21,000 items, 100000 gives 2,100,000.
BENCHMARK(BM_IniWriteText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniReadText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniReadAndLookUp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniPutAndWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
