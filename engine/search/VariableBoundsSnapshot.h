// The bounds of every variable of a definition at one moment, to be put back later. The bound
// tightening that re-initialises the linear constraints narrows the variables' ranges for the
// constraints in force; a search aid that adds constraints for a while takes a snapshot first
// and restores it when they go, so that their tightening does not outlive them.
//
// Threads: no lock of its own; taken and restored under the definition's mappingLock, which
// guards every change of the variable bounds during a run.
#pragma once

#include <memory>
#include <vector>

namespace vantorel {

class CVantorelVariable;
class VantorelDefinition;

class VariableBoundsSnapshot {
 public:
  // The bounds, range, original bounds and suggested value of every variable of the list.
  explicit VariableBoundsSnapshot(const VantorelDefinition& definition);

  // Puts those fields back on each variable of the snapshot; a variable whose fields change
  // is marked changed.
  void restore() const;

 private:
  struct Entry {
    std::shared_ptr<CVantorelVariable> variable;
    double lowerBound;
    double upperBound;
    double varRange;
    double originalLowerBound;
    double originalUpperBound;
    double suggestedValue;
  };
  std::vector<Entry> entries;
};

}  // namespace vantorel
