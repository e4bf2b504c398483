// Reader of the LP/MIP reference corpora under tests/data/lp/ (format in its README).
//
// An instance is described in the solver's own set-up terms: n columns with lower and upper
// bounds and an integer flag, m rows of kind LE/EQ/GE (type codes 0/1/2) with a right-hand side
// and n coefficients, the objective coefficients and the sense. Each instance carries the
// answers of two reference solvers: a status class, the objective of an optimal answer and,
// optionally, the point the solver returned. Numbers are read strictly with the engine's number
// parser; any malformed line raises std::runtime_error naming the file, the line and the fault.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace vantorel::test {

// Row kinds carry the solver's constraint type codes.
enum class CorpusRowKind : int { LE = 0, EQ = 1, GE = 2 };

enum class CorpusStatus : int { Optimal = 0, Infeasible = 1, Unbounded = 2 };

inline const char* toString(CorpusStatus status) {
  switch (status) {
    case CorpusStatus::Optimal:
      return "optimal";
    case CorpusStatus::Infeasible:
      return "infeasible";
    case CorpusStatus::Unbounded:
      return "unbounded";
  }
  return "unknown";
}

struct CorpusRow {
  CorpusRowKind kind = CorpusRowKind::LE;
  double rhs = 0.0;
  std::vector<double> coefficients;  // dense, one per column
};

struct CorpusReference {
  std::string solver;
  CorpusStatus status = CorpusStatus::Optimal;
  double objective = 0.0;     // only for CorpusStatus::Optimal
  std::vector<double> point;  // empty when no point was stored
};

struct LpCorpusInstance {
  std::string name;
  std::string family;
  bool minimize = true;
  int n = 0;
  int m = 0;
  std::vector<double> objective;
  std::vector<double> lower;
  std::vector<double> upper;
  std::vector<bool> integer;
  std::vector<CorpusRow> rows;
  std::vector<CorpusReference> references;

  bool hasInteger() const {
    for (bool b : integer)
      if (b) return true;
    return false;
  }
  const CorpusReference* reference(std::string_view solver) const {
    for (const auto& r : references)
      if (r.solver == solver) return &r;
    return nullptr;
  }
};

struct LpCorpus {
  std::string name;
  std::vector<LpCorpusInstance> instances;
};

// Limits that keep a malformed file from asking for huge allocations.
inline constexpr int kCorpusMaxColumns = 100000;
inline constexpr int kCorpusMaxRows = 100000;
inline constexpr std::int64_t kCorpusMaxCells = 4000000;

namespace corpus_detail {

class Reader {
 public:
  Reader(std::string_view text, std::string origin) : origin_(std::move(origin)), lines_(splitLines(text)) {}

  LpCorpus read() {
    LpCorpus corpus;
    auto head = next("a corpus line");
    expectKeyword(head, "corpus", 3);
    corpus.name = head[1];
    const int count = readCount(head[2], "instance count", 1000000);
    for (int k = 0; k < count; ++k) corpus.instances.push_back(readInstance());
    if (nextTokens()) fail("text after the last instance");
    return corpus;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(origin_ + ":" + std::to_string(lineNo_) + ": " + what);
  }

  // The next line that is neither empty nor a comment, split at white space.
  std::optional<std::vector<std::string>> nextTokens() {
    while (index_ < lines_.size()) {
      const std::string_view line = trimAscii(lines_[index_]);
      ++index_;
      lineNo_ = static_cast<long long>(index_);
      if (line.empty() || line[0] == '#') continue;
      return splitWhitespace(line);
    }
    lineNo_ = static_cast<long long>(lines_.size()) + 1;
    return std::nullopt;
  }

  std::vector<std::string> next(const char* expected) {
    auto tokens = nextTokens();
    if (!tokens) fail(std::string("end of file where ") + expected + " was expected");
    return *tokens;
  }

  void expectKeyword(const std::vector<std::string>& tokens, const char* keyword, std::size_t count) {
    if (tokens[0] != keyword) fail(std::string("expected '") + keyword + "', found '" + tokens[0] + "'");
    if (tokens.size() != count) {
      fail(std::string("'") + keyword + "' needs " + std::to_string(count - 1) + " value(s), found " +
           std::to_string(tokens.size() - 1));
    }
  }

  int readCount(const std::string& token, const char* what, int limit) {
    const auto v = parseInt32(token);
    if (!v || *v < 0 || *v > limit) fail(std::string("bad ") + what + " '" + token + "'");
    return *v;
  }

  double readNumber(const std::string& token) {
    const auto v = parseDouble(token);
    if (!v || !std::isfinite(*v)) fail("bad number '" + token + "'");
    return *v;
  }

  std::vector<double> readVector(const std::vector<std::string>& tokens, std::size_t from, int n,
                                 const char* keyword) {
    if (tokens.size() - from != static_cast<std::size_t>(n)) {
      fail(std::string("'") + keyword + "' needs " + std::to_string(n) + " value(s), found " +
           std::to_string(tokens.size() - from));
    }
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(n));
    for (std::size_t k = from; k < tokens.size(); ++k) v.push_back(readNumber(tokens[k]));
    return v;
  }

  std::vector<double> readLine(const char* keyword, int n) {
    auto tokens = next(keyword);
    if (tokens[0] != keyword) fail(std::string("expected '") + keyword + "', found '" + tokens[0] + "'");
    return readVector(tokens, 1, n, keyword);
  }

  CorpusRow readRow(const std::vector<std::string>& tokens, int n) {
    if (tokens.size() < 4) fail("'row' needs a kind, a right-hand side and coefficients");
    CorpusRow row;
    if (tokens[1] == "LE") {
      row.kind = CorpusRowKind::LE;
    } else if (tokens[1] == "EQ") {
      row.kind = CorpusRowKind::EQ;
    } else if (tokens[1] == "GE") {
      row.kind = CorpusRowKind::GE;
    } else {
      fail("unknown row kind '" + tokens[1] + "'");
    }
    row.rhs = readNumber(tokens[2]);
    if (tokens[3] == "dense") {
      row.coefficients = readVector(tokens, 4, n, "row");
      return row;
    }
    if (tokens[3] != "sparse") fail("expected 'dense' or 'sparse', found '" + tokens[3] + "'");
    if (tokens.size() < 5) fail("'sparse' needs a count");
    const int count = readCount(tokens[4], "entry count", n);
    if (tokens.size() - 5 != static_cast<std::size_t>(count)) {
      fail("'sparse' row has " + std::to_string(tokens.size() - 5) + " entries, expected " +
           std::to_string(count));
    }
    row.coefficients.assign(static_cast<std::size_t>(n), 0.0);
    int previous = 0;
    for (std::size_t k = 5; k < tokens.size(); ++k) {
      const std::string& entry = tokens[k];
      const std::size_t colon = entry.find(':');
      if (colon == std::string::npos) fail("bad sparse entry '" + entry + "'");
      const auto j = parseInt32(std::string_view(entry).substr(0, colon));
      if (!j || *j < 1 || *j > n) fail("bad column in sparse entry '" + entry + "'");
      if (*j <= previous) fail("sparse columns out of order at '" + entry + "'");
      previous = *j;
      row.coefficients[static_cast<std::size_t>(*j - 1)] = readNumber(entry.substr(colon + 1));
    }
    return row;
  }

  LpCorpusInstance readInstance() {
    LpCorpusInstance inst;
    auto tokens = next("an instance");
    expectKeyword(tokens, "instance", 2);
    inst.name = tokens[1];
    tokens = next("family");
    expectKeyword(tokens, "family", 2);
    inst.family = tokens[1];
    tokens = next("sense");
    expectKeyword(tokens, "sense", 2);
    if (tokens[1] == "min") {
      inst.minimize = true;
    } else if (tokens[1] == "max") {
      inst.minimize = false;
    } else {
      fail("unknown sense '" + tokens[1] + "'");
    }
    tokens = next("size");
    expectKeyword(tokens, "size", 3);
    inst.n = readCount(tokens[1], "column count", kCorpusMaxColumns);
    inst.m = readCount(tokens[2], "row count", kCorpusMaxRows);
    if (static_cast<std::int64_t>(inst.n) * static_cast<std::int64_t>(inst.m + 1) > kCorpusMaxCells) {
      fail("instance too large");
    }
    inst.objective = readLine("objective", inst.n);
    inst.lower = readLine("lower", inst.n);
    inst.upper = readLine("upper", inst.n);
    tokens = next("integer");
    if (tokens[0] != "integer") fail("expected 'integer', found '" + tokens[0] + "'");
    if (tokens.size() - 1 != static_cast<std::size_t>(inst.n)) {
      fail("'integer' needs " + std::to_string(inst.n) + " value(s), found " +
           std::to_string(tokens.size() - 1));
    }
    for (std::size_t k = 1; k < tokens.size(); ++k) {
      if (tokens[k] != "0" && tokens[k] != "1") fail("bad integer flag '" + tokens[k] + "'");
      inst.integer.push_back(tokens[k] == "1");
    }
    for (int i = 0; i < inst.m; ++i) {
      tokens = next("a row");
      if (tokens[0] != "row") fail("expected 'row', found '" + tokens[0] + "'");
      inst.rows.push_back(readRow(tokens, inst.n));
    }
    for (;;) {
      tokens = next("'end'");
      if (tokens[0] == "end") {
        if (tokens.size() != 1) fail("'end' takes no values");
        break;
      }
      if (tokens[0] == "reference") {
        inst.references.push_back(readReference(tokens, inst));
      } else if (tokens[0] == "point") {
        if (tokens.size() < 2) fail("'point' needs a solver");
        if (inst.references.empty() || inst.references.back().solver != tokens[1]) {
          fail("'point' of " + tokens[1] + " does not follow its reference");
        }
        CorpusReference& ref = inst.references.back();
        if (ref.status != CorpusStatus::Optimal) fail("'point' of a reference that is not optimal");
        if (!ref.point.empty()) fail("second 'point' of " + tokens[1]);
        ref.point = readVector(tokens, 2, inst.n, "point");
      } else {
        fail("expected 'reference', 'point' or 'end', found '" + tokens[0] + "'");
      }
    }
    return inst;
  }

  CorpusReference readReference(const std::vector<std::string>& tokens, const LpCorpusInstance& inst) {
    if (tokens.size() < 3) fail("'reference' needs a solver and a status");
    CorpusReference ref;
    ref.solver = tokens[1];
    if (inst.reference(ref.solver) != nullptr) fail("second reference of " + ref.solver);
    if (tokens[2] == "optimal") {
      ref.status = CorpusStatus::Optimal;
      if (tokens.size() != 4) fail("an optimal reference needs exactly one objective value");
      ref.objective = readNumber(tokens[3]);
    } else if (tokens[2] == "infeasible" || tokens[2] == "unbounded") {
      ref.status = tokens[2] == "infeasible" ? CorpusStatus::Infeasible : CorpusStatus::Unbounded;
      if (tokens.size() != 3) fail("no objective after status '" + tokens[2] + "'");
    } else {
      fail("unknown status '" + tokens[2] + "'");
    }
    return ref;
  }

  std::string origin_;
  std::vector<std::string> lines_;
  std::size_t index_ = 0;
  long long lineNo_ = 0;
};

}  // namespace corpus_detail

// Parses a corpus text; origin names it in error messages.
inline LpCorpus parseLpCorpus(std::string_view text, const std::string& origin) {
  return corpus_detail::Reader(text, origin).read();
}

// Loads a corpus file; a missing or unreadable file is a std::runtime_error too.
inline LpCorpus loadLpCorpus(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error(path + ": read error");
  return parseLpCorpus(text.str(), path);
}

// Loads a corpus of the test data directory's lp/ folder by its file name (the test and
// benchmark builds define VANTOREL_TEST_DATA_DIR).
inline LpCorpus loadLpDataCorpus(const std::string& fileName) {
  return loadLpCorpus(std::string(VANTOREL_TEST_DATA_DIR) + "/lp/" + fileName);
}

// The corpus of the test data directory's lp/ folder by its file name, read once per process
// and kept for every later call (the tests read it from one thread).
inline const LpCorpus& lpDataCorpus(const std::string& fileName) {
  static std::map<std::string, LpCorpus> corpora;
  auto found = corpora.find(fileName);
  if (found == corpora.end()) found = corpora.emplace(fileName, loadLpDataCorpus(fileName)).first;
  return found->second;
}

// Objective sum c_j x_j of a point, summed in column order.
inline double corpusObjectiveValue(const LpCorpusInstance& inst, const std::vector<double>& x) {
  double z = 0.0;
  for (std::size_t j = 0; j < inst.objective.size() && j < x.size(); ++j) z += inst.objective[j] * x[j];
  return z;
}

// Largest violation of a bound or a row by a point (0 when it satisfies all).
inline double corpusMaxViolation(const LpCorpusInstance& inst, const std::vector<double>& x) {
  if (x.size() != static_cast<std::size_t>(inst.n)) return INFINITY;
  double worst = 0.0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    worst = std::fmax(worst, inst.lower[j] - x[j]);
    worst = std::fmax(worst, x[j] - inst.upper[j]);
  }
  for (const CorpusRow& row : inst.rows) {
    double activity = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j) activity += row.coefficients[j] * x[j];
    const double excess = activity - row.rhs;
    switch (row.kind) {
      case CorpusRowKind::LE:
        worst = std::fmax(worst, excess);
        break;
      case CorpusRowKind::GE:
        worst = std::fmax(worst, -excess);
        break;
      case CorpusRowKind::EQ:
        worst = std::fmax(worst, std::fabs(excess));
        break;
    }
  }
  return worst;
}

// Largest distance of an integer column's value from the nearest integer.
inline double corpusMaxFractionality(const LpCorpusInstance& inst, const std::vector<double>& x) {
  double worst = 0.0;
  for (std::size_t j = 0; j < x.size() && j < inst.integer.size(); ++j) {
    if (inst.integer[j]) worst = std::fmax(worst, std::fabs(x[j] - std::nearbyint(x[j])));
  }
  return worst;
}

}  // namespace vantorel::test
