// Number texts of the text exchange: the exact plain-decimal reader against std::from_chars on
// the texts both libraries write, and the engine's shortest writer against std::to_chars.
//
// The corpora are 4,096 values in [-10, 10) with all 53 bits random, as the libraries write
// them: %.17g (the interface library's request values), the shortest round trip (the engine's
// candidate values), and short decimals such as 2.5 or -0.75 (a bounds-only run's typical
// candidates). Each benchmark reads or writes the whole corpus once per iteration; the counter
// gives nanoseconds per number.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ExactDecimalReader.h"
#include "platform/NumberText.h"

namespace {

constexpr std::size_t kCorpusSize = 4096;

std::uint64_t nextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::vector<double> corpusValues(bool shortDecimals) {
  std::vector<double> values;
  std::uint64_t state = 11;
  for (std::size_t i = 0; i < kCorpusSize; ++i) {
    const std::uint64_t bits = nextRandom(state);
    values.push_back(shortDecimals ? static_cast<double>(static_cast<int>(bits % 81) - 40) * 0.25
                                   : static_cast<double>(bits >> 11) * 0x1p-53 * 20.0 - 10.0);
  }
  return values;
}

// The texts without their signs, as the callers hand them to a reader.
std::vector<std::string> corpusTexts(int form) {
  std::vector<std::string> texts;
  for (const double value : corpusValues(form == 2)) {
    std::string text;
    if (form == 0) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.17g", value);
      text = buffer;
    } else {
      text = vantorel::formatDouble(value);
    }
    if (text[0] == '-') text.erase(0, 1);
    texts.push_back(text);
  }
  return texts;
}

void perNumber(benchmark::State& state) {
  state.counters["ns_per_number"] =
      benchmark::Counter(static_cast<double>(kCorpusSize),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// form: 0 %.17g, 1 shortest, 2 short decimals.
void BM_ReadExactDecimal(benchmark::State& state) {
  const std::vector<std::string> texts = corpusTexts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0.0;
    for (const std::string& text : texts) {
      double value = 0.0;
      if (!vantorel::decimal::readPlainDecimal(text.data(), text.data() + text.size(), value)) {
        std::from_chars(text.data(), text.data() + text.size(), value);
      }
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  perNumber(state);
}
BENCHMARK(BM_ReadExactDecimal)->ArgName("form")->DenseRange(0, 2);

void BM_ReadFromChars(benchmark::State& state) {
  const std::vector<std::string> texts = corpusTexts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0.0;
    for (const std::string& text : texts) {
      double value = 0.0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  perNumber(state);
}
BENCHMARK(BM_ReadFromChars)->ArgName("form")->DenseRange(0, 2);

// The engine's writer (shortest digits, its own layout) against the library's shortest text.
void BM_WriteEngineDouble(benchmark::State& state) {
  const std::vector<double> values = corpusValues(state.range(0) == 1);
  char buffer[vantorel::kDoubleTextRoom];
  for (auto _ : state) {
    std::size_t length = 0;
    for (const double value : values)
      length += static_cast<std::size_t>(vantorel::writeDouble(buffer, value) - buffer);
    benchmark::DoNotOptimize(length);
  }
  perNumber(state);
}
BENCHMARK(BM_WriteEngineDouble)->ArgName("short")->DenseRange(0, 1);

void BM_WriteToChars(benchmark::State& state) {
  const std::vector<double> values = corpusValues(state.range(0) == 1);
  char buffer[64];
  for (auto _ : state) {
    std::size_t length = 0;
    for (const double value : values) {
      length += static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
    }
    benchmark::DoNotOptimize(length);
  }
  perNumber(state);
}
BENCHMARK(BM_WriteToChars)->ArgName("short")->DenseRange(0, 1);

}  // namespace

BENCHMARK_MAIN();
