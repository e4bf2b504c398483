// Prints the bits of 100,000 evaluations of random expression texts, one line each, so that two
// builds of the engine can be compared byte for byte: every value must come out identical.
//
// The texts are generated deterministically (the dumpers' own SplitMix64 stream with a fixed seed) over the
// built-in functions, the operators + - * / ^ ** % and unary minus, number literals, pi, e and
// four variables; 10,000 texts are each compiled once and evaluated on ten solutions whose
// values include NaN, both infinities, both zeros, the extreme and subnormal doubles and
// ordinary numbers. Before them, every built-in function is called on the variables alone
// (each of its arguments one of x, y, z, w in turn) and every operator is applied to two
// variables, on ten solutions of edge values only, NaNs of both signs among them, so that the
// NaN each operation passes on is compared too. Functions receive edge arguments through those values and
// through literal arguments such as 0, -1 and 1e308. A line is "<text> <solution> <bits of the value>", or
// the compiler's reason, or the code and message of an engine error.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SplitMix64Stream.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelException.h"
#include "model/EquationSolver.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace {

using vantorel::EquationSolver;

using bitcheck::SplitMix64;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr std::array<double, 17> kEdgeValues = {kNaN,   -kNaN,  kInf,     -kInf, 0.0,   -0.0,
                                                1.0,    -1.0,   0.5,      2.0,   1e308, -1e308,
                                                5e-324, 1e-300, 0.999999, 1e-7,  710.0};

constexpr std::array<const char*, 14> kLiterals = {
    "0", "1", "2", "0.5", "3.25", "1e308", "1e-7", "100", "0.001", "1e-320", "710", "0.999999", "7", "12.5"};

constexpr std::array<const char*, 4> kVariables = {"x", "y", "z", "w"};

std::string numberText(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

class TextGenerator {
 public:
  explicit TextGenerator(std::uint64_t seed) : random_(seed) {}

  std::string expression(int depth) {
    if (depth <= 0) return leaf();
    switch (random_.below(10)) {
      case 0:
      case 1:
        return leaf();
      case 2:
      case 3:
      case 4: {
        static constexpr std::array<const char*, 7> ops = {" + ", " - ", "*", "/", "^", "**", " - "};
        return expression(depth - 1) + ops[random_.below(ops.size())] + expression(depth - 1);
      }
      case 5:
        return "-" + expression(depth - 1);
      case 6:
        return "(" + expression(depth - 1) + ")" + (random_.below(4) == 0 ? "%" : "");
      default:
        return call(depth - 1);
    }
  }

 private:
  std::string leaf() {
    switch (random_.below(6)) {
      case 0:
      case 1:
        return kVariables[random_.below(kVariables.size())];
      case 2:
        return kLiterals[random_.below(kLiterals.size())];
      case 3:
        return numberText(static_cast<double>(random_.below(2000)) / 64.0);
      case 4:
        return random_.below(2) == 0 ? "pi" : "e";
      default:
        return kVariables[random_.below(kVariables.size())];
    }
  }

  std::string arguments(int count, int depth) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ", ";
      text += expression(depth);
    }
    return text;
  }

  std::string array(int depth) {
    return "array(" + arguments(1 + static_cast<int>(random_.below(3)), depth) + ")";
  }

  std::string call(int depth) {
    const auto& table = EquationSolver::functionTable();
    const auto& row = table[random_.below(table.size())];
    if (row.m_numParameters >= 0)
      return row.m_functionName + "(" + arguments(row.m_numParameters, depth) + ")";
    if (row.m_functionName == "sumproduct") {
      const int length = 1 + static_cast<int>(random_.below(3));
      std::string text = "sumproduct(";
      const int arrays = 1 + static_cast<int>(random_.below(3));
      for (int i = 0; i < arrays; ++i) {
        if (i > 0) text += ", ";
        text += "array(" + arguments(length, depth) + ")";
      }
      return text + ")";
    }
    if (row.m_functionName == "array") return "sum(" + array(depth) + ", " + expression(depth) + ")";
    // sum and average: plain arguments with an array among them now and then.
    std::string text = row.m_functionName + "(";
    const int count = 1 + static_cast<int>(random_.below(4));
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ", ";
      text += random_.below(4) == 0 ? array(depth) : expression(depth);
    }
    return text + ")";
  }

  SplitMix64 random_;
};

std::string hexBits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(bits));
  return buffer;
}

}  // namespace

// Each function on variables only, and each operator between two variables.
std::vector<std::string> fixedTexts() {
  std::vector<std::string> texts;
  for (const auto& row : EquationSolver::functionTable()) {
    const int count = row.m_numParameters >= 0 ? row.m_numParameters : 3;
    for (int shift = 0; shift < 4; ++shift) {
      std::string args;
      for (int i = 0; i < count; ++i) {
        if (i > 0) args += ", ";
        args += kVariables[static_cast<std::size_t>(i + shift) % kVariables.size()];
      }
      if (row.m_functionName == "array") {
        texts.push_back("sum(array(" + args + "), w)");
      } else if (row.m_functionName == "sumproduct") {
        texts.push_back("sumproduct(array(x, " + std::string(kVariables[shift]) + "), array(z, w))");
      } else {
        texts.push_back(row.m_functionName + "(" + args + ")");
      }
    }
  }
  for (const char* op : {"+", "-", "*", "/", "^", "**"}) {
    for (const char* a : kVariables) {
      for (const char* b : kVariables) texts.push_back(std::string(a) + op + b);
    }
  }
  texts.push_back("-x");
  texts.push_back("x%");
  return texts;
}

void evaluateAll(const std::string& label, const std::string& text, vantorel::VantorelDefinition& definition,
                 const std::vector<std::unique_ptr<vantorel::Solution>>& solutions) {
  EquationSolver solver(&definition);
  std::printf("%s %s\n", label.c_str(), text.c_str());
  try {
    if (!solver.evaluateEquation(text)) {
      std::printf("%s compile reason %d\n", label.c_str(), solver.m_errReason);
      return;
    }
  } catch (const vantorel::CVantorelException& e) {
    std::printf("%s compile error %s\n", label.c_str(), e.what());
    return;
  }
  for (std::size_t s = 0; s < solutions.size(); ++s) {
    try {
      std::printf("%s %zu %s\n", label.c_str(), s, hexBits(solver.EquationSolve(solutions[s].get())).c_str());
    } catch (const std::exception& e) {
      std::printf("%s %zu error %s\n", label.c_str(), s, e.what());
    }
  }
}

int main(int /*argc*/, char** /*argv*/) {
  constexpr int kTexts = 10000;
  constexpr int kSolutions = 10;
  vantorel::VantorelDefinition definition;
  for (const char* name : kVariables) {
    auto variable = std::make_shared<vantorel::CVantorelContinuousVariable>(name, -10.0, 10.0);
    variable->id = static_cast<std::int32_t>(definition.allVariables.size());
    definition.allVariables.push_back(variable);
  }
  SplitMix64 values(0x5EED0F5A1E5ULL);
  // Edge values only, for the fixed texts.
  std::vector<std::unique_ptr<vantorel::Solution>> edges;
  for (int s = 0; s < kSolutions; ++s) {
    edges.push_back(std::make_unique<vantorel::Solution>(definition));
    for (std::size_t v = 0; v < kVariables.size(); ++v) {
      edges.back()->varValues[v] = kEdgeValues[values.below(kEdgeValues.size())];
    }
  }
  const std::vector<std::string> fixed = fixedTexts();
  for (std::size_t t = 0; t < fixed.size(); ++t)
    evaluateAll("f" + std::to_string(t), fixed[t], definition, edges);

  std::vector<std::unique_ptr<vantorel::Solution>> solutions;
  for (int s = 0; s < kSolutions; ++s) {
    solutions.push_back(std::make_unique<vantorel::Solution>(definition));
    for (std::size_t v = 0; v < kVariables.size(); ++v) {
      // Half of the values are edge values, the others ordinary numbers of both signs.
      solutions.back()->varValues[v] =
          values.below(2) == 0 ? kEdgeValues[values.below(kEdgeValues.size())] : (values.unit() - 0.5) * 20.0;
    }
  }
  TextGenerator generator(0xE9A710ULL);
  for (int t = 0; t < kTexts; ++t)
    evaluateAll(std::to_string(t), generator.expression(1 + t % 4), definition, solutions);
  return 0;
}
