// A decision variable that chooses one of a fixed list of value vectors (tuples). Its value
// k = 1 ... nTuples names tuples[k - 1]; the search mixes tuples in the tuple space and maps
// the mixed point back to the nearest stored tuple with getTupleIndex.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelDiscreteVariable.h"

namespace vantorel {

class CVantorelTupleVariable : public CVantorelDiscreteVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 9;

  // Bounds 1 and the number of tuples, step 1. Raises CVantorelException -11095 when the
  // tuples differ in length.
  CVantorelTupleVariable(std::string name, std::vector<std::vector<double>> tuples);

  std::string getClassName() const override { return "CVantorelTupleVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelTupleVariable>(*this);
  }

  // Euclidean distance over the first nDim components (accumulated with VTFMA::FMA). An
  // array with fewer than nDim components raises -10000.
  virtual double getTupleDistance(const std::vector<double>& a, const std::vector<double>& b) const;

  // The 1-based index of the tuple nearest to the point by getTupleDistance; the first of
  // equally near tuples wins and a NaN distance never wins. Without tuples the answer is 1.
  std::int32_t getTupleIndex(const std::vector<double>& point) const;

  std::int32_t nTuples = 0;
  std::int32_t nDim = 0;
  std::vector<std::vector<double>> tuples;
  std::vector<double> tupleLowerBound;
  std::vector<double> tupleUpperBound;
  std::vector<double> tupleRange;

 protected:
  // Checks that both arrays hold at least nDim components.
  void checkDimensions(const std::vector<double>& a, const std::vector<double>& b) const;
};

}  // namespace vantorel
