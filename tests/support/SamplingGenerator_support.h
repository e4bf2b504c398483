// A sampling generator for the tests of its callers (the heat-map evaluation managers and the
// driver's metamodel prediction): it records every call it gets, in order, by kind and the
// solution's uuid, and keeps the solutions it was handed.
#pragma once

#include <string>
#include <vector>

#include "search/SamplingGeneratorHooks.h"
#include "solution/Solution.h"

namespace vantorel::test {

class RecordingSamplingGenerator : public SamplingGeneratorHooks {
 public:
  void initializeSuggestedSolutions() override { record("initialize", nullptr); }
  void evaluateComplete(Solution& s) override { record("complete", &s); }
  void rejectSolution(Solution& s) override { record("reject", &s); }
  void evaluateSolution(Solution& s) override { record("predict", &s); }

  // Each call as its kind, followed by a space and the uuid when it came with a solution.
  std::vector<std::string> calls;
  // The solution of each call (none for initialize).
  std::vector<const Solution*> solutions;

 private:
  void record(const char* kind, const Solution* s) {
    calls.push_back(s != nullptr ? std::string(kind) + " " + std::to_string(s->uuid) : std::string(kind));
    solutions.push_back(s);
  }
};

}  // namespace vantorel::test
