// Reader of the solver's regression instances under tests/data/lp/regressions/ (format in the
// README there): one small problem per file, loaded through the set-up protocol.
//
// The numbers are read as written, "nan", "inf" and "-inf" included: these files hold
// problems that exercise the solver's refusals. A malformed file raises std::runtime_error
// naming the file and the token.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "platform/NumberText.h"
#include "support/DorvatProblem_support.h"

namespace vantorel::test {

struct RegressionRow {
  int type = 0;  // 0 LE, 1 EQ, 2 GE
  double rhs = 0.0;
  std::vector<double> coefficients;
};

struct RegressionProblem {
  int n = 0, m = 0;
  bool minimize = true;
  int lpOnly = 0;
  bool firstFeasible = false;
  int maxPivots = -1;  // -1: the default limit
  double gap = -1.0;   // -1: the default gap
  std::vector<double> lower, upper, objective;
  std::vector<bool> integer;
  std::vector<RegressionRow> rows;
};

namespace regression_detail {

class Tokens {
 public:
  Tokens(std::string origin, const std::string& text) : origin_(std::move(origin)) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
  }
  // The numbers of the next line.
  std::vector<double> line() {
    if (next_ >= lines_.size()) fail("end of file");
    std::istringstream in(lines_[next_++]);
    std::vector<double> values;
    std::string token;
    while (in >> token) values.push_back(number(token));
    return values;
  }
  std::vector<double> line(std::size_t count) {
    std::vector<double> values = line();
    if (values.size() != count)
      fail("line " + std::to_string(next_) + " needs " + std::to_string(count) + " numbers");
    return values;
  }
  [[noreturn]] void fail(const std::string& what) const { throw std::runtime_error(origin_ + ": " + what); }

 private:
  double number(const std::string& token) const {
    if (token == "nan") return std::nan("");
    if (token == "inf") return HUGE_VAL;
    if (token == "-inf") return -HUGE_VAL;
    const auto v = parseDouble(token);
    if (!v) fail("bad number '" + token + "'");
    return *v;
  }
  std::string origin_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

}  // namespace regression_detail

// Reads a problem file in the regression format from any path (the public benchmark writes
// its instances in this format too).
inline RegressionProblem readRegressionProblemFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  regression_detail::Tokens tokens(path, text.str());
  RegressionProblem p;
  const std::vector<double> head = tokens.line();
  if (head.size() < 5 || head.size() > 7) tokens.fail("the first line needs 5 to 7 numbers");
  p.n = static_cast<int>(head[0]);
  p.m = static_cast<int>(head[1]);
  p.minimize = head[2] == 1.0;
  p.lpOnly = static_cast<int>(head[3]);
  p.firstFeasible = head[4] != 0.0;
  if (head.size() > 5) p.maxPivots = static_cast<int>(head[5]);
  if (head.size() > 6) p.gap = head[6];
  const auto n = static_cast<std::size_t>(p.n);
  p.lower = tokens.line(n);
  p.upper = tokens.line(n);
  p.objective = tokens.line(n);
  for (double f : tokens.line(n)) p.integer.push_back(f == 1.0);
  for (int i = 0; i < p.m; ++i) {
    const std::vector<double> row = tokens.line(n + 2);
    p.rows.push_back(RegressionRow{static_cast<int>(row[0]), row[1], {row.begin() + 2, row.end()}});
  }
  return p;
}

// Loads a regression instance of the test data directory's lp/regressions/ folder.
inline RegressionProblem loadRegressionProblem(const std::string& fileName) {
  return readRegressionProblemFile(std::string(VANTOREL_TEST_DATA_DIR) + "/lp/regressions/" + fileName);
}

// Loads the problem into a solver through the set-up protocol, with its pivot limit and gap.
inline void loadRegressionProblem(Dorvat& d, const RegressionProblem& p) {
  test::Problem problem(p.lower, p.upper, p.objective, {});
  for (const RegressionRow& row : p.rows)
    problem.rows.push_back(test::Row{row.coefficients, row.type, row.rhs});
  problem.integer = p.integer;
  problem.minimize = p.minimize;
  test::load(d, problem);
  if (p.maxPivots != -1) d.SetMaximumPivots(p.maxPivots);
  if (p.gap >= 0.0) d.SetIPPercentageGap(p.gap);
}

// The returned point of a solve: BestSolution[1..n].
inline std::vector<double> regressionPoint(const Dorvat& d, const RegressionProblem& p) {
  std::vector<double> x;
  for (int j = 1; j <= p.n; ++j) x.push_back(d.GetVariableValue(j));
  return x;
}

inline double regressionObjective(const RegressionProblem& p, const std::vector<double>& x) {
  double z = 0.0;
  for (int j = 0; j < p.n; ++j) z += p.objective[j] * x[j];
  return z;
}

// Largest violation of a row or bound, and largest distance of an integer column from a whole
// number.
inline double regressionMaxViolation(const RegressionProblem& p, const std::vector<double>& x) {
  double worst = 0.0;
  for (int j = 0; j < p.n; ++j) {
    worst = std::fmax(worst, std::fmax(p.lower[j] - x[j], x[j] - p.upper[j]));
    if (p.integer[j]) worst = std::fmax(worst, std::fabs(x[j] - std::round(x[j])));
  }
  for (const RegressionRow& row : p.rows) {
    double s = 0.0;
    for (int j = 0; j < p.n; ++j) s += row.coefficients[j] * x[j];
    const double v = row.type == 0 ? s - row.rhs : row.type == 2 ? row.rhs - s : std::fabs(s - row.rhs);
    worst = std::fmax(worst, v);
  }
  return worst;
}

}  // namespace vantorel::test
