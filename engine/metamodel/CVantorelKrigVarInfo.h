// The kind, lower end and width of every coordinate position of the sampled points, which the
// kriging distances read to tell numeric, categorical and latitude/longitude positions apart.
//
// Threads: read-only after construction; several threads may read it at once.
#pragma once

#include <vector>

namespace vantorel {

struct CVantorelKrigVarInfo {
  static constexpr char TYPE_CATEGORICAL = 'C';
  static constexpr char TYPE_LATITUDE = 'L';
  static constexpr char TYPE_LONGITUDE = 'l';
  static constexpr char TYPE_CONTINUOUS = ' ';

  std::vector<char> vType;
  std::vector<double> vMin;
  std::vector<double> vRange;
};

}  // namespace vantorel
