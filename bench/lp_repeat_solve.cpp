// Solves the instances of one family of an LP corpus file of tests/data/lp/ a number of rounds,
// each with a fresh solver object or all with one kept solver, and prints the number of solves
// and the sum of their results. It times nothing itself: it is the small, repeatable driver to
// count the instructions of a solve with, e.g.
//   valgrind --tool=callgrind build/release/bench/lp_repeat_solve lp_corpus.txt box fresh 50
// Usage: lp_repeat_solve FILE FAMILY fresh|reused [rounds]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatCorpus_support.h"
#include "support/LpCorpus_support.h"

int main(int argc, char** argv) {
  if (argc < 4 || (std::string(argv[3]) != "fresh" && std::string(argv[3]) != "reused")) {
    std::fprintf(stderr, "usage: %s FILE FAMILY fresh|reused [rounds]\n", argv[0]);
    return 2;
  }
  try {
    const vantorel::test::LpCorpus corpus = vantorel::test::loadLpDataCorpus(argv[1]);
    std::vector<const vantorel::test::LpCorpusInstance*> family;
    for (const auto& in : corpus.instances)
      if (in.family == argv[2]) family.push_back(&in);
    if (family.empty()) {
      std::fprintf(stderr, "no instance of family %s in %s\n", argv[2], argv[1]);
      return 1;
    }
    const bool reuse = std::string(argv[3]) == "reused";
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 1;
    vantorel::NumberEngine engine(20261221);
    vantorel::Dorvat kept(engine);
    long solves = 0, resultSum = 0;
    for (int r = 0; r < rounds; ++r) {
      for (const auto* in : family) {
        std::unique_ptr<vantorel::Dorvat> fresh;
        if (!reuse) fresh = std::make_unique<vantorel::Dorvat>(engine);
        vantorel::Dorvat& d = reuse ? kept : *fresh;
        vantorel::test::loadCorpusInstance(d, *in);
        d.dorvatSolve("Linear Solver", 0, false);
        for (int j = 1; j <= in->n; ++j) (void)d.GetVariableValue(j);
        resultSum += d.m_Result;
        ++solves;
      }
    }
    std::printf("solves %ld result sum %ld\n", solves, resultSum);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
