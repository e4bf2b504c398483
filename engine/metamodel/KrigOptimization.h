// The nested run of a surrogate search: a self-driven Optimization over copies of the outer
// model's variables, linear constraints and requirements (text constraints compiled afresh)
// with one caller-reported objective of the outer objective's direction, whose value for
// every nested candidate is the response surface's prediction.
//
// The nested run stops after KRIG_MAX_ITER evaluations (and after KRIG_MAX_TIME seconds when
// that is set), and at once when the stop request it is given is set: its stop test reads it
// before every candidate.
//
// Threads: no lock of its own; built and run on the search's thread, which owns it and every
// object of the nested run.
#pragma once

#include <atomic>
#include <memory>

#include "metamodel/KrigResponseSurface.h"
#include "search/CVantorelOptimization.h"

namespace vantorel {

class CVantorelSearchParameters;
class CVantorelUserControlledObjective;
class Optimization;
struct KrigModelSnapshot;

class KrigOptimization : public CVantorelOptimization {
 public:
  // The nested driver over the parameters, with their iteration and time limits; errorEstimate
  // 0.1 and no surface.
  explicit KrigOptimization(std::shared_ptr<CVantorelSearchParameters> parameters);
  ~KrigOptimization() override;

  // Adds the copied model to the nested driver: the variables, the linear constraints, a new
  // text constraint per text constraint, the requirements and the surrogate objective. The
  // snapshot must outlive this object.
  void buildModel(const KrigModelSnapshot& model);
  // A new surface with the current errorEstimate. It reuses the variogram of the surface it
  // had, else of fittedSurface when that is given (a surface over the same points), and fits
  // one only when there is neither.
  void buildKrig();
  // The surface's prediction as the candidate's objective.
  void Evaluate(const CVantorelSolution& candidate) override;
  // The nested run stops before its next candidate once the flag is set; the flag must outlive
  // the nested run.
  void setStopRequest(const std::atomic<bool>* stopRequest);

  std::unique_ptr<Optimization> optimization;
  std::unique_ptr<KrigResponseSurface> krig;
  const KrigModelSnapshot* modelData = nullptr;
  std::shared_ptr<CVantorelUserControlledObjective> krigObjective;
  double errorEstimate = 0.1;
  // An earlier nested run's surface over the same points, whose fit buildKrig reuses; not
  // owned, absent for the first run of a search.
  const KrigResponseSurface* fittedSurface = nullptr;
};

}  // namespace vantorel
