// Prints the keywords the engine's model-definition reader knows, one per line, so that the
// interface library's tests compare them with the keywords its definition calls write.
#include <iostream>

#include "command/Vantorel.h"

int main() {
  for (const std::string_view keyword : vantorel::Vantorel::definitionKeywords())
    std::cout << keyword << '\n';
  return 0;
}
