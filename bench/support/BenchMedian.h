#pragma once
// The median timing several benchmarks share: each iteration prepares a
// subject outside the time taken, then times the work on it; the median of
// the iterations is reported under the counter's name.

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace tabrix::bench {

template <class Prepare, class Work>
void TimeMedian(benchmark::State& state, const char* counter, Prepare prepare, Work work) {
  std::vector<double> times;
  for (auto _ : state) {
    auto subject = prepare();
    QElapsedTimer timer;
    timer.start();
    work(*subject);
    const double ms = timer.nsecsElapsed() / 1e6;
    times.push_back(ms);
    state.SetIterationTime(ms / 1e3);
  }
  std::sort(times.begin(), times.end());
  state.counters[counter] = times[times.size() / 2];
}

}  // namespace tabrix::bench
