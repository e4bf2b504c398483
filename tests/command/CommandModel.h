// The models the command tests drive: engine models built through the facade (x and y in
// [0, 10], an output f and the objective cost = f), started, and fed by a scripted factory,
// registered in the process registry when a test speaks through the exports.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Driver_support.h"
#include "command/EngineExports.h"
#include "command/Vantorel.h"
#include "command/VantorelModel.h"
#include "search/VantorelDefinition.h"

namespace vantorel::test {

// x, y in [0, 10], the output f and the minimised objective cost = f; not yet started.
inline std::shared_ptr<VantorelModel> makeFacadeModel() {
  auto model = std::make_shared<VantorelModel>();
  model->AddContinuousVariable("x", 0.0, 10.0);
  model->AddContinuousVariable("y", 0.0, 10.0);
  model->AddOutputVariable("f");
  model->AddObjective("cost", "min", "f");
  return model;
}

// A started model whose candidates come from a scripted factory: the points (k mod 11,
// (3k) mod 11) for k = 0, 1, 2, ...
struct ScriptedModel {
  explicit ScriptedModel(std::shared_ptr<VantorelModel> m = makeFacadeModel()) : model(std::move(m)) {
    started = model->Initialize();
    if (!started) return;
    factory = std::make_shared<ScriptedFactory>(model->definition());
    factory->source = [this]() -> std::optional<std::vector<double>> {
      const std::int32_t k = next++;
      return std::vector<double>{static_cast<double>(k % 11), static_cast<double>((3 * k) % 11)};
    };
    model->definition().solutionFactory = factory;
  }

  std::shared_ptr<VantorelModel> model;
  std::shared_ptr<ScriptedFactory> factory;
  bool started = false;
  std::int32_t next = 0;
};

// A reply of an export as text, released at once.
inline std::string takeReply(char* reply) {
  std::string text = reply ? std::string(reply) : std::string("<null>");
  free_java_string(nullptr, reply);
  return text;
}

}  // namespace vantorel::test
