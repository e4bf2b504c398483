// Reader of the solver regression instances under tests/data/lp/regressions/ (format in the
// README there): one problem per file, loaded through the solver's set-up protocol, and the
// checks of a returned point against the file's rows and bounds.
#pragma once

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lp/Dorvat.h"

namespace vantorel::testing {

struct RegressionProblem {
  int n = 0, m = 0;
  bool minimize = true;
  int lpOnly = 0;
  bool firstFeasible = false;
  int maxPivots = -1;  // -1 = the default
  double gap = -1.0;   // -1 = the default
  std::vector<double> lower, upper, cost;
  std::vector<bool> integer;
  std::vector<int> type;  // 0 LE, 1 EQ, 2 GE
  std::vector<double> rhs;
  std::vector<std::vector<double>> rows;
};

inline RegressionProblem readRegressionProblem(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::string> header, body;
  std::string line;
  std::getline(in, line);
  {
    std::istringstream h(line);
    for (std::string t; h >> t;) header.push_back(t);
  }
  for (std::string t; in >> t;) body.push_back(t);
  auto number = [&path](const std::string& t) {
    double v = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) throw std::runtime_error(path + ": bad number " + t);
    return v;
  };
  if (header.size() < 5) throw std::runtime_error(path + ": short header");
  RegressionProblem p;
  p.n = static_cast<int>(number(header[0]));
  p.m = static_cast<int>(number(header[1]));
  p.minimize = number(header[2]) == 1.0;
  p.lpOnly = static_cast<int>(number(header[3]));
  p.firstFeasible = number(header[4]) != 0.0;
  if (header.size() > 5) p.maxPivots = static_cast<int>(number(header[5]));
  if (header.size() > 6) p.gap = number(header[6]);
  std::size_t at = 0;
  auto next = [&] {
    if (at >= body.size()) throw std::runtime_error(path + ": too few numbers");
    return number(body[at++]);
  };
  for (int j = 0; j < p.n; ++j) p.lower.push_back(next());
  for (int j = 0; j < p.n; ++j) p.upper.push_back(next());
  for (int j = 0; j < p.n; ++j) p.cost.push_back(next());
  for (int j = 0; j < p.n; ++j) p.integer.push_back(next() == 1.0);
  for (int i = 0; i < p.m; ++i) {
    p.type.push_back(static_cast<int>(next()));
    p.rhs.push_back(next());
    std::vector<double> row;
    for (int j = 0; j < p.n; ++j) row.push_back(next());
    p.rows.push_back(row);
  }
  if (at != body.size()) throw std::runtime_error(path + ": trailing numbers");
  return p;
}

inline void loadRegressionProblem(Dorvat& d, const RegressionProblem& p) {
  d.SetNumberOfVariables(p.n);
  d.SetNumberOfConstraints(p.m);
  for (int j = 1; j <= p.n; ++j) {
    d.SetLowerBound(j, p.lower[j - 1]);
    d.SetUpperBound(j, p.upper[j - 1]);
    d.SetInteger(j, p.integer[j - 1]);
    d.SetObjectiveCoefficient(j, p.cost[j - 1]);
  }
  d.SetMinimize(p.minimize);
  if (p.maxPivots >= 0) d.SetMaximumPivots(p.maxPivots);
  if (p.gap >= 0.0) d.SetIPPercentageGap(p.gap);
  for (int i = 1; i <= p.m; ++i) {
    d.SetConstraintType(i, p.type[i - 1]);
    d.SetConstraintRHS(i, p.rhs[i - 1]);
    for (int j = 1; j <= p.n; ++j) d.SetConstraintCoefficient(i, j, p.rows[i - 1][j - 1]);
  }
}

// The returned point of a solve: BestSolution[1..n].
inline std::vector<double> regressionPoint(const Dorvat& d, const RegressionProblem& p) {
  std::vector<double> x;
  for (int j = 1; j <= p.n; ++j) x.push_back(d.GetVariableValue(j));
  return x;
}

inline double regressionObjective(const RegressionProblem& p, const std::vector<double>& x) {
  double z = 0.0;
  for (int j = 0; j < p.n; ++j) z += p.cost[j] * x[j];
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
  for (int i = 0; i < p.m; ++i) {
    double s = 0.0;
    for (int j = 0; j < p.n; ++j) s += p.rows[i][j] * x[j];
    const double v = p.type[i] == 0 ? s - p.rhs[i] : p.type[i] == 2 ? p.rhs[i] - s : std::fabs(s - p.rhs[i]);
    worst = std::fmax(worst, v);
  }
  return worst;
}

}  // namespace vantorel::testing
