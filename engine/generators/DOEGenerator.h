// Designed experiments over the model's design-of-experiments variables (the variables that
// are neither user-controlled nor or-selectors, in definition order): every variable at its
// lower bound, its upper bound or a level in between, in the pattern of a design. Four
// designs: the rows of a table design; a full factorial design, in batches; a two-level
// fractional factorial design of 2^m runs with its fold-over (every run mirrored to the
// opposite bounds); and, once the fractional design has results, three analysed solutions
// (each variable at its better level, at its other level, or at an extreme or the middle by
// the size of its effect).
//
// Every candidate goes through this generator's own queueing operation, which records each
// design point (the queued solution, or the known solution it duplicates) in addedSolutions,
// so that the design-of-experiments factory can tell when the whole design is evaluated.
//
// Threads: a generator serves one call on the thread that asks the factory for solutions; the
// analysed pass reads the evaluated set's size under that set's lock for each step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/SolutionGenerator.h"

namespace vantorel {

class CVantorelVariable;
class DOEExperiment;
class Solution;
class VantorelDefinition;

class DOEGenerator : public SolutionGenerator {
 public:
  DOEGenerator(VantorelDefinition& definition, double varPrecision);

  // Maps the candidate (false, nothing recorded, when it cannot be mapped); a duplicate is
  // counted, its known twin recorded and false returned; otherwise the mapped solution is
  // queued at the tail, recorded and true returned.
  bool addUnevaluatedSolution(const std::shared_ptr<Solution>& candidate) override;

  // One solution per row of the design (only while bDOE is set): DOE variable j at the row's
  // level digit j, with the design's level count.
  void generateExperiments(const DOEExperiment& design);
  // The next batch of a full factorial design with `levels` levels after point `last` (-1
  // before the first batch): point p writes p in base `levels` over the DOE variables, the
  // first taking the least significant digit. The batch ends at the last point of the design
  // (levels^k - 1), once more than numToAddPerTry points were queued in it, or after
  // numRefusedPerTry consecutive refused points; the index of the last point it generated is
  // returned. Fewer than two levels raise -10000.
  std::int64_t generateFactorialDOE(std::int32_t levels, std::int64_t last);
  // The fractional design of 2^m base runs (2^m the smallest power of two above k) and its
  // mirrors, queued in run order, each run before its mirror. With checkOnly set nothing is
  // queued; the result says whether every run and mirror is a valid solution. False, with
  // nothing queued, when k < 2 or k > DOE_MAX_VAR.
  bool generateFractionalDOE(bool checkOnly);
  // The fractional design, when bDOE is set.
  void generateSolutions();
  // The three analysed solutions from the design points' results in the evaluated set, when
  // bDOE is set and the model has no design and no permutation variable.
  void generateAnalyzedSolution();

  // ---- steps of the designs

  // The level digits of a row (blanks removed from a spaced row), one per character.
  std::vector<std::int32_t> parseLevels(const DOEExperiment& design, std::int32_t row) const;
  // lower + ((upper - lower) / (levels - 1)) * level.
  static double getVariableValueForLevel(const CVantorelVariable& variable, std::int32_t level,
                                         std::int32_t levels);
  // The base levels of run r: levels[j] (j = 1 ... m) is +1 when bit j - 1 of r is set, else
  // -1; returns the number of +1 levels.
  static std::int32_t getBitsEqualToNum(std::int64_t r, std::int32_t m, std::vector<std::int32_t>& levels);
  // The first column position of the interactions of c factors (c = 1 ... m), at index c:
  // 1 + C(m, 1) + ... + C(m, c - 1).
  static std::vector<std::int64_t> initializeIndexArray(std::int32_t m);
  // The word table of 2^m columns: for each interaction column, entry 0 is 0, then its base
  // factors in increasing order, ended by 0 (the other columns hold {0, 0}).
  static std::vector<std::vector<std::int32_t>> buildWordTable(std::int32_t m);
  // The start column s of the generated factors; clears columnMap (2^m + 1 entries), maps the
  // base factors to their own columns and generated factor t (t = k ... m + 1) to column
  // s - (k - t).
  static std::int64_t createInitialDesignGenerators(std::int32_t m, std::int32_t k,
                                                    std::vector<std::int32_t>& columnMap);
  // The product of the base levels the word names (1 for an empty word).
  static std::int32_t DOEmult(const std::vector<std::int32_t>& word, const std::vector<std::int32_t>& levels);
  // C(n, r), exact in 64 bits for the n of a design (n <= 32).
  static std::int64_t combinations(std::int32_t n, std::int32_t r);
  // The number of base factors of the fractional design for k variables: the smallest m >= 1
  // with 2^m > k.
  static std::int32_t baseFactors(std::int32_t k);

  // ---- fields

  // A full factorial batch stops once more solutions than this were queued in it.
  std::int32_t numToAddPerTry = 8192;
  // A full factorial batch also stops after this many refused points in a row, so that a
  // design over fixed or tightly mapped variables cannot spin through all its points in one
  // call.
  std::int64_t numRefusedPerTry = 1048576;
  // Every design point handed to addUnevaluatedSolution: the queued solution, or the known
  // solution it duplicates.
  std::vector<std::shared_ptr<Solution>> addedSolutions;
  // The DOE variables, in definition order.
  std::vector<std::shared_ptr<CVantorelVariable>> doeVarList;
  // The word table of the last fractional design.
  std::vector<std::vector<std::int32_t>> x3;

 private:
  // A new solution with the design-point provenance of that generator id.
  std::shared_ptr<Solution> newDesignSolution(std::int32_t algorithm) const;
  // Sets DOE variable j of the run solution and its mirror by the sign of the level.
  void setRunLevel(Solution& run, Solution& mirror, std::size_t j, std::int32_t level) const;
};

}  // namespace vantorel
