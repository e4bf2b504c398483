// Whole caller-driven runs through the exported text functions: seeded models (10 continuous
// variables bounds-only and with 10 linear constraints, a mixed continuous and integer model
// with constraints, and text models of the command tests whose objective is an expression)
// run for 2,000 create/submit rounds, and two runs that keep three candidates out at once,
// hand them back in reverse order and reject some. Every candidate reply is printed as the engine wrote it,
// with its values again as bit patterns, then every submission's reply, the termination code
// and the best solutions at the end. Two builds that print the same text handed out the same
// candidates in the same order, with the same values bit for bit and the same end.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command/EngineExports.h"

namespace {

constexpr int kRounds = 2000;

std::string take(char* reply) {
  std::string text = reply ? std::string(reply) : std::string("<null>");
  free_java_string(nullptr, reply);
  return text;
}

std::uint64_t bits(double value) {
  std::uint64_t out;
  std::memcpy(&out, &value, sizeof out);
  return out;
}

// The "name value" lines of a candidate reply, after its two header lines.
struct Value {
  std::string name;
  double value;
};
std::vector<Value> valuesOf(const std::string& reply) {
  std::vector<Value> values;
  std::size_t at = 0;
  for (int line = 0; at != std::string::npos; ++line) {
    const std::size_t end = reply.find('\n', at);
    const std::string text = reply.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? end : end + 1;
    if (line < 2) continue;
    const std::size_t space = text.find(' ');
    if (space == std::string::npos) continue;
    values.push_back({text.substr(0, space), std::strtod(text.c_str() + space + 1, nullptr)});
  }
  return values;
}

// How the client evaluates a candidate: the text it submits after the header line.
using Evaluator = std::string (*)(const std::vector<Value>&);

std::string hexLine(const char* name, double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s %.17g", name, value);
  return buffer;
}

// f = sum of (v - 1)^2 over every variable.
std::string sphere(const std::vector<Value>& values) {
  double sum = 0.0;
  for (const Value& v : values) sum += (v.value - 1.0) * (v.value - 1.0);
  return "\n" + hexLine("f", sum);
}

// f = sum of (v - 1)^2 + 0.1 * (index) * v, and g = the first value times the last.
std::string mixed(const std::vector<Value>& values) {
  double f = 0.0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    f += (values[k].value - 1.0) * (values[k].value - 1.0) + 0.1 * static_cast<double>(k) * values[k].value;
  }
  const double g = values.empty() ? 0.0 : values.front().value * values.back().value;
  return "\n" + hexLine("f", f) + "\n" + hexLine("g", g);
}

// The objective is an expression of the variables: the header alone is submitted.
std::string nothing(const std::vector<Value>&) {
  return std::string();
}

std::string tenVariables(double lower, double upper) {
  std::string text;
  for (int k = 0; k < 10; ++k) {
    text +=
        "continuous x" + std::to_string(k) + " " + std::to_string(lower) + " " + std::to_string(upper) + "\n";
  }
  return text;
}

std::string ringConstraints() {
  std::string text;
  for (int k = 0; k < 10; ++k) {
    text += "constraint c" + std::to_string(k) + " x" + std::to_string(k) + " + x" +
            std::to_string((k + 1) % 10) + " <= 1\n";
  }
  return text;
}

void run(const std::string& label, const std::string& text, Evaluator evaluate) {
  std::printf("== %s\n", label.c_str());
  const std::string id = take(create_model(nullptr, text.c_str()));
  std::printf("model %s\n", id.empty() || id.find("ERROR") == std::string::npos ? "ok" : id.c_str());
  if (id.find("ERROR") != std::string::npos) return;
  for (int k = 0; k < kRounds; ++k) {
    const std::string candidate = take(create_solution(nullptr, id.c_str()));
    // The model id depends on what ran before in the process; print the reply without it.
    const std::size_t firstSpace = candidate.find(' ');
    std::printf("%d < %s\n", k,
                firstSpace == std::string::npos ? candidate.c_str() : candidate.c_str() + firstSpace);
    if (candidate.find("ERROR") != std::string::npos) break;
    const std::vector<Value> values = valuesOf(candidate);
    for (const Value& v : values) std::printf("  %s %016" PRIx64 "\n", v.name.c_str(), bits(v.value));
    const std::size_t headerEnd = candidate.find('\n');
    const std::string header = candidate.substr(0, headerEnd);
    const std::string submitted = header + evaluate(values);
    const std::string reply = take(submit_solution(nullptr, submitted.c_str()));
    std::printf("%d > %s\n", k, reply.c_str());
  }
  std::printf("termination %s\n", take(get_termination_reason(nullptr, id.c_str())).c_str());
  const std::string best = take(get_best_solutions(nullptr, id.c_str()));
  std::printf("best\n%s\n", best.c_str());
  take(delete_model(nullptr, id.c_str()));
}

// Three candidates out at once, handed back in reverse order, every seventh rejected: the
// evaluation manager's slots hold several solutions and free them out of order.
void runSeveralOut(const std::string& label, const std::string& text) {
  std::printf("== %s\n", label.c_str());
  const std::string id = take(create_model(nullptr, text.c_str()));
  if (id.find("ERROR") != std::string::npos) {
    std::printf("model %s\n", id.c_str());
    return;
  }
  int handedOut = 0;
  bool ended = false;
  while (handedOut < kRounds && !ended) {
    std::vector<std::string> out;
    for (int k = 0; k < 3; ++k) {
      const std::string candidate = take(create_solution(nullptr, id.c_str()));
      const std::size_t firstSpace = candidate.find(' ');
      std::printf("%d < %s\n", handedOut,
                  firstSpace == std::string::npos ? candidate.c_str() : candidate.c_str() + firstSpace);
      ++handedOut;
      if (candidate.find("ERROR") != std::string::npos) {
        ended = true;
        break;
      }
      for (const Value& v : valuesOf(candidate))
        std::printf("  %s %016" PRIx64 "\n", v.name.c_str(), bits(v.value));
      out.push_back(candidate);
    }
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      const std::string header = it->substr(0, it->find('\n'));
      const int index = std::atoi(header.c_str() + header.find(' ') + 1);
      const std::string reply =
          index % 7 == 3 ? take(reject_solution(nullptr, header.c_str()))
                         : take(submit_solution(nullptr, (header + sphere(valuesOf(*it))).c_str()));
      std::printf("%d %s > %s\n", index, index % 7 == 3 ? "rejected" : "submitted", reply.c_str());
    }
  }
  std::printf("termination %s\n", take(get_termination_reason(nullptr, id.c_str())).c_str());
  std::printf("best\n%s\n", take(get_best_solutions(nullptr, id.c_str())).c_str());
  take(delete_model(nullptr, id.c_str()));
}

}  // namespace

int main(int, char**) {
  const std::string bounds = tenVariables(-5.0, 5.0) + "output f\nobjective cost min f\n";
  run("bounds only, seed 7", bounds + "randomseed 7\n", sphere);
  run("bounds only, seed 11", bounds + "randomseed 11\n", sphere);
  run("ten linear constraints, seed 7",
      tenVariables(-5.0, 5.0) + "output f\n" + ringConstraints() + "objective cost min f\nrandomseed 7\n",
      sphere);
  run("mixed integer, seed 5",
      "continuous x0 -5 5\ncontinuous x1 -5 5\ncontinuous x2 -5 5\ninteger n0 0 20\ninteger n1 -3 9\n"
      "integer n2 0 4\noutput f\noutput g\nconstraint c1 x0 + n0 <= 12\nconstraint c2 g <= 4\n"
      "objective cost min f\nrandomseed 5\n",
      mixed);
  run("text quadratic, seed 7",
      "continuous x 0 10\ncontinuous y 0 10\nobjective cost min (x-3)^2 + (y-4)^2\nrandomseed 7\n", nothing);
  run("text three variables, seed 3",
      "continuous x -5 5\ncontinuous y -5 5\ncontinuous z -5 5\nobjective o min x^2 + 2*y^2 + 3*z^2\n"
      "randomseed 3\n",
      nothing);
  run("text integer, seed 4",
      "continuous x 0 1\ninteger n 0 20\nobjective o max x * n - n^2 / 10\nrandomseed 4\n", nothing);
  run("text worked example, seed 7",
      "continuous x 0 10\ncontinuous y 0 10\noutput f\nconstraint c1 x + y <= 12\nobjective cost MIN f\n"
      "randomseed 7\n",
      sphere);
  runSeveralOut("three out, reversed, rejections, seed 9", bounds + "randomseed 9\n");
  runSeveralOut(
      "three out with constraints, seed 13",
      tenVariables(-5.0, 5.0) + "output f\n" + ringConstraints() + "objective cost min f\nrandomseed 13\n");
  return 0;
}
