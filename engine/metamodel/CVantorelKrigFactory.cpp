// The kriging factory: the choice of the variogram kind and the guarded build of a system.
#include "metamodel/CVantorelKrigFactory.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "metamodel/KrigExpVariogram.h"
#include "metamodel/KrigGaussianVariogram.h"
#include "metamodel/KrigLinearVariogram.h"
#include "metamodel/KrigMaternVariogram.h"
#include "metamodel/KrigPartitionVariogram.h"
#include "metamodel/KrigPowVariogram.h"
#include "metamodel/KrigQuadraticVariogram.h"
#include "metamodel/KrigSechVariogram.h"
#include "metamodel/KrigSphericalVariogram.h"
#include "metamodel/KrigTanhVariogram.h"
#include "model/CVantorelException.h"

namespace vantorel {

namespace {

// Turns a variogram name, or a rule on the position kinds, into a pointer to a maker function,
// runs that maker to fit a variogram and builds a Krig on the result. The makers share one
// signature, so makeVariogram calls the chosen one without knowing its kind. getKrig goes through
// makeVariogram and turns three kinds of exception into a null result, whereas a direct caller of
// makeVariogram receives them.
template <typename T>
std::unique_ptr<IKrigVariogram> fitted(const KrigPoints& x1, const std::vector<double>& y1,
                                       const KrigPoints& x2, const std::vector<double>& y2,
                                       const CVantorelKrigVarInfo* info) {
  return std::make_unique<T>(x1, y1, x2, y2, info);
}

// Adapts a constructor that takes one data set to the common maker signature. The second set is
// dropped, which loses nothing when getKrig calls, since it passes the same points twice.
std::unique_ptr<IKrigVariogram> partition(const KrigPoints& x1, const std::vector<double>& y1,
                                          const KrigPoints&, const std::vector<double>&,
                                          const CVantorelKrigVarInfo* info) {
  return std::make_unique<KrigPartitionVariogram>(x1, y1, info);
}

using Maker = std::unique_ptr<IKrigVariogram> (*)(const KrigPoints&, const std::vector<double>&,
                                                  const KrigPoints&, const std::vector<double>&,
                                                  const CVantorelKrigVarInfo*);

struct NamedKind {
  const char* name;
  Maker make;
};

constexpr NamedKind kNamedKinds[] = {
    {"SPHERICAL", fitted<KrigSphericalVariogram>},
    {"POW", fitted<KrigPowVariogram>},
    {"EXP", fitted<KrigExpVariogram>},
    {"GAUSSIAN", fitted<KrigGaussianVariogram>},
    {"TANH", fitted<KrigTanhVariogram>},
    {"SECH", fitted<KrigSechVariogram>},
    {"LINEAR", fitted<KrigLinearVariogram>},
    {"QUADRATIC", fitted<KrigQuadraticVariogram>},
    {"PARTITION", partition},
    {"MATERN", fitted<KrigMaternVariogram>},
};

// The size test counts positions, so a latitude/longitude pair adds two: four numeric positions
// and one pair make 6 and select partition, while three numeric positions and one pair make 5 and
// select spherical.
Maker defaultKind(const CVantorelKrigVarInfo& info) {
  const bool categorical = std::find(info.vType.begin(), info.vType.end(),
                                     CVantorelKrigVarInfo::TYPE_CATEGORICAL) != info.vType.end();
  if (info.vType.size() >= 6 || categorical) {
    return partition;
  }
  return fitted<KrigSphericalVariogram>;
}

}  // namespace

CVantorelKrigFactory::CVantorelKrigFactory(CVantorelKrigVarInfo info, std::optional<std::string> name)
    : varInfo(std::move(info)), useVariogram(std::move(name)) {}

std::unique_ptr<IKrigVariogram> CVantorelKrigFactory::makeVariogram(const KrigPoints& x1,
                                                                    const std::vector<double>& y1,
                                                                    const KrigPoints& x2,
                                                                    const std::vector<double>& y2) const {
  Maker make = nullptr;
  if (useVariogram) {
    for (const NamedKind& kind : kNamedKinds) {
      // Compares the text, not the pointers, because the left side is a std::string. The table's
      // names are distinct, so at most one entry matches and the missing break does not affect the
      // choice.
      if (*useVariogram == kind.name) {
        make = kind.make;
      }
    }
  }
  // Still null both when no name was given and when the name is not in the table, so an unknown
  // name falls back silently instead of raising an error.
  if (make == nullptr) {
    make = defaultKind(varInfo);
  }
  return make(x1, y1, x2, y2, &varInfo);
}

std::shared_ptr<const Krig> CVantorelKrigFactory::getKrig(const KrigPoints& x, const std::vector<double>& y,
                                                          const std::vector<double>& err) const {
  try {
    // The same points serve as both sets, so the fit sees the pairs within one data set. The Krig
    // then takes over the fitted variogram.
    std::shared_ptr<const IKrigVariogram> variogram = makeVariogram(x, y, x, y);
    return std::make_shared<const Krig>(x, y, err, std::move(variogram));
  } catch (const CVantorelException&) {
    // Callers must test the result for null, as the reason for the failure is not passed on.
    // Exceptions of other types still leave this method.
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

}  // namespace vantorel
