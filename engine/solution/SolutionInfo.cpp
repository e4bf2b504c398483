// Provenance records and their one-line description.
#include "solution/SolutionInfo.h"

#include <array>
#include <iterator>

#include "platform/NumberText.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

constexpr std::string_view kUnknown = "UNKNOWN";

// Generator texts by SolutionGeneratorId, from id 0 (which has no text) to 69.
constexpr std::array<std::string_view, 70> kGeneratorTexts = {
    kUnknown,
    "High",
    "Mid Original Bounds",
    "Mid Modified Bounds",
    "Low",
    "Zero",
    "Populate",
    "Center of Gravity",
    "High/Low Per Variable",
    "Enumeration",
    "Comb 1/2 b=3 d=1",
    "Comb 1/2 b=3 d=-1",
    "Comb 1/2 b=3 d=-2",
    "Comb 2/1 b=3 d=-2",
    "Crossover",
    "Boundary 1/2",
    "Boundary 2/1",
    "Boundary Bounds 1/2",
    "Boundary Bounds 2/1",
    "Boundary Cons 1/2",
    "Boundary Cons 2/1",
    "Gradient Analysis",
    "Variable Swap",
    "Regression",
    "Kestrane Starting",
    "Select N Variables",
    "Rounded Values",
    "User Suggested",
    "Discrete Move",
    kUnknown,
    "DOE",
    "DOE Rule 1",
    "DOE Rule 2",
    "DOE Rule 3",
    "Saved Solution",
    "Cross Entropy",
    "Extreme Points",
    "Arithmetic Crossover",
    "Uniform Crossover",
    "Invert Binary Mutate",
    "Random Design Mutate",
    "Central/Limit Mutate",
    "Normal Mutate",
    "Uniform Mutate",
    "SPSA Gradient 1",
    "SPSA Gradient 2",
    "SPSA Next Location",
    "PSO",
    "Nelder And Mead",
    kUnknown,
    "LP Generated",
    "Bi-Search",
    "Electro-Magnetism",
    "DOE Linear",
    "DOE Nonlinear",
    "DOE Gradient",
    "Midpoint",
    "Binary CM3",
    "Binary CM4",
    "Binary CM5",
    "Binary CM6",
    "Binary CM7",
    "Binary Populate Random",
    "Binary Populate h Complement",
    "Binary Populate Subset Complement",
    "Binary Populate Single",
    "Krig",
    "Krig for Heatmap",
    "Quadratic Combination",
    "Frontier Combination",
};

// Permutation suffixes by PermutationAlgorithmId - 1001.
constexpr std::array<std::string_view, 21> kPermutationSuffixes = {
    "/N..1",
    "/1..N",
    "/1/N.2/N-1...",
    "/Random",
    "/Scramble",
    "/Invert",
    "/Crossover",
    "/CenterOfGrav",
    "/Swap",
    "/Vote LtR/Pos",
    "/Vote Nxt/Una",
    "/Vote LtR/Una",
    "/Vote Next/Pos",
    "/GA Cross Order1",
    "/GA Mutate Rev",
    "/GA Mutate Move",
    "/GA Mutate Swap",
    "/GA Cross Order2",
    "/PMX",
    "/CYCLE",
    "/POSITION",
};

// "S" and each number, joined by "/".
void appendIterations(std::string& text, const std::vector<std::int32_t>& iterations, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '/';
    text += 'S';
    text += formatInt(iterations[i]);
  }
}

}  // namespace

SolutionInfo::SolutionInfo(std::int32_t generatorId) : algorithm(generatorId) {}

SolutionInfo::SolutionInfo(std::int32_t generatorId, std::int32_t generatorIteration,
                           const std::vector<std::shared_ptr<Solution>>& referenceSolutions)
    : algorithm(generatorId), iteration(generatorIteration) {
  std::vector<std::int32_t> iterations;
  iterations.reserve(referenceSolutions.size());
  for (const auto& solution : referenceSolutions) iterations.push_back(solution->iteration);
  referenceSet = std::move(iterations);
}

void SolutionInfo::addReferenceSolution(std::int32_t parentIteration) {
  ++referenceIndex;
  const auto k = static_cast<std::size_t>(referenceIndex);
  if (k >= referenceSolution.size()) referenceSolution.resize(k + 2, 0);
  referenceSolution[k] = parentIteration;
}

void SolutionInfo::setPermutationAlgorithmVoting(bool a, bool b) {
  if (a) {
    permutationAlgorithm = b ? 1010 : 1011;
  } else {
    permutationAlgorithm = b ? 1012 : 1013;
  }
}

std::string_view SolutionInfo::generatorText(std::int32_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= kGeneratorTexts.size()) return kUnknown;
  return kGeneratorTexts[static_cast<std::size_t>(id)];
}

std::string_view SolutionInfo::permutationSuffix(std::int32_t id) {
  if (id < 1001 || id > 1021) return {};
  return kPermutationSuffixes[static_cast<std::size_t>(id - 1001)];
}

std::string SolutionInfo::description() const {
  std::string text(generatorText(algorithm));
  text += permutationSuffix(permutationAlgorithm);
  text += ',';
  text += formatInt(iteration);
  text += ',';
  text += formatInt(referenceSetPosition);
  text += ',';
  if (referenceIndex >= 0)
    appendIterations(text, referenceSolution, static_cast<std::size_t>(referenceIndex) + 1);
  text += ',';
  if (referenceSet) appendIterations(text, *referenceSet, referenceSet->size());
  return text;
}

}  // namespace vantorel
