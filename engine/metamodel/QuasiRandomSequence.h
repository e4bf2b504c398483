// The common face of the low-discrepancy sequences: each request gives a new point of the
// unit cube [0, 1)^d, d fixed when the sequence is built.
//
// Threads: a sequence has one user at a time and takes no lock.
#pragma once

#include <vector>

namespace vantorel {

class QuasiRandomSequence {
 public:
  virtual ~QuasiRandomSequence() = default;

  // The next point, as a new array of d coordinates that the caller owns; the sequence keeps
  // no reference to it.
  virtual std::vector<double> getNext() = 0;
};

}  // namespace vantorel
