// Cost of assembling a plan and of rendering it as text, the two steps behind "Build the plan".
#include <benchmark/benchmark.h>

#include <cstdint>

#include "plan/plan.h"

namespace {

const plan::PlanDetails BEC_FIVE_CONTACTS{
    {"org", "  Example Ltd  "},        {"kind", "bec"},
    {"contact", "Duty manager"},       {"phone", "+44 20 7946 0000"},
    {"email", "security@example.org"}, {"insurer", "Policy 42-17"},
    {"legal", "Smith & Partners"},
};

void build_bec(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plan::build(BEC_FIVE_CONTACTS));
}
BENCHMARK(build_bec);

void as_text_bec(benchmark::State& state) {
  const plan::Plan p = plan::build(BEC_FIVE_CONTACTS);
  for (auto _ : state) benchmark::DoNotOptimize(plan::as_text(p));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plan::as_text(p).size()));
}
BENCHMARK(as_text_bec);

}  // namespace
