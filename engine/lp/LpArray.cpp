// The cold failure paths of the solver's checked array.
#include "lp/LpArray.h"

#include <cstring>

namespace vantorel::lparray_detail {

namespace {
// An unnamed array (value-initialised) is called "array".
std::string arrayName(const char* name) {
  return name != nullptr ? std::string(name) : std::string("array");
}
}  // namespace

void throwIndex(const char* name, std::int64_t index, std::int64_t size) {
  throw LpRangeError("Index " + std::to_string(index) + " out of range for " + arrayName(name) + " of " +
                     std::to_string(size) + " elements");
}

void throwSize(const char* name, std::int64_t size) {
  throw LpRangeError("Size " + std::to_string(size) + " not allowed for " + arrayName(name));
}

void zeroBytes(void* at, std::size_t bytes) {
  if (bytes != 0) std::memset(at, 0, bytes);
}

}  // namespace vantorel::lparray_detail
