// The response surface of a surrogate search: its fit, the reuse of the fit for another
// smoothing factor, and the prediction of a nested candidate.
#include "metamodel/KrigResponseSurface.h"

#include <cstddef>
#include <limits>
#include <typeinfo>
#include <utility>

#include "metamodel/KrigPartitionVariogram.h"
#include "metamodel/KrigSphericalVariogram.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelVariable.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// Ranges below this are not scaled.
constexpr double kSmallestRange = 0.00001;
// From this many decision variables on the partition variogram is used.
constexpr std::size_t kPartitionDimension = 6;

// Fits a kriging surface to training points and predicts the objective of nested solutions from
// it. Construction is a chain: normalise scales the decision variables, valuesOf collects the
// observed values, fitVariogram fits to both, and the interpolator is built from all of these plus
// an error per point. The reuse constructors take over points, values and variogram and rebuild
// only the errors and the interpolator. evaluate calls predict, which scales a candidate with the
// same normalizeVariable as the training rows. Values are found by variable id on both sides, so
// ids must match positions in varValues.
double valueAt(const std::vector<double>& values, const CVantorelVariable& variable) {
  const auto at = static_cast<std::size_t>(variable.id);
  // A negative id, or one past the end of the values, yields NaN instead of an out-of-range read.
  return variable.id >= 0 && at < values.size() ? values[at] : std::numeric_limits<double>::quiet_NaN();
}

// Makes one row per training point and one column per decision variable, in the order of
// variables. normalisedPoint walks the same list, which is what lines a candidate's coordinates up
// with these columns.
std::shared_ptr<const KrigPoints> normalise(const std::vector<std::shared_ptr<CVantorelVariable>>& variables,
                                            const std::vector<KrigTrainingPoint>& useSolutions) {
  auto points = std::make_shared<KrigPoints>();
  points->reserve(useSolutions.size());
  for (const KrigTrainingPoint& point : useSolutions) {
    std::vector<double> row;
    row.reserve(variables.size());
    for (const auto& variable : variables) {
      row.push_back(KrigResponseSurface::normalizeVariable(*variable, valueAt(point.varValues, *variable)));
    }
    points->push_back(std::move(row));
  }
  return points;
}

// Keeps the order of the training points, so entry k belongs to row k of normalise.
std::shared_ptr<const std::vector<double>> valuesOf(const std::vector<KrigTrainingPoint>& useSolutions) {
  auto values = std::make_shared<std::vector<double>>();
  values->reserve(useSolutions.size());
  for (const KrigTrainingPoint& point : useSolutions) values->push_back(point.value);
  return values;
}

// The points arrive already normalised, so the spherical variogram is fitted in scaled
// coordinates. It is given the same set for both sides of its pairs. The result is shared, which
// lets later surfaces hold the same fit.
std::shared_ptr<const IKrigVariogram> fitVariogram(bool partition, const KrigPoints& x,
                                                   const std::vector<double>& y) {
  if (partition) return std::make_shared<KrigPartitionVariogram>(x, y, nullptr);
  return std::make_shared<KrigSphericalVariogram>(x, y, x, y, nullptr);
}

}  // namespace

// Later initialisers read members built by earlier ones, and decisionVars is already moved from by
// then. The class must therefore declare decisionVariables before points, points and values before
// variogram, and all of these with errorEstimate before krig.
KrigResponseSurface::KrigResponseSurface(std::vector<std::shared_ptr<CVantorelVariable>> decisionVars,
                                         std::shared_ptr<CVantorelUserControlledObjective> objective,
                                         const std::vector<KrigTrainingPoint>& useSolutions, double smoothing)
    : decisionVariables(std::move(decisionVars)),
      krigObjective(std::move(objective)),
      errorEstimate(smoothing),
      points(normalise(decisionVariables, useSolutions)),
      values(valuesOf(useSolutions)),
      variogram(fitVariogram(usesPartitionVariogram(decisionVariables), *points, *values)),
      krig(*points, *values, standardErrors(*values, errorEstimate), variogram) {}

// Keeps reporting to the fitted surface's objective, which suits a new smoothing factor within the
// same nested run.
KrigResponseSurface::KrigResponseSurface(const KrigResponseSurface& fitted, double smoothing)
    : KrigResponseSurface(fitted, fitted.krigObjective, smoothing) {}

// Skips the costly part, scaling and fitting, by sharing the results of the fitted surface. They
// stay alive through the shared pointers even when that surface is destroyed afterwards, as
// happens when buildKrig replaces its own.
KrigResponseSurface::KrigResponseSurface(const KrigResponseSurface& fitted,
                                         std::shared_ptr<CVantorelUserControlledObjective> objective,
                                         double smoothing)
    : CVantorelOptimization(),
      decisionVariables(fitted.decisionVariables),
      krigObjective(std::move(objective)),
      errorEstimate(smoothing),
      points(fitted.points),
      values(fitted.values),
      variogram(fitted.variogram),
      krig(*points, *values, standardErrors(*values, errorEstimate), variogram) {}

bool KrigResponseSurface::usesPartitionVariogram(
    const std::vector<std::shared_ptr<CVantorelVariable>>& variables) {
  // Five continuous variables fall through to the type check below; six of any kind return here.
  if (variables.size() >= kPartitionDimension) return true;
  for (const auto& variable : variables) {
    // typeid compares the exact dynamic type, so a class derived from either of these would not
    // match.
    const std::type_info& kind = typeid(*variable);
    if (kind == typeid(CVantorelBinaryVariable) || kind == typeid(CVantorelDesignVariable)) return true;
  }
  return false;
}

// Each error is the smoothing factor times the spread of the values up to and including that
// entry, so the order of y matters. For y = {5, 3, 9} and smoothing 0.1 the spreads are 0, 2 and 6
// and the errors 0, 0.2 and 0.6.
std::vector<double> KrigResponseSurface::standardErrors(const std::vector<double>& y, double smoothing) {
  std::vector<double> errors;
  errors.reserve(y.size());
  if (y.empty()) return errors;
  double lowest = y.front();
  double highest = y.front();
  for (const double value : y) {
    if (value < lowest) lowest = value;
    if (value > highest) highest = value;
    errors.push_back(smoothing * (highest - lowest));
  }
  return errors;
}

// Maps the bounds to 0 and 1 without clamping: with bounds 10 and 30, 15 becomes 0.25 and 35
// becomes 1.25.
double KrigResponseSurface::normalizeVariable(const CVantorelVariable& variable, double value) {
  const double lo = variable.GetLowerBound();
  const double range = variable.GetUpperBound() - lo;
  // A variable with equal or nearly equal bounds is only shifted, which avoids dividing by zero or
  // blowing up tiny differences.
  if (range < kSmallestRange) return value - lo;
  return (value - lo) / range;
}

std::vector<double> KrigResponseSurface::normalisedPoint(const Solution& solution) const {
  std::vector<double> point;
  point.reserve(decisionVariables.size());
  for (const auto& variable : decisionVariables) {
    point.push_back(normalizeVariable(*variable, valueAt(solution.varValues, *variable)));
  }
  return point;
}

double KrigResponseSurface::predict(const Solution& solution) const {
  const std::vector<double> point = normalisedPoint(solution);
  // Scratch space of one entry per training point plus one, made anew for each call so that
  // predictions share no buffer.
  std::vector<double> work(static_cast<std::size_t>(krig.pointCount()) + 1);
  return krig.interpolate(point, work);
}

void KrigResponseSurface::evaluate(Solution& solution) const {
  // The prediction is filed under krigObjective, so this must be the objective added to the nested
  // run that owns the solution.
  solution.setObjectiveValue(*krigObjective, predict(solution));
}

}  // namespace vantorel
