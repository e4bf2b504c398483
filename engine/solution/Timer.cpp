// The evaluation timer of a solution.
#include "solution/Timer.h"

#include <chrono>

namespace vantorel {

Timer::Timer() : m_BeginTimeMillis(currentTimeMillis()) {}

std::int64_t Timer::currentTimeMillis() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// Clearing the end time while taking a new begin keeps a reused timer from pairing this run's
// begin with the end of its previous run.
void Timer::start() {
  m_BeginTimeMillis = currentTimeMillis();
  m_EndTimeMillis = 0;
}

void Timer::stop() {
  m_EndTimeMillis = currentTimeMillis();
}

}  // namespace vantorel
