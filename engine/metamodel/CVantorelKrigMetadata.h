// The names under which the sampling factory finds its settings in the definition's settings
// map, and the types of their values: the variogram's name is a std::string, the similar
// studies a SimilarStudies (one study per earlier problem; a study holds one entry per
// evaluator, in evaluator order, and an entry the control points of that evaluator's response).
#pragma once

#include <string_view>
#include <vector>

#include "metamodel/CVantorelKrigControlPoint.h"

namespace vantorel {

struct CVantorelKrigMetadata {
  static constexpr std::string_view VARIOGRAM = "KrigSamplingFactory/Variogram";
  static constexpr std::string_view CANDIDATES = "KrigSamplingFactory/Candidates";
  static constexpr std::string_view SIMILAR_PROBLEMS = "KrigSamplingFactory/SimilarProblems";

  using SimilarStudy = std::vector<std::vector<CVantorelKrigControlPoint>>;
  using SimilarStudies = std::vector<SimilarStudy>;
};

}  // namespace vantorel
