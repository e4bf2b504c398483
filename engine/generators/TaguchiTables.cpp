// The library of designed experiments: the typed-in three-level design and the constructions
// of the two-level designs.
#include "generators/TaguchiTables.h"

#include <cstddef>
#include <string>
#include <vector>

#include "model/VariablesByType.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

namespace {

// A matrix of +1 and -1 entries, row by row.
using SignMatrix = std::vector<std::vector<int>>;

// The three-level design of 24 columns: columns 1-8 hold each level 8 times, columns 9-24
// level 0 twelve times and levels 1 and 2 six times each.
const std::vector<std::string>& threeLevelRows() {
  static const std::vector<std::string> rows = {
      "1 1 2 2 1 1 2 2 2 2 0 0 2 2 0 0 0 0 1 1 0 0 1 1", "1 1 2 2 1 1 2 2 0 0 2 2 0 0 2 2 1 1 0 0 1 1 0 0",
      "2 2 1 1 2 2 1 1 2 2 0 0 2 2 0 0 1 1 0 0 1 1 0 0", "2 2 1 1 2 2 1 1 0 0 2 2 0 0 2 2 0 0 1 1 0 0 1 1",
      "1 1 2 2 2 2 1 1 0 0 1 1 1 1 0 0 2 2 0 0 0 0 2 2", "1 1 2 2 2 2 1 1 1 1 0 0 0 0 1 1 0 0 2 2 2 2 0 0",
      "2 2 1 1 1 1 2 2 0 0 1 1 1 1 0 0 0 0 2 2 2 2 0 0", "2 2 1 1 1 1 2 2 1 1 0 0 0 0 1 1 2 2 0 0 0 0 2 2",
      "2 0 2 0 0 1 0 1 2 0 2 0 0 1 0 1 2 0 2 0 0 1 0 1", "2 0 2 0 0 1 0 1 0 2 0 2 1 0 1 0 0 2 0 2 1 0 1 0",
      "0 2 0 2 1 0 1 0 2 0 2 0 1 0 1 0 2 0 2 0 1 0 1 0", "0 2 0 2 1 0 1 0 0 2 0 2 0 1 0 1 0 2 0 2 0 1 0 1",
      "2 0 2 0 1 0 1 0 0 1 0 1 2 0 2 0 1 0 1 0 0 2 0 2", "2 0 2 0 1 0 1 0 1 0 1 0 0 2 0 2 0 1 0 1 2 0 2 0",
      "0 2 0 2 0 1 0 1 0 1 0 1 0 2 0 2 1 0 1 0 2 0 2 0", "0 2 0 2 0 1 0 1 1 0 1 0 2 0 2 0 0 1 0 1 0 2 0 2",
      "0 1 1 0 2 0 0 2 2 0 0 2 0 1 1 0 0 1 1 0 2 0 0 2", "0 1 1 0 2 0 0 2 0 2 2 0 1 0 0 1 1 0 0 1 0 2 2 0",
      "1 0 0 1 0 2 2 0 2 0 0 2 1 0 0 1 1 0 0 1 2 0 0 2", "1 0 0 1 0 2 2 0 0 2 2 0 0 1 1 0 0 1 1 0 0 2 2 0",
      "0 1 1 0 0 2 2 0 0 1 1 0 2 0 0 2 0 2 2 0 1 0 0 1", "0 1 1 0 0 2 2 0 1 0 0 1 0 2 2 0 2 0 0 2 0 1 1 0",
      "1 0 0 1 2 0 0 2 0 1 1 0 0 2 2 0 2 0 0 2 1 0 0 1", "1 0 0 1 2 0 0 2 1 0 0 1 2 0 0 2 0 2 2 0 0 1 1 0",
  };
  return rows;
}

// The nonzero squares modulo the prime q, as a table over 0 ... q-1.
std::vector<bool> quadraticResidues(int q) {
  std::vector<bool> residue(static_cast<std::size_t>(q), false);
  for (int x = 1; x < q; ++x) residue[static_cast<std::size_t>((x * x) % q)] = true;
  return residue;
}

int modulo(int a, int q) {
  const int r = a % q;
  return r < 0 ? r + q : r;
}

std::vector<std::string> toRows(const SignMatrix& matrix) {
  std::vector<std::string> rows;
  rows.reserve(matrix.size());
  for (const std::vector<int>& entries : matrix) {
    std::string row;
    row.reserve(entries.size());
    for (int e : entries) row += e > 0 ? '1' : '0';
    rows.push_back(std::move(row));
  }
  return rows;
}

// Order q + 1 for a prime q = 3 (mod 4): row 0 is +1 then q entries -1; row i (1 ... q) is +1
// then, at column j, +1 when (j - i) mod q is 0 or a quadratic non-residue.
std::vector<std::string> paleyOne(int q) {
  const std::vector<bool> residue = quadraticResidues(q);
  const int n = q + 1;
  SignMatrix h(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), -1));
  h[0][0] = 1;
  for (int i = 1; i <= q; ++i) {
    h[static_cast<std::size_t>(i)][0] = 1;
    for (int j = 1; j <= q; ++j) {
      const int d = modulo(j - i, q);
      if (d == 0 || !residue[static_cast<std::size_t>(d)])
        h[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1;
    }
  }
  return toRows(h);
}

// Order 2(q + 1) for a prime q = 1 (mod 4): with C the symmetric conference matrix of order
// n = q + 1 (C[0][0] = 0, +1 on the rest of row and column 0, chi(j - i) elsewhere, chi the
// quadratic character), the blocks [C + I, C - I; C - I, -C - I].
std::vector<std::string> paleyTwo(int q) {
  const std::vector<bool> residue = quadraticResidues(q);
  const int n = q + 1;
  SignMatrix c(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), 0));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      int value = 0;
      if (i == 0 || j == 0) {
        value = (i == j) ? 0 : 1;
      } else {
        const int d = modulo(j - i, q);
        value = d == 0 ? 0 : (residue[static_cast<std::size_t>(d)] ? 1 : -1);
      }
      c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = value;
    }
  }
  const int order = 2 * n;
  SignMatrix h(static_cast<std::size_t>(order), std::vector<int>(static_cast<std::size_t>(order), 0));
  for (int r = 0; r < order; ++r) {
    for (int col = 0; col < order; ++col) {
      const bool bottom = r >= n;
      const bool right = col >= n;
      const int i = r % n;
      const int j = col % n;
      const int cij = c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      const int identity = i == j ? 1 : 0;
      int value = 0;
      if (!bottom && !right) value = cij + identity;
      if (!bottom && right) value = cij - identity;
      if (bottom && !right) value = cij - identity;
      if (bottom && right) value = -cij - identity;
      h[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)] = value;
    }
  }
  return toRows(h);
}

// Order 4m from four symmetric circulant blocks given by their first rows ('1' +1, '0' -1):
// bands [A, B, C, D], [-B, A, -D, C], [-C, D, A, -B], [-D, -C, B, A].
std::vector<std::string> williamson(const std::string& a, const std::string& b, const std::string& c,
                                    const std::string& d) {
  const int m = static_cast<int>(a.size());
  const std::string* blocks[4] = {&a, &b, &c, &d};
  // Block index and sign of each position of the 4 x 4 array.
  const int index[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
  const int sign[4][4] = {{1, 1, 1, 1}, {-1, 1, -1, 1}, {-1, 1, 1, -1}, {-1, -1, 1, 1}};
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(4 * m));
  for (int band = 0; band < 4; ++band) {
    for (int r = 0; r < m; ++r) {
      std::string row;
      row.reserve(static_cast<std::size_t>(4 * m));
      for (int blockColumn = 0; blockColumn < 4; ++blockColumn) {
        const std::string& first = *blocks[index[band][blockColumn]];
        for (int col = 0; col < m; ++col) {
          const bool plus = first[static_cast<std::size_t>(modulo(col - r, m))] == '1';
          row += (plus == (sign[band][blockColumn] > 0)) ? '1' : '0';
        }
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::vector<DOEExperiment> buildLibrary() {
  auto twoLevel = [](std::vector<std::string> rows) {
    const auto order = static_cast<std::int32_t>(rows.size());
    return DOEExperiment(order, 2, false, std::move(rows));
  };
  std::vector<DOEExperiment> designs;
  designs.emplace_back(24, 3, true, threeLevelRows());
  designs.push_back(twoLevel(williamson("1011110000110011000011110", "1110111000101101000111011",
                                        "1011011101100001101110110", "1001101010000000010101100")));
  designs.push_back(twoLevel(paleyTwo(13)));
  designs.push_back(twoLevel(paleyTwo(17)));
  designs.push_back(twoLevel(paleyOne(43)));
  designs.push_back(twoLevel(williamson("1010011110010", "1000111111000", "1101001100101", "1000010010000")));
  designs.push_back(twoLevel(paleyOne(59)));
  designs.push_back(twoLevel(paleyOne(67)));
  designs.push_back(twoLevel(paleyOne(71)));
  designs.push_back(twoLevel(paleyOne(83)));
  designs.push_back(twoLevel(williamson("11101110100000010111011", "11100011010110101100011",
                                        "10110110011111100110110", "11000100010110100010001")));
  return designs;
}

}  // namespace

TaguchiTables::TaguchiTables(const VantorelDefinition& definition)
    : TaguchiTables(definition.varsByType
                        ? static_cast<std::int32_t>(definition.varsByType->varItrNonUserNonOr.size())
                        : 0) {}

TaguchiTables::TaguchiTables(std::int32_t nDoeVariables) : Taguchi(nDoeVariables) {
  setupExperiments();
}

void TaguchiTables::setupExperiments() {
  const std::vector<DOEExperiment>& designs = library();
  experiments.insert(experiments.end(), designs.begin(), designs.end());
}

const std::vector<DOEExperiment>& TaguchiTables::library() {
  static const std::vector<DOEExperiment> designs = buildLibrary();
  return designs;
}

}  // namespace vantorel
