// The tightened bounds against reference bounds: for every model of the fixture the bounds the
// tightening writes equal each variable's smallest and largest value over the constraints, as
// an independent LP/MIP solver computed them (tests/data/mapping/README.md).
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "MappingModel.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"

namespace vantorel {
namespace {

using test::MappingModel;

// Absolute tolerance for both bounds. The tightened values come out of floating-point LP solves
// and the references out of another solver, so equality to the last bit cannot be asked for.
constexpr double kReferenceTolerance = 1e-6;

// The first five fields describe the variable as the model is built; smallest and largest are the
// expected result. Those two come from a separate bound line, so they stay 0 until that line is
// read.
struct ReferenceVariable {
  std::string name;
  bool discrete = false;
  double lower = 0.0, upper = 0.0, step = 0.0;
  double smallest = 0.0, largest = 0.0;
};

struct ReferenceRow {
  // Uses the numbering of test::linearConstraint: 0 for <=, 1 for =, 2 for >=.
  std::int32_t type = 0;
  double rhs = 0.0;
  // Each pair is the zero-based position of a variable in the model's var lines and its
  // coefficient.
  std::vector<std::pair<std::size_t, double>> terms;
};

struct ReferenceModel {
  std::string name;
  std::vector<ReferenceVariable> variables;
  std::vector<ReferenceRow> rows;
};

// Accepts the text only if the whole of it is a number: "1.5x" parses as 1.5 but leaves end short
// of the text's end, which fails the expectation. A failure does not throw; the caller goes on
// with what was parsed, or with 0.
double number(const std::string& text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "not a number: " << text;
  return value;
}

// Reads one record per line and dispatches on its first word. Var, row and bound lines attach to
// the latest model, so a model line must come before them. A missing file yields an empty list,
// which the caller's size check also reports.
std::vector<ReferenceModel> readFixture() {
  std::ifstream in(std::string(VANTOREL_TEST_DATA_DIR) + "/mapping/bound_tightening.txt");
  EXPECT_TRUE(in.good()) << "fixture missing";
  std::vector<ReferenceModel> models;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string tag;
    // The extraction is tested first, so tag[0] is read only when there is a word; blank lines and
    // lines starting with # are skipped.
    if (!(words >> tag) || tag[0] == '#') continue;
    if (tag == "model") {
      models.emplace_back();
      words >> models.back().name;
    } else if (tag == "var") {
      ReferenceVariable v;
      std::string kind, lower, upper, step;
      words >> v.name >> kind >> lower >> upper >> step;
      v.discrete = kind == "d";
      v.lower = number(lower);
      v.upper = number(upper);
      v.step = number(step);
      models.back().variables.push_back(v);
    } else if (tag == "row") {
      ReferenceRow r;
      std::string rhs;
      std::size_t count = 0;
      words >> r.type >> rhs >> count;
      r.rhs = number(rhs);
      // The row line states its number of terms, and that many pairs of variable position and
      // coefficient follow.
      for (std::size_t k = 0; k < count; ++k) {
        std::size_t j = 0;
        std::string coefficient;
        words >> j >> coefficient;
        r.terms.emplace_back(j, number(coefficient));
      }
      models.back().rows.push_back(r);
    } else if (tag == "bound") {
      std::size_t j = 0;
      std::string smallest, largest;
      words >> j >> smallest >> largest;
      // at() throws for a position without a variable, so a bound line must follow the var line it
      // refers to.
      models.back().variables.at(j).smallest = number(smallest);
      models.back().variables.at(j).largest = number(largest);
    }
  }
  return models;
}

TEST(BoundTighteningReference, BoundsEqualTheReferenceMinimaAndMaxima) {
  const std::vector<ReferenceModel> models = readFixture();
  // Twelve models of each kind: continuous, discrete and mixed.
  ASSERT_EQ(models.size(), 36u);
  for (const ReferenceModel& model : models) {
    MappingModel m;
    std::vector<std::shared_ptr<CVantorelVariable>> variables;
    for (const ReferenceVariable& v : model.variables) {
      if (v.discrete)
        variables.push_back(
            m.add(std::make_shared<CVantorelDiscreteVariable>(v.name, v.lower, v.upper, v.step)));
      else
        variables.push_back(m.add(std::make_shared<CVantorelContinuousVariable>(v.name, v.lower, v.upper)));
    }
    for (const ReferenceRow& r : model.rows) {
      auto c = test::linearConstraint(r.type, {}, r.rhs);
      for (const auto& [j, coefficient] : r.terms) c->AddVariable(variables.at(j), coefficient);
      m.definition.addConstraint(c);
    }
    // The LP columns and rows are numbered here, so the variables and constraints must all be in
    // place before this call.
    m.prepare();
    ASSERT_NO_THROW(m.definition.checkFeasibilityAndTightenBounds(true)) << model.name;
    for (std::size_t j = 0; j < model.variables.size(); ++j) {
      EXPECT_NEAR(variables[j]->lowerBound, model.variables[j].smallest, kReferenceTolerance)
          << model.name << " " << model.variables[j].name;
      EXPECT_NEAR(variables[j]->upperBound, model.variables[j].largest, kReferenceTolerance)
          << model.name << " " << model.variables[j].name;
    }
  }
}

}  // namespace
}  // namespace vantorel
