// Builds kriging systems from observed points: chooses the variogram kind by the model's name
// for it or by a default rule on the kinds of the sampled dimensions, fits it and builds the
// one-block Krig.
//
// Threads: no lock; both fields are fixed at construction and the calls keep nothing between
// them, so several threads may build systems through one factory at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "metamodel/CVantorelKrigVarInfo.h"
#include "metamodel/IKrigVariogram.h"
#include "metamodel/Krig.h"

namespace vantorel {

class CVantorelKrigFactory {
 public:
  // useVariogram: the name the model gives, compared exactly (case included) with SPHERICAL,
  // POW, EXP, GAUSSIAN, TANH, SECH, LINEAR, QUADRATIC, PARTITION and MATERN; absent or any
  // other text selects by the default rule (partition for 6 or more dimensions or any
  // categorical one, else spherical).
  CVantorelKrigFactory(CVantorelKrigVarInfo varInfo, std::optional<std::string> useVariogram);

  // A new variogram of the selected kind fitted on the pairs of the two sets; passes on the
  // variograms' -10000 for points and values of different lengths.
  std::unique_ptr<IKrigVariogram> makeVariogram(const KrigPoints& x1, const std::vector<double>& y1,
                                                const KrigPoints& x2, const std::vector<double>& y2) const;

  // A new kriging system over (x, y, err), or none when the fit or the system raises an
  // engine error or runs out of memory.
  std::shared_ptr<const Krig> getKrig(const KrigPoints& x, const std::vector<double>& y,
                                      const std::vector<double>& err) const;

  const CVantorelKrigVarInfo varInfo;
  const std::optional<std::string> useVariogram;
};

}  // namespace vantorel
