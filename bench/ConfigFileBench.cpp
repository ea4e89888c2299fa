#include <benchmark/benchmark.h>

#include "platform/NumberText.h"

static void BM_NumberFormat(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(NumberText::Format("%12.3f", 3.25));
}
BENCHMARK(BM_NumberFormat);
