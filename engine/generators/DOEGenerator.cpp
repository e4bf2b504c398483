// The designed experiments: the queueing that records every design point, the table design,
// the full factorial batches, the fractional design with its fold-over and the analysed
// solutions.
#include "generators/DOEGenerator.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "generators/DOEExperiment.h"
#include "generators/Enumeration.h"
#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

namespace {

// How close a design point's value must be to a bound to count as a result at that bound.
constexpr double kBoundTolerance = 0.00001;

// Means at the upper and the lower bound of one variable over the design points.
struct LevelMeans {
  double upperSum = 0.0;
  double upperCount = 0.0;
  double lowerSum = 0.0;
  double lowerCount = 0.0;

  // A bound that no result touched has count 0 and yields mean 0, so a variable without results
  // gets effect 0 instead of a not-a-number that would spread into the mean of all effects.
  double upperMean() const { return upperCount == 0.0 ? 0.0 : upperSum / upperCount; }
  double lowerMean() const { return lowerCount == 0.0 ? 0.0 : lowerSum / lowerCount; }
};

}  // namespace

DOEGenerator::DOEGenerator(VantorelDefinition& definition, double precision)
    : SolutionGenerator(definition, precision),
      doeVarList(modelVariables->getVarsByType(VariablesByType::NonUserNonOr)) {}

bool DOEGenerator::addUnevaluatedSolution(const std::shared_ptr<Solution>& candidate) {
  if (!candidate) return false;
  const std::shared_ptr<Solution> mapped = mapSolution(candidate);
  if (!mapped) return false;
  // The lookup uses the mapped form, so two candidates that differ only before mapping count as
  // one point. The known twin is recorded even though nothing is queued, because the factory waits
  // on the recorded points and the twin's result stands for this one.
  if (std::shared_ptr<Solution> known = getAnyDuplicateSolution(*mapped)) {
    updateInternalStatsWithDuplicate(*candidate);
    addedSolutions.push_back(std::move(known));
    return false;
  }
  addToUneval(mapped);
  addedSolutions.push_back(mapped);
  return true;
}

std::shared_ptr<Solution> DOEGenerator::newDesignSolution(std::int32_t algorithm) const {
  auto s = std::make_shared<Solution>(*vantorelDef);
  s->solutionInfo = std::make_shared<SolutionInfo>(algorithm);
  return s;
}

// Level 0 gives the lower bound and level levels - 1 the upper. With bounds 10 and 20 and 3 levels
// the step is 5, so level 1 gives 15. The division requires at least 2 levels.
double DOEGenerator::getVariableValueForLevel(const CVantorelVariable& variable, std::int32_t level,
                                              std::int32_t levels) {
  const double lower = variable.GetLowerBound();
  const double upper = variable.GetUpperBound();
  return lower + ((upper - lower) / static_cast<double>(levels - 1)) * static_cast<double>(level);
}

// ---- table design

std::vector<std::int32_t> DOEGenerator::parseLevels(const DOEExperiment& design, std::int32_t row) const {
  std::vector<std::int32_t> digits;
  for (char c : design.getExperiment(row)) {
    if (design.spaced && c == ' ') continue;
    // The character's distance from '0' is the level, so the spaced row "0 1 1" and the plain row
    // "011" both give 0, 1, 1.
    digits.push_back(static_cast<std::int32_t>(c) - static_cast<std::int32_t>('0'));
  }
  return digits;
}

void DOEGenerator::generateExperiments(const DOEExperiment& design) {
  if (!searchParams->bDOE) return;
  for (std::int32_t i = 0; i < design.numberOfRows(); ++i) {
    const std::vector<std::int32_t> digits = parseLevels(design, i);
    auto s = newDesignSolution(toInt(SolutionGeneratorId::Doe));
    // A row never has more entries than the design was cut to; a longer one sets only the
    // variables there are.
    for (std::size_t j = 0; j < digits.size() && j < doeVarList.size(); ++j) {
      const CVantorelVariable& v = *doeVarList[j];
      s->setVariableValue(v.id, getVariableValueForLevel(v, digits[j], design.levels));
    }
    addUnevaluatedSolution(s);
  }
}

// ---- full factorial

std::int64_t DOEGenerator::generateFactorialDOE(std::int32_t levels, std::int64_t last) {
  if (levels < 2) {
    throw CVantorelException(-10000, "DOEGenerator: a full factorial design needs at least two levels, not " +
                                         std::to_string(levels));
  }
  // Held as a double because levels^k can pass the 64-bit range; above 2^53 the value is rounded,
  // so the end test is then approximate.
  const double lastPoint =
      std::pow(static_cast<double>(levels), static_cast<double>(doeVarList.size())) - 1.0;
  // Points are numbered from 0.
  if (last < -1) last = -1;
  std::int32_t added = 0;
  std::int64_t refusedInARow = 0;
  // The comparison includes equality, so a batch can queue one solution more than the limit, 8193
  // with the default.
  while (added <= numToAddPerTry) {
    // No point index lies past the largest 64-bit integer.
    if (last == std::numeric_limits<std::int64_t>::max()) return last;
    const std::int64_t p = last + 1;
    auto s = newDesignSolution(toInt(SolutionGeneratorId::Doe));
    std::int64_t q = p;
    // Peels the digits of p off from the least significant end. With 3 levels and p = 5 the first
    // variable gets digit 2, the second digit 1 and the rest 0.
    for (const auto& variable : doeVarList) {
      const auto digit = static_cast<std::int32_t>(q % levels);
      s->setVariableValue(variable->id, getVariableValueForLevel(*variable, digit, levels));
      q /= levels;
    }
    // A duplicate and a candidate that cannot be mapped both return false, so both lengthen the
    // refused streak, and one accepted point resets it.
    if (addUnevaluatedSolution(s)) {
      ++added;
      refusedInARow = 0;
    } else {
      ++refusedInARow;
    }
    if (lastPoint <= static_cast<double>(p)) return p;
    // Returns p rather than last, so that the next batch starts after the refused points instead
    // of trying them again.
    if (refusedInARow >= numRefusedPerTry) return p;
    last = p;
  }
  return last;
}

// ---- fractional design

std::int32_t DOEGenerator::baseFactors(std::int32_t k) {
  // The test is strict: k = 7 gives m = 3, but k = 8 needs m = 4. This keeps k at or below 2^m -
  // 1, so each variable can have a column of its own.
  std::int32_t m = 1;
  while (std::pow(2.0, static_cast<double>(m)) <= static_cast<double>(k)) ++m;
  return m;
}

std::int64_t DOEGenerator::combinations(std::int32_t n, std::int32_t r) {
  // The one exact, saturating count of r-subsets, shared with the enumeration.
  return Enumeration::numberOfSubsets(n, r);
}

std::vector<std::int64_t> DOEGenerator::initializeIndexArray(std::int32_t m) {
  // Index 0 is unused so that the index equals the number of factors. For m = 3 the blocks start
  // at 1, 4 and 7: three single factors, three pairs, one triple.
  std::vector<std::int64_t> first(static_cast<std::size_t>(m) + 1, 0);
  std::int64_t position = 1;
  for (std::int32_t c = 1; c <= m; ++c) {
    first[static_cast<std::size_t>(c)] = position;
    position += combinations(m, c);
  }
  return first;
}

std::vector<std::vector<std::int32_t>> DOEGenerator::buildWordTable(std::int32_t m) {
  const std::int64_t columns = std::int64_t{1} << m;
  std::vector<std::vector<std::int32_t>> words(static_cast<std::size_t>(columns) + 1,
                                               std::vector<std::int32_t>{0, 0});
  std::vector<std::int64_t> next = initializeIndexArray(m);
  for (std::int64_t u = 0; u < columns; ++u) {
    const int c = std::popcount(static_cast<std::uint64_t>(u));
    // Zero or one bit is no interaction. Base factors take their levels straight from the run
    // number, so their columns keep the {0, 0} placeholder.
    if (c < 2) continue;
    // The leading 0 makes the factors start at index 1, and the closing 0 is what stops DOEmult.
    std::vector<std::int32_t> word{0};
    for (std::int32_t j = 1; j <= m; ++j) {
      if ((u >> (j - 1)) & 1) word.push_back(j);
    }
    word.push_back(0);
    // next[c] is a cursor inside the block of c-factor words, and it advances with each one
    // stored. For m = 3, u = 3, 5, 6 fill columns 4, 5, 6 with the pairs 1-2, 1-3, 2-3, and u = 7
    // fills column 7 with 1-2-3.
    words[static_cast<std::size_t>(next[static_cast<std::size_t>(c)]++)] = std::move(word);
  }
  return words;
}

std::int64_t DOEGenerator::createInitialDesignGenerators(std::int32_t m, std::int32_t k,
                                                         std::vector<std::int32_t>& columnMap) {
  const std::int64_t runs = std::int64_t{1} << m;
  const std::int32_t p = k - m;
  std::int64_t s = 0;
  if (m < 5 && k < runs - 1) {
    // The generated factors end either at the last column, which is the interaction of all m base
    // factors, or one before it, leaving that column unused. For m = 3, k = 5 there are p = 2
    // generated factors against a limit of C(4, 2) = 6, so s = 6.
    s = p > combinations(m + 1, m - 1) ? runs - 1 : runs - 2;
  } else if (m < 3) {
    s = runs - 1;
  } else {
    s = p > combinations(m + 1, 4) ? runs - 1 : runs - 2;
  }
  columnMap.assign(static_cast<std::size_t>(runs) + 1, 0);
  for (std::int32_t j = 1; j <= m; ++j) columnMap[static_cast<std::size_t>(j)] = j;
  // Generated factors fill consecutive columns downwards from s, so a higher factor number has a
  // higher column. With m = 3, k = 5 and s = 6, factor 5 goes to column 6 and factor 4 to column
  // 5.
  for (std::int32_t t = k; t > m; --t) columnMap[static_cast<std::size_t>(s - (k - t))] = t;
  return s;
}

std::int32_t DOEGenerator::getBitsEqualToNum(std::int64_t r, std::int32_t m,
                                             std::vector<std::int32_t>& levels) {
  // One extra entry lets levels be indexed by factor number from 1, as the words are. Run 5 with m
  // = 3 has bits 0 and 2 set, giving +1, -1, +1 and a return value of 2.
  levels.assign(static_cast<std::size_t>(m) + 1, 0);
  std::int32_t plus = 0;
  for (std::int32_t j = 1; j <= m; ++j) {
    const bool set = ((r >> (j - 1)) & 1) != 0;
    levels[static_cast<std::size_t>(j)] = set ? 1 : -1;
    if (set) ++plus;
  }
  return plus;
}

std::int32_t DOEGenerator::DOEmult(const std::vector<std::int32_t>& word,
                                   const std::vector<std::int32_t>& levels) {
  std::int32_t product = 1;
  // With levels +1, -1, +1 the word {0, 1, 2, 0} gives -1 and {0, 1, 3, 0} gives +1. Every factor
  // is +1 or -1, so the product is too, and setRunLevel needs only its sign.
  for (std::size_t i = 1; i < word.size() && word[i] != 0; ++i) {
    product *= levels[static_cast<std::size_t>(word[i])];
  }
  return product;
}

void DOEGenerator::setRunLevel(Solution& run, Solution& mirror, std::size_t j, std::int32_t level) const {
  const CVantorelVariable& v = *doeVarList[j];
  const double upper = v.GetUpperBound();
  const double lower = v.GetLowerBound();
  // Run and mirror are written together from the same level, which keeps them at opposite bounds
  // for each DOE variable.
  run.setVariableValue(v.id, level > 0 ? upper : lower);
  mirror.setVariableValue(v.id, level > 0 ? lower : upper);
}

bool DOEGenerator::generateFractionalDOE(bool checkOnly) {
  const auto k = static_cast<std::int64_t>(doeVarList.size());
  // Leaves before the word table is built, so a refused design also keeps the previous x3. With k
  // = 5 accepted, m is 3 and the loop below makes 8 runs and 8 mirrors.
  if (k < 2 || k > searchParams->DOE_MAX_VAR) return false;
  const std::int32_t m = baseFactors(static_cast<std::int32_t>(k));
  const std::int64_t runs = std::int64_t{1} << m;
  x3 = buildWordTable(m);
  std::vector<std::int32_t> columnMap;
  createInitialDesignGenerators(m, static_cast<std::int32_t>(k), columnMap);
  std::vector<std::int32_t> levels;
  for (std::int64_t r = 0; r < runs; ++r) {
    getBitsEqualToNum(r, m, levels);
    auto run = newDesignSolution(toInt(SolutionGeneratorId::Doe));
    auto mirror = newDesignSolution(toInt(SolutionGeneratorId::Doe));
    for (std::int32_t j = 1; j <= m; ++j)
      setRunLevel(*run, *mirror, static_cast<std::size_t>(j - 1), levels[static_cast<std::size_t>(j)]);
    // The first m variables took the base levels directly; next walks over the remaining ones.
    // Only whether a column is mapped matters here, since columns rise with the factor number and
    // next therefore always equals that number less one.
    std::size_t next = static_cast<std::size_t>(m);
    for (std::int64_t col = m + 1; col < runs && next < doeVarList.size(); ++col) {
      if (columnMap[static_cast<std::size_t>(col)] == 0) continue;
      setRunLevel(*run, *mirror, next++, DOEmult(x3[static_cast<std::size_t>(col)], levels));
    }
    if (checkOnly) {
      // One invalid run or mirror settles the check, so the remaining runs are not built.
      if (!run->isValidSolution() || !mirror->isValidSolution()) return false;
      continue;
    }
    // The answers are ignored: a true result of this method means the design was built, not that
    // its points were new.
    addUnevaluatedSolution(run);
    addUnevaluatedSolution(mirror);
  }
  return true;
}

void DOEGenerator::generateSolutions() {
  if (searchParams->bDOE) generateFractionalDOE(false);
}

// ---- analysed solutions

void DOEGenerator::generateAnalyzedSolution() {
  if (!searchParams->bDOE) return;
  if (modelVariables->hasDesignVariables || modelVariables->hasPermutationVariable) return;
  const std::size_t n = doeVarList.size();
  std::vector<LevelMeans> means(n);
  if (evaluatedSet != nullptr) {
    for (std::int32_t i = 0; i < evaluatedSet->size(); ++i) {
      const std::shared_ptr<Solution> s = evaluatedSet->getSolutionAt(i);
      if (!s || !s->solutionInfo || s->solutionInfo->algorithm != toInt(SolutionGeneratorId::Doe)) continue;
      const double y = s->isEvaluated ? s->penObjValue : 0.0;
      for (std::size_t j = 0; j < n; ++j) {
        const CVantorelVariable& v = *doeVarList[j];
        const double x = s->varValues[static_cast<std::size_t>(v.id)];
        const double upper = v.GetUpperBound();
        const double lower = v.GetLowerBound();
        // The two bound tests are independent. A value in between adds to neither mean, while a
        // variable whose bounds coincide adds to both, which leaves its effect at 0.
        if (upper - kBoundTolerance < x && x < upper + kBoundTolerance) {
          means[j].upperSum += y;
          means[j].upperCount += 1.0;
        }
        if (lower - kBoundTolerance < x && x < lower + kBoundTolerance) {
          means[j].lowerSum += y;
          means[j].lowerCount += 1.0;
        }
      }
    }
  }
  const bool minimize = vantorelDef->objective == nullptr || vantorelDef->objective->isMinimize;
  auto better = newDesignSolution(toInt(SolutionGeneratorId::DoeRule1));
  auto other = newDesignSolution(toInt(SolutionGeneratorId::DoeRule2));
  auto byEffect = newDesignSolution(toInt(SolutionGeneratorId::DoeRule3));
  std::vector<double> effects(n);
  double sum = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    const CVantorelVariable& v = *doeVarList[j];
    const double upperMean = means[j].upperMean();
    const double lowerMean = means[j].lowerMean();
    effects[j] = upperMean - lowerMean;
    sum += effects[j];
    // When minimizing, an upper mean of 12 against a lower mean of 8 makes the lower bound the
    // better one. Equal means give false in either direction, so a tie sends the better solution
    // to the upper bound and the other one to the lower.
    const bool lowerIsBetter = minimize ? upperMean > lowerMean : lowerMean > upperMean;
    better->setVariableValue(v.id, lowerIsBetter ? v.GetLowerBound() : v.GetUpperBound());
    other->setVariableValue(v.id, lowerIsBetter ? v.GetUpperBound() : v.GetLowerBound());
  }
  const double mean = sum / static_cast<double>(n);
  double squares = 0.0;
  for (double e : effects) squares += (e - mean) * (e - mean);
  // With one variable the spread is 0/0: not a number, so that variable goes to the middle.
  const double spread = std::sqrt(squares / (static_cast<double>(n) - 1.0));
  for (std::size_t j = 0; j < n; ++j) {
    const CVantorelVariable& v = *doeVarList[j];
    // Level 1 of 3 is the midpoint, kept unless the effect lies more than one spread from the
    // mean. Effects 4, 1, 1 have mean 2 and spread sqrt(6 / 2), about 1.73, so only the first
    // variable passes 3.73 and moves to its upper bound; none falls below 0.27.
    double value = getVariableValueForLevel(v, 1, 3);
    if (effects[j] > mean + spread) value = v.GetUpperBound();
    if (effects[j] < mean - spread) value = v.GetLowerBound();
    byEffect->setVariableValue(v.id, value);
  }
  addUnevaluatedSolution(better);
  addUnevaluatedSolution(other);
  addUnevaluatedSolution(byEffect);
}

}  // namespace vantorel
