// Two wall-clock times in milliseconds, the begin and the end of a solution's evaluation.
//
// Threads: no lock; it belongs to its solution.
#pragma once

#include <cstdint>

namespace vantorel {

class Timer {
 public:
  // Begins now; the end time is 0 until stop.
  Timer();

  // The current wall-clock time in milliseconds since the epoch.
  static std::int64_t currentTimeMillis();

  // Begin time now, end time 0.
  void start();
  // End time now.
  void stop();

  std::int64_t m_BeginTimeMillis;
  std::int64_t m_EndTimeMillis = 0;
};

}  // namespace vantorel
