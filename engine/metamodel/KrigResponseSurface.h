// The response surface of a surrogate search: a kriging system fitted to evaluated solutions
// of the outer run, whose prediction is the objective of every nested candidate.
//
// Fit, with n points and d decision variables: X[i][j] is the normalised value of variable j
// in point i ((x - lo) / (hi - lo), or x - lo for a range below 0.00001); y[i] the point's
// penalised objective; e[i] = errorEstimate * (max - min of y[0..i]), the standard error the
// kriging system gives y[i], so the factor smooths the surface. The variogram is a partition
// variogram when d >= 6 or a decision variable is exactly binary or design, otherwise a
// spherical variogram fitted to the points' cloud; both measure Euclidean distances.
//
// The variogram and the normalised points do not depend on errorEstimate, so a surface for
// another smoothing factor over the same points reuses them (the copying constructor) and
// builds only the kriging system again: the results are those of a fresh fit, bit for bit.
//
// Threads: built on the search's thread and read-only afterwards; evaluate may run on several
// threads at once (the kriging system and the variograms allow concurrent reads).
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "metamodel/IKrigVariogram.h"
#include "metamodel/Krig.h"
#include "metamodel/KrigModelSnapshot.h"
#include "search/CVantorelOptimization.h"

namespace vantorel {

class CVantorelUserControlledObjective;
class CVantorelVariable;
class Solution;

class KrigResponseSurface : public CVantorelOptimization {
 public:
  // Fits the surface to the points (see the file comment); the kriging failures pass on.
  KrigResponseSurface(std::vector<std::shared_ptr<CVantorelVariable>> decisionVariables,
                      std::shared_ptr<CVantorelUserControlledObjective> krigObjective,
                      const std::vector<KrigTrainingPoint>& useSolutions, double errorEstimate);
  // The surface of the same points with another smoothing factor: the fitted variogram and
  // the normalised points are taken over, the kriging system is built anew. The prediction
  // goes to the given objective (another nested run's), or to fitted's.
  KrigResponseSurface(const KrigResponseSurface& fitted, double errorEstimate);
  KrigResponseSurface(const KrigResponseSurface& fitted,
                      std::shared_ptr<CVantorelUserControlledObjective> krigObjective, double errorEstimate);

  // Predicts the solution's normalised decision values and stores the prediction as its value
  // of krigObjective.
  void evaluate(Solution& solution) const;
  // The prediction at the solution's normalised decision values.
  double predict(const Solution& solution) const;
  // (x - lo) / (hi - lo) on the variable's bounds; x - lo when the range is below 0.00001.
  static double normalizeVariable(const CVantorelVariable& variable, double value);
  // The standard errors of the values: errorEstimate times the range of the values so far.
  static std::vector<double> standardErrors(const std::vector<double>& y, double errorEstimate);
  // Whether the variables call for the partition variogram.
  static bool usesPartitionVariogram(
      const std::vector<std::shared_ptr<CVantorelVariable>>& decisionVariables);

  const std::vector<std::shared_ptr<CVantorelVariable>> decisionVariables;
  const std::shared_ptr<CVantorelUserControlledObjective> krigObjective;
  const double errorEstimate;
  // The normalised points and their values, shared by the surfaces of one search.
  const std::shared_ptr<const KrigPoints> points;
  const std::shared_ptr<const std::vector<double>> values;
  const std::shared_ptr<const IKrigVariogram> variogram;
  const Krig krig;

 private:
  std::vector<double> normalisedPoint(const Solution& solution) const;
};

}  // namespace vantorel
