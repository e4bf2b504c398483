// LU decomposition with scaled partial pivoting: factors, pivot choice, singular input and the
// solve.
#include "numeric/LUDecomposition.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/CVantorelException.h"
#include "numeric/VTFMA.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using Rows = std::vector<std::vector<double>>;

template <typename F>
void expectEngineError(F&& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -10000);
    EXPECT_EQ(e.getMessage(), message);
  }
}

TEST(LUDecomposition, FactorsAndSolvesTheScaledPivotExample) {
  const Rows a{{1, 2}, {4, 4}};
  const LUDecomposition lu(a);
  // Row scales 1/2 and 1/4 give scaled candidates 0.5 and 1.0, so row 1 is the first pivot.
  EXPECT_EQ(lu.getIndex(), (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(lu.getLU(), (Rows{{4, 4}, {0.25, 1}}));
  const std::vector<double> b{3, 8};
  EXPECT_EQ(lu.vecSolve(b), (std::vector<double>{1, 1}));
  EXPECT_EQ(b, (std::vector<double>{3, 8}));
  EXPECT_EQ(a, (Rows{{1, 2}, {4, 4}}));
}

TEST(LUDecomposition, EqualScaledCandidatesKeepTheUpperRow) {
  // Both candidates of column 0 have the scaled value 0.5.
  const LUDecomposition lu(Rows{{1, 2}, {2, -4}});
  EXPECT_EQ(lu.getIndex()[0], 0);
}

TEST(LUDecomposition, SolvesAThreeByThreeSystemWithRowExchanges) {
  const LUDecomposition lu(Rows{{0, 2, 1}, {1, 1, 1}, {2, 1, 0}});
  const std::vector<double> x = lu.vecSolve({7, 6, 4});
  ASSERT_EQ(x.size(), 3u);
  EXPECT_DOUBLE_EQ(x[0], 1);
  EXPECT_DOUBLE_EQ(x[1], 2);
  EXPECT_DOUBLE_EQ(x[2], 3);
}

TEST(LUDecomposition, RowOfZerosIsSingular) {
  const std::string message = "Internal Vantorel Error. (Matrix matA is singular.)";
  for (const Rows& a : {Rows{{0}}, Rows{{1, 2}, {0, 0}}, Rows{{0, 0, 0}, {1, 2, 3}, {4, 5, 7}}}) {
    expectEngineError([&] { LUDecomposition lu(a); }, message);
  }
}

TEST(LUDecomposition, ExactlyZeroPivotBecomesTinyWithoutError) {
  const LUDecomposition lu(Rows{{1, 1}, {1, 1}});
  EXPECT_EQ(lu.getLU(), (Rows{{1, 1}, {1, 1e-40}}));
  const std::vector<double> x = lu.vecSolve({1, 2});
  EXPECT_EQ(x[1], 1e40);
}

TEST(LUDecomposition, WrongSizedRightHandSideIsRejectedAndLeftUnchanged) {
  const LUDecomposition lu(Rows{{1, 2}, {4, 4}});
  const std::vector<double> b{1, 2, 3};
  expectEngineError([&] { lu.vecSolve(b); }, "Internal Vantorel Error. (Parameter vecB is the wrong size.)");
  EXPECT_EQ(b, (std::vector<double>{1, 2, 3}));
}

TEST(LUDecomposition, UsesOnlyTheLeadingSquareAndRefusesShortRows) {
  const LUDecomposition lu(Rows{{2, 0, 99}, {0, 4, 99}});
  EXPECT_EQ(lu.vecSolve({2, 8}), (std::vector<double>{1, 2}));
  test::expectErrorText<std::out_of_range>(
      [&] {
        LUDecomposition(Rows{{1, 2}, {3}});
      },
      "Row of matA shorter than its number of rows.");
}

// Records every multiply-add of the solve and computes it the plain way.
class RecordingFMA final : public IVTFMA {
 public:
  double FMA(double a, double b, double c) const override {
    calls.push_back({a, b, c});
    const double product = a * b;
    return product + c;
  }
  mutable std::vector<std::vector<double>> calls;
};

TEST(LUDecomposition, SolveAccumulatesThroughTheMultiplyAddAndSkipsLeadingZeros) {
  RecordingFMA recorder;
  VTFMA::install(recorder);
  struct Uninstall {
    ~Uninstall() { VTFMA::resetForTesting(); }
  } uninstall;
  const LUDecomposition lu(Rows{{1, 2}, {4, 4}});
  // Forward step 1 folds the multiplier: FMA(-0.25, 8, 3); back step 0: FMA(-4, 1, 8).
  EXPECT_EQ(lu.vecSolve({3, 8}), (std::vector<double>{1, 1}));
  EXPECT_EQ(recorder.calls, (std::vector<std::vector<double>>{{-0.25, 8, 3}, {-4, 1, 8}}));
  // The permuted right-hand side (0, 3) starts with a zero, so the forward pass skips column 0.
  recorder.calls.clear();
  EXPECT_EQ(lu.vecSolve({3, 0}), (std::vector<double>{-3, 3}));
  EXPECT_EQ(recorder.calls, (std::vector<std::vector<double>>{{-4, 3, 0}}));
}

}  // namespace
}  // namespace vantorel
