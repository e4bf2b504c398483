// The names under which the sampling factory stores its settings.
#pragma once

#include <string_view>

namespace vantorel {

struct CVantorelKrigMetadata {
  static constexpr std::string_view VARIOGRAM = "KrigSamplingFactory/Variogram";
  static constexpr std::string_view CANDIDATES = "KrigSamplingFactory/Candidates";
  static constexpr std::string_view SIMILAR_PROBLEMS = "KrigSamplingFactory/SimilarProblems";
};

}  // namespace vantorel
