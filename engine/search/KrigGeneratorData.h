// The kriging generator's state, kept by the solution factory for the whole run: the count from
// which the next surrogate search is scheduled.
//
// Threads: no lock; read and written by the factory on the driver's thread, before a
// background surrogate search starts and after it has been launched.
#pragma once

#include <cstdint>

namespace vantorel {

class KrigGeneratorData {
 public:
  // 0 at creation; recorded by the factory after each surrogate search it starts. A value
  // below 1 means no surrogate search has run yet.
  std::int32_t lastKrig = 0;
};

}  // namespace vantorel
