// One duplicate-detection bucket of a solution array: the solutions that were added with the
// same duplicate hash, in insertion order.
//
// Threads: no lock; guarded by the lock of the store that owns the array.
#pragma once

#include <memory>
#include <vector>

namespace vantorel {

class Solution;

class HashToSolutions {
 public:
  std::vector<std::shared_ptr<Solution>> m_solutions;
};

}  // namespace vantorel
