// Search quality on the problem set of ../shared/bench/README.md, run as a client runs it: each
// model goes in as a model-definition text through the exported functions, the benchmark
// computes the outputs of every candidate the engine hands out (the objective is an output, so
// the engine's own LP step cannot see through it), the declared linear constraints are text
// constraints over the variables and the output requirements text constraints over outputs.
// Every problem runs with RANDOMSEED 1..20 and is scored after 500 and 2000 evaluations:
//
//   score    the best feasible objective among the evaluated points (feasible: every declared
//            constraint and output requirement within 1e-6, every variable inside its bounds
//            and on its grid); for the noisy problem the noiseless value of the point the
//            engine reports as best; for zdt1 the exact 2-D hypervolume of all feasible
//            evaluated points against the reference point (1.1, 1.1);
//   median   over the seeds (the mean of the two middle scores for an even count);
//   worst    the worst seed's score.
//
// The program prints median and worst beside the best peer median of the README and ends with
// the same figures as a Markdown table. One benchmark per problem runs all its seeds once.
//
// Options besides Google Benchmark's own (--benchmark_filter selects problems):
//   --seeds=1-20 or --seeds=1,5,9     the seeds (default 1-20)
//   --budgets=500,2000                 the evaluation budgets (default 500,2000)
//   --table=PATH                       also write the Markdown table to PATH
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/EngineExports.h"

namespace {

constexpr double kTolerance = 1e-6;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// ---- the client's side of the exports

std::string reply(char* text) {
  std::string result = text ? text : "";
  free_java_string(nullptr, text);
  return result;
}

std::optional<std::int64_t> wholeInteger(std::string_view text) {
  std::int64_t value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A number as the client writes it: shortest round-trip decimal, the engine's words for the
// values that have no digits.
std::string numberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

double readNumber(std::string_view text) {
  if (text == "NaN") return kNone;
  if (text == "Infinity") return INFINITY;
  if (text == "-Infinity") return -INFINITY;
  double v = kNone;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The "name value" lines of a reply, from line first on.
std::unordered_map<std::string, double> valueLines(const std::string& text, std::size_t first) {
  std::unordered_map<std::string, double> values;
  std::istringstream lines(text);
  std::string line;
  for (std::size_t i = 0; std::getline(lines, line); ++i) {
    if (i < first) continue;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    values[line.substr(0, blank)] = readNumber(std::string_view(line).substr(blank + 1));
  }
  return values;
}

// ---- noise: a seeded generator of the benchmark's own (splitmix64 and Box-Muller)

class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  double normal() {
    const double u1 = (static_cast<double>(next() >> 11) + 1.0) * 0x1.0p-53;
    const double u2 = static_cast<double>(next() >> 11) * 0x1.0p-53;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }

 private:
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::uint64_t state;
};

// ---- the problems

struct Variable {
  std::string name;
  bool binary = false;
  double lower = 0.0;
  double upper = 1.0;
};

struct LinearConstraint {
  std::vector<double> coefficients;  // one per variable
  double rhs = 0.0;                  // sum of coefficient * variable <= rhs
};

using Outputs = std::vector<std::pair<std::string, double>>;

struct Problem {
  std::string name;
  std::vector<Variable> variables;
  std::vector<LinearConstraint> declared;
  std::vector<std::string> requirements;  // outputs that must be <= 0
  std::vector<std::string> objectives;    // the outputs the objectives minimise or maximise
  bool maximise = false;
  bool hypervolume = false;        // two objectives scored by the hypervolume
  bool scoreReportedBest = false;  // the noiseless value of the engine's best
  std::string settings;            // further model lines
  std::function<Outputs(const std::vector<double>&, Noise&)> evaluate;
  std::function<double(const std::vector<double>&)> noiseless;
  std::map<std::int32_t, std::string> peer;  // the best peer median per budget
};

std::vector<Variable> box(const std::string& prefix, std::int32_t n, double lower, double upper) {
  std::vector<Variable> variables;
  for (std::int32_t i = 1; i <= n; ++i)
    variables.push_back({prefix + std::to_string(i), false, lower, upper});
  return variables;
}

Problem rosenbrock10() {
  Problem p;
  p.name = "rosenbrock10";
  p.variables = box("x", 10, -5.0, 10.0);
  p.objectives = {"f"};
  p.evaluate = [](const std::vector<double>& x, Noise&) {
    double f = 0.0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
      const double a = x[i + 1] - x[i] * x[i];
      const double b = 1.0 - x[i];
      f += 100.0 * a * a + b * b;
    }
    return Outputs{{"f", f}};
  };
  p.peer = {{500, "6.42"}, {2000, "2.3e-6"}};
  return p;
}

Problem g1() {
  Problem p;
  p.name = "g1";
  p.variables = box("x", 9, 0.0, 1.0);
  for (const char* name : {"x10", "x11", "x12"}) p.variables.push_back({name, false, 0.0, 100.0});
  p.variables.push_back({"x13", false, 0.0, 1.0});
  const auto row = [](std::initializer_list<std::pair<std::int32_t, double>> terms, double rhs) {
    LinearConstraint c{std::vector<double>(13, 0.0), rhs};
    for (const auto& [index, coefficient] : terms)
      c.coefficients[static_cast<std::size_t>(index - 1)] = coefficient;
    return c;
  };
  p.declared = {
      row({{1, 2}, {2, 2}, {10, 1}, {11, 1}}, 10),
      row({{1, 2}, {3, 2}, {10, 1}, {12, 1}}, 10),
      row({{2, 2}, {3, 2}, {11, 1}, {12, 1}}, 10),
      row({{1, -8}, {10, 1}}, 0),
      row({{2, -8}, {11, 1}}, 0),
      row({{3, -8}, {12, 1}}, 0),
      row({{4, -2}, {5, -1}, {10, 1}}, 0),
      row({{6, -2}, {7, -1}, {11, 1}}, 0),
      row({{8, -2}, {9, -1}, {12, 1}}, 0),
  };
  p.objectives = {"f"};
  p.evaluate = [](const std::vector<double>& x, Noise&) {
    double f = 0.0;
    for (std::size_t i = 0; i < 4; ++i) f += 5.0 * x[i];
    for (std::size_t i = 0; i < 4; ++i) f -= 5.0 * x[i] * x[i];
    for (std::size_t i = 4; i < 13; ++i) f -= x[i];
    return Outputs{{"f", f}};
  };
  p.peer = {{500, "-14.41"}, {2000, "-15.00"}};
  return p;
}

Problem pressureVessel() {
  Problem p;
  p.name = "pressure_vessel";
  p.variables = {{"x1", false, 0, 99}, {"x2", false, 0, 99}, {"x3", false, 10, 200}, {"x4", false, 10, 200}};
  p.requirements = {"g1", "g2", "g3", "g4"};
  p.objectives = {"f"};
  p.evaluate = [](const std::vector<double>& x, Noise&) {
    const double pi = std::numbers::pi;
    const double f = 0.6224 * x[0] * x[2] * x[3] + 1.7781 * x[1] * x[2] * x[2] + 3.1661 * x[0] * x[0] * x[3] +
                     19.84 * x[0] * x[0] * x[2];
    return Outputs{
        {"f", f},
        {"g1", -x[0] + 0.0193 * x[2]},
        {"g2", -x[1] + 0.00954 * x[2]},
        {"g3", (-pi * x[2] * x[2] * x[3] - (4.0 / 3.0) * pi * x[2] * x[2] * x[2] + 1296000.0) / 1296000.0},
        {"g4", (x[3] - 240.0) / 240.0}};
  };
  p.peer = {{500, "5885.33"}};
  return p;
}

Problem knapsack30() {
  static const double w[30] = {48, 33, 16, 19, 21, 49, 14, 40, 52, 44, 43, 20, 24, 16, 16,
                               15, 57, 35, 51, 32, 56, 22, 32, 57, 59, 40, 52, 55, 13, 60};
  static const double v[30] = {50, 32, 12, 27, 27, 39, 18, 39, 44, 36, 50, 17, 23, 23, 10,
                               17, 48, 38, 46, 24, 65, 19, 31, 64, 53, 39, 43, 54, 22, 60};
  Problem p;
  p.name = "knapsack30";
  for (std::int32_t i = 1; i <= 30; ++i) p.variables.push_back({"b" + std::to_string(i), true, 0.0, 1.0});
  p.declared = {{std::vector<double>(std::begin(w), std::end(w)), 545.0}};
  p.objectives = {"f"};
  p.maximise = true;
  p.evaluate = [](const std::vector<double>& x, Noise&) {
    double f = 0.0;
    for (std::size_t i = 0; i < 30; ++i) f += v[i] * x[i];
    return Outputs{{"f", f}};
  };
  p.peer = {{500, "576.5"}, {2000, "588"}};
  return p;
}

double sphereShift(const std::vector<double>& x) {
  static const double s[10] = {1.5, -2.0, 0.5, 3.0, -1.0, 2.5, -3.5, 0.0, 1.0, -0.5};
  double f = 0.0;
  for (std::size_t i = 0; i < 10; ++i) f += (x[i] - s[i]) * (x[i] - s[i]);
  return f;
}

Problem noisySphere10(bool replications) {
  Problem p;
  p.name = replications ? "noisy_sphere10_reps" : "noisy_sphere10";
  p.variables = box("x", 10, -5.0, 5.0);
  p.objectives = {"f"};
  p.scoreReportedBest = true;
  // Replications: every candidate is evaluated three times and its objective is the mean.
  if (replications) p.settings = "replications 3 3\n";
  p.evaluate = [](const std::vector<double>& x, Noise& noise) {
    return Outputs{{"f", sphereShift(x) + noise.normal()}};
  };
  p.noiseless = sphereShift;
  p.peer = {{500, "2.05"}, {2000, "1.23"}};
  return p;
}

Problem zdt1() {
  Problem p;
  p.name = "zdt1";
  p.variables = box("x", 10, 0.0, 1.0);
  p.objectives = {"f1", "f2"};
  p.hypervolume = true;
  p.evaluate = [](const std::vector<double>& x, Noise&) {
    double sum = 0.0;
    for (std::size_t i = 1; i < 10; ++i) sum += x[i];
    const double g = 1.0 + 9.0 * sum / 9.0;
    return Outputs{{"f1", x[0]}, {"f2", g * (1.0 - std::sqrt(x[0] / g))}};
  };
  p.peer = {{500, "0.124"}, {2000, "0.662"}};
  return p;
}

std::string linearText(const std::vector<Variable>& variables, const LinearConstraint& c) {
  std::string text;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    const double a = c.coefficients[i];
    if (a == 0.0) continue;
    if (text.empty()) {
      if (a < 0) text += "-";
    } else {
      text += a < 0 ? " - " : " + ";
    }
    if (std::fabs(a) != 1.0) text += numberText(std::fabs(a)) + "*";
    text += variables[i].name;
  }
  return text + " <= " + numberText(c.rhs);
}

std::string modelText(const Problem& p, std::int32_t seed) {
  std::string text;
  for (const Variable& v : p.variables) {
    text += v.binary ? "binary " + v.name + "\n"
                     : "continuous " + v.name + " " + numberText(v.lower) + " " + numberText(v.upper) + "\n";
  }
  for (const std::string& output : p.objectives) text += "output " + output + "\n";
  for (const std::string& output : p.requirements) text += "output " + output + "\n";
  for (std::size_t i = 0; i < p.declared.size(); ++i) {
    text += "constraint c" + std::to_string(i + 1) + " " + linearText(p.variables, p.declared[i]) + "\n";
  }
  for (const std::string& output : p.requirements) text += "constraint r" + output + " " + output + " <= 0\n";
  for (const std::string& output : p.objectives) {
    text += "objective o" + output + (p.maximise ? " max " : " min ") + output + "\n";
  }
  return text + p.settings + "randomseed " + std::to_string(seed) + "\n";
}

// ---- scoring

bool feasible(const Problem& p, const std::vector<double>& x, const Outputs& outputs) {
  for (std::size_t i = 0; i < p.variables.size(); ++i) {
    const Variable& v = p.variables[i];
    if (!(x[i] >= v.lower - kTolerance && x[i] <= v.upper + kTolerance)) return false;
    if (v.binary && std::fabs(x[i] - std::round(x[i])) > kTolerance) return false;
  }
  for (const LinearConstraint& c : p.declared) {
    double lhs = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) lhs += c.coefficients[i] * x[i];
    if (!(lhs <= c.rhs + kTolerance)) return false;
  }
  for (const std::string& name : p.requirements) {
    for (const auto& [output, value] : outputs) {
      if (output == name && !(value <= kTolerance)) return false;
    }
  }
  for (const auto& [output, value] : outputs) {
    if (std::isnan(value)) return false;
  }
  return true;
}

// The exact area dominated by the points inside the reference box: the points sorted by the
// first objective, each point that lowers the second objective adds the slab between the
// lowest second objective so far and its own, from its first objective to the reference.
double hypervolume(std::vector<std::pair<double, double>> points, double r1, double r2) {
  std::erase_if(points, [&](const auto& q) { return !(q.first < r1 && q.second < r2); });
  std::sort(points.begin(), points.end());
  double area = 0.0;
  double lowest = r2;
  for (const auto& [a, b] : points) {
    if (b < lowest) {
      area += (r1 - a) * (lowest - b);
      lowest = b;
    }
  }
  return area;
}

struct SeedRun {
  std::map<std::int32_t, double> score;  // per budget; NaN when no feasible point was found
  std::int32_t evaluations = 0;
  std::string stop;  // the reply that ended the run before the last budget, if any
};

// The first line of a reply, for messages.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The noiseless objective of the best solution the engine reports; NaN when it reports none.
double reportedBest(const Problem& p, const std::string& id) {
  const std::string best = reply(get_best_solutions(nullptr, id.c_str()));
  if (best.rfind("--- 0\n", 0) != 0) return kNone;
  const auto values = valueLines(best, 2);
  std::vector<double> x;
  for (const Variable& v : p.variables) {
    const auto it = values.find(v.name);
    if (it == values.end()) return kNone;
    x.push_back(it->second);
  }
  return p.noiseless(x);
}

// One seed's run up to the largest budget, scored at every budget. Nothing when the model is
// refused or fails at its start: the reply says why.
std::optional<SeedRun> runSeed(const Problem& p, std::int32_t seed, const std::vector<std::int32_t>& budgets,
                               std::string& refusal) {
  const std::string created = reply(create_model(nullptr, modelText(p, seed).c_str()));
  if (!wholeInteger(created)) {
    refusal = firstLine(created);
    const std::size_t marker = created.rfind(":::");
    if (marker != std::string::npos) reply(delete_model(nullptr, created.substr(marker + 3).c_str()));
    return std::nullopt;
  }
  const std::string& id = created;
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < p.variables.size(); ++i) index[p.variables[i].name] = i;
  Noise noise(static_cast<std::uint64_t>(seed));
  SeedRun run;
  double best = kNone;
  std::vector<std::pair<double, double>> front;
  const auto score = [&]() {
    if (p.hypervolume) return hypervolume(front, 1.1, 1.1);
    if (p.scoreReportedBest) return reportedBest(p, id);
    return best;
  };
  std::size_t nextBudget = 0;
  const std::int32_t last = budgets.back();
  while (run.evaluations < last) {
    const std::string candidate = reply(create_solution(nullptr, id.c_str()));
    if (candidate.rfind(id + " ", 0) != 0) {
      run.stop = firstLine(candidate);
      break;
    }
    const std::string header = firstLine(candidate);
    std::vector<double> x(p.variables.size(), kNone);
    for (const auto& [name, value] : valueLines(candidate, 2)) {
      const auto it = index.find(name);
      if (it != index.end()) x[it->second] = value;
    }
    const Outputs outputs = p.evaluate(x, noise);
    std::string submission = header;
    for (const auto& [name, value] : outputs) submission += "\n" + name + " " + numberText(value);
    const std::string submitted = reply(submit_solution(nullptr, submission.c_str()));
    if (!wholeInteger(submitted)) {
      run.stop = firstLine(submitted);
      break;
    }
    ++run.evaluations;
    if (feasible(p, x, outputs)) {
      if (p.hypervolume) {
        front.emplace_back(outputs[0].second, outputs[1].second);
      } else {
        const double f = outputs[0].second;
        if (std::isnan(best) || (p.maximise ? f > best : f < best)) best = f;
      }
    }
    while (nextBudget < budgets.size() && run.evaluations == budgets[nextBudget]) {
      run.score[budgets[nextBudget++]] = score();
    }
  }
  // A run that ended early keeps its last score for the budgets it did not reach.
  const double final = score();
  while (nextBudget < budgets.size()) run.score[budgets[nextBudget++]] = final;
  reply(delete_model(nullptr, id.c_str()));
  return run;
}

// ---- the benchmark and its report

struct Options {
  std::vector<std::int32_t> seeds;
  std::vector<std::int32_t> budgets = {500, 2000};
  std::string tablePath;
};
Options options;

struct Figures {
  double median = kNone;
  double worst = kNone;
  std::int32_t worstSeed = 0;
  std::int32_t infeasibleSeeds = 0;
};

struct ProblemResult {
  const Problem* problem = nullptr;
  std::string unavailable;
  std::map<std::int32_t, Figures> figures;
  std::string stops;
};
std::vector<ProblemResult> results;

// Better first; a seed without a feasible point is the worst of all.
bool better(const Problem& p, double a, double b) {
  if (std::isnan(b)) return !std::isnan(a);
  if (std::isnan(a)) return false;
  return (p.maximise || p.hypervolume) ? a > b : a < b;
}

Figures summarise(const Problem& p, std::vector<std::pair<double, std::int32_t>> scores) {
  Figures f;
  std::stable_sort(scores.begin(), scores.end(),
                   [&](const auto& a, const auto& b) { return better(p, a.first, b.first); });
  for (const auto& s : scores) f.infeasibleSeeds += std::isnan(s.first) ? 1 : 0;
  if (scores.empty()) return f;
  const std::size_t n = scores.size();
  f.median = n % 2 ? scores[n / 2].first : (scores[n / 2 - 1].first + scores[n / 2].first) / 2.0;
  f.worst = scores.back().first;
  f.worstSeed = scores.back().second;
  return f;
}

void runProblem(benchmark::State& state, const Problem& problem, ProblemResult& result) {
  for (auto _ : state) {
    std::map<std::int32_t, std::vector<std::pair<double, std::int32_t>>> scores;
    std::map<std::string, std::int32_t> stops;
    for (const std::int32_t seed : options.seeds) {
      std::string refusal;
      const std::optional<SeedRun> run = runSeed(problem, seed, options.budgets, refusal);
      if (!run) {
        result.unavailable = refusal;
        state.SkipWithError(("unavailable: " + refusal).c_str());
        return;
      }
      for (const auto& [budget, value] : run->score) scores[budget].emplace_back(value, seed);
      if (!run->stop.empty()) ++stops[run->stop + " after " + std::to_string(run->evaluations)];
    }
    for (const auto& [budget, list] : scores) {
      const Figures f = summarise(problem, list);
      result.figures[budget] = f;
      state.counters["median_" + std::to_string(budget)] = f.median;
      state.counters["worst_" + std::to_string(budget)] = f.worst;
    }
    for (const auto& [text, count] : stops) {
      result.stops += (result.stops.empty() ? "" : "; ") + text + " (" + std::to_string(count) + " seeds)";
    }
  }
}

std::string figureText(double v) {
  if (std::isnan(v)) return "none feasible";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

std::string table() {
  std::string seeds = std::to_string(options.seeds.size()) + " seeds";
  std::string out =
      "| problem | budget | median | worst seed | best peer median |\n|---|---:|---:|---:|---:|\n";
  for (const ProblemResult& r : results) {
    if (!r.problem) continue;
    for (const std::int32_t budget : options.budgets) {
      const auto peer = r.problem->peer.find(budget);
      const std::string peerText = peer == r.problem->peer.end() ? "—" : peer->second;
      out += "| " + r.problem->name + " | " + std::to_string(budget) + " | ";
      if (!r.unavailable.empty()) {
        out += "unavailable | | " + peerText + " |\n";
        continue;
      }
      const auto f = r.figures.find(budget);
      if (f == r.figures.end()) {
        out += "not run | | " + peerText + " |\n";
        continue;
      }
      out += figureText(f->second.median) + " | " + figureText(f->second.worst) + " (seed " +
             std::to_string(f->second.worstSeed) + ") | " + peerText + " |\n";
    }
  }
  return out + "\n" + seeds + " (RANDOMSEED " + std::to_string(options.seeds.front()) + ".." +
         std::to_string(options.seeds.back()) + ").\n";
}

std::vector<std::int32_t> parseList(std::string_view text) {
  std::vector<std::int32_t> values;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-', 1);
    if (dash != std::string_view::npos) {
      const auto from = wholeInteger(item.substr(0, dash));
      const auto to = wholeInteger(item.substr(dash + 1));
      if (!from || !to || *to < *from || *to - *from > 100000) return {};
      for (std::int64_t v = *from; v <= *to; ++v) values.push_back(static_cast<std::int32_t>(v));
    } else {
      const auto v = wholeInteger(item);
      if (!v || *v < -2147483648LL || *v > 2147483647LL) return {};
      values.push_back(static_cast<std::int32_t>(*v));
    }
    start = comma + 1;
  }
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  options.seeds = parseList("1-20");
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("--seeds=", 0) == 0) {
      options.seeds = parseList(arg.substr(8));
    } else if (arg.rfind("--budgets=", 0) == 0) {
      options.budgets = parseList(arg.substr(10));
    } else if (arg.rfind("--table=", 0) == 0) {
      options.tablePath = arg.substr(8);
    } else {
      rest.push_back(argv[i]);
    }
  }
  std::sort(options.budgets.begin(), options.budgets.end());
  options.budgets.erase(std::unique(options.budgets.begin(), options.budgets.end()), options.budgets.end());
  if (options.seeds.empty() || options.budgets.empty() || options.budgets.front() < 1) {
    std::fprintf(stderr, "search_quality: --seeds and --budgets take lists such as 1-20 or 500,2000\n");
    return 2;
  }
  {
    // The hypervolume on a case checked by hand: two points dominating 0.11 + 0.11 - 0.01.
    const double check = hypervolume({{0.0, 1.0}, {1.0, 0.0}, {1.2, 0.0}}, 1.1, 1.1);
    if (std::fabs(check - 0.21) > 1e-12) {
      std::fprintf(stderr, "search_quality: hypervolume check gave %.17g\n", check);
      return 1;
    }
  }

  static const std::vector<Problem> problems = {
      rosenbrock10(),      g1(),  pressureVessel(), knapsack30(), noisySphere10(false),
      noisySphere10(true), zdt1()};
  results.resize(problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    results[i].problem = nullptr;
    benchmark::RegisterBenchmark(("BM_SearchQuality/" + problems[i].name).c_str(),
                                 [i](benchmark::State& state) {
                                   results[i].problem = &problems[i];
                                   runProblem(state, problems[i], results[i]);
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  int benchmarkArgc = static_cast<int>(rest.size());
  benchmark::Initialize(&benchmarkArgc, rest.data());
  if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, rest.data())) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf(
      "\nSearch quality (score: best feasible value; noisy: noiseless value of the reported best;\n"
      "zdt1: hypervolume against (1.1, 1.1), reference front 0.876667):\n\n");
  for (const ProblemResult& r : results) {
    if (!r.problem) continue;
    if (!r.unavailable.empty()) {
      std::printf("%-20s unavailable: %s\n", r.problem->name.c_str(), r.unavailable.c_str());
      continue;
    }
    for (const auto& [budget, f] : r.figures) {
      const auto peer = r.problem->peer.find(budget);
      std::printf(
          "%-20s %5d evaluations: median %-14s worst %-14s (seed %2d)  best peer median %s%s\n",
          r.problem->name.c_str(), budget, figureText(f.median).c_str(), figureText(f.worst).c_str(),
          f.worstSeed, peer == r.problem->peer.end() ? "-" : peer->second.c_str(),
          f.infeasibleSeeds
              ? ("  (" + std::to_string(f.infeasibleSeeds) + " seeds without a feasible point)").c_str()
              : "");
    }
    if (!r.stops.empty())
      std::printf("%-20s runs ended early: %s\n", r.problem->name.c_str(), r.stops.c_str());
  }
  const std::string markdown = table();
  std::printf("\n%s", markdown.c_str());
  if (!options.tablePath.empty()) {
    std::ofstream file(options.tablePath, std::ios::binary);
    file << markdown;
    if (!file) {
      std::fprintf(stderr, "search_quality: cannot write %s\n", options.tablePath.c_str());
      return 1;
    }
  }
  return 0;
}
