// The library of designed experiments and the choice of the design that suits a model: the
// design whose width and level count fit the number of design-of-experiments variables best,
// cut down to those variables and to the wanted number of levels.
//
// Threads: no lock; an object serves the one call that made it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "generators/DOEExperiment.h"

namespace vantorel {

class Taguchi {
 public:
  explicit Taguchi(std::int32_t nDoeVariables) : nDoeVariables(nDoeVariables) {}

  // The design chosen for nDoeVariables and `levels` levels, already cut down by
  // modifyExperiment: the first design of exactly that width and level count; otherwise the
  // narrowest wider design of that level count, unless a design with more levels that is no
  // wider and has no more levels than the candidate so far comes first. None when no design is
  // wide enough, or when there is no variable to design for.
  std::optional<DOEExperiment> findBest(std::int32_t levels) const;
  // A new design of the rows cut to nDoeVariables entries, every entry of level `levels` or
  // higher replaced by 0, without duplicate rows. It keeps the design's own factors, levels
  // and spacing.
  DOEExperiment modifyExperiment(const DOEExperiment& design, std::int32_t levels) const;

  // Number of variables the design must cover.
  std::int32_t nDoeVariables;
  // The library, in the order that decides ties of findBest.
  std::vector<DOEExperiment> experiments;
};

}  // namespace vantorel
