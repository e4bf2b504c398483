// Checks every `#include "..."` of engine/ and api/ against the engine's level table: a file
// includes only its own level and the levels below, plus the leaf headers that every level may
// use; api/ includes no engine header at all. Each include that breaks the table is printed
// as "file:line: ..." and the program exits with 1 when there is one.
//
// Usage: check_layering <source folder> [<file>:<header> ...]
// The pairs after the folder are known faults that are tolerated for now (a file relative to
// the source folder and the header as it is written). An include is resolved against the
// including file's folder first and then against engine/; one that names no engine file and
// no engine folder (a generated header) is left alone.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Headers that depend on the standard library and platform/ only, so that every level may
// include them; a leaf's own source file belongs to the leaf.
const std::vector<std::string> kLeafHeaders = {
    "model/CVantorelException.h",   "search/NumberEngine.h",    "search/AtomicSequence.h",
    "search/OrderedNumberEngine.h", "search/VantorelVersion.h", "search/Lcg48Engine.h",
};

constexpr int kLeaf = 0;
constexpr int kMapping = 5;
constexpr int kMetamodel = 6;

struct Level {
  int number = -1;  // -1: not in the table
  std::string name;
};

std::string stemOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

// Level of a path relative to engine/ ("folder/File.h").
Level levelOf(const std::string& path) {
  const std::string stem = stemOf(path);
  for (const std::string& leaf : kLeafHeaders) {
    if (stem == stemOf(leaf)) return {kLeaf, "leaf"};
  }
  if (path.rfind("log/run/", 0) == 0) return {4, "core"};
  const std::size_t slash = path.find('/');
  if (slash == std::string::npos) return {-1, "top of engine/, outside the level table"};
  const std::string folder = path.substr(0, slash);
  static const std::vector<std::pair<std::string, int>> table = {
      {"platform", 1}, {"numeric", 2}, {"log", 2},       {"lp", 3},         {"model", 4},   {"solution", 4},
      {"search", 4},   {"mapping", 5}, {"metamodel", 6}, {"generators", 7}, {"command", 8},
  };
  for (const auto& [name, number] : table) {
    if (name == folder) return {number, number == 4 ? "core" : name};
  }
  return {-1, "folder " + folder + "/ outside the level table"};
}

bool mayInclude(int from, int to) {
  if (to == kLeaf) return from != kLeaf;  // a leaf uses the standard library and platform/ only
  if (from == kLeaf) return to == 1;
  if (from == kMetamodel && to == kMapping) return false;  // side by side above the core
  return to <= from;
}

bool isSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".c" || ext == ".inc";
}

std::vector<std::string> sourcesBelow(const fs::path& root, const fs::path& dir) {
  std::vector<std::string> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file() && isSource(entry.path())) {
      files.push_back(entry.path().lexically_relative(root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The quoted includes of a file with their line numbers.
std::vector<std::pair<int, std::string>> quotedIncludes(const fs::path& file) {
  std::vector<std::pair<int, std::string>> result;
  std::ifstream in(file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::size_t k = line.find_first_not_of(" \t");
    if (k == std::string::npos || line[k] != '#') continue;
    k = line.find_first_not_of(" \t", k + 1);
    if (k == std::string::npos || line.compare(k, 7, "include") != 0) continue;
    k = line.find_first_not_of(" \t", k + 7);
    if (k == std::string::npos || line[k] != '"') continue;
    const std::size_t end = line.find('"', k + 1);
    if (end == std::string::npos) continue;
    result.emplace_back(number, line.substr(k + 1, end - k - 1));
  }
  return result;
}

// The include as a path relative to engine/, or nothing when it names no engine file or folder.
std::optional<std::string> resolveEngine(const fs::path& root, const fs::path& fileDir,
                                         const std::string& header) {
  const fs::path engine = fs::weakly_canonical(root / "engine");
  const fs::path local = fileDir / header;
  if (fs::is_regular_file(local)) {
    const fs::path rel = fs::weakly_canonical(local).lexically_relative(engine);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return rel.generic_string();
  }
  if (fs::is_regular_file(engine / header)) return fs::path(header).lexically_normal().generic_string();
  // A header that does not exist (yet) but names an engine folder is judged by its folder.
  if (levelOf(header).number >= 0) return header;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: check_layering <source folder> [<file>:<header> ...]\n";
    return 2;
  }
  const fs::path root = argv[1];
  if (!fs::is_directory(root / "engine")) {
    std::cerr << root.string() << ": no engine/ folder\n";
    return 2;
  }
  std::set<std::string> tolerated(argv + 2, argv + argc);
  std::vector<std::string> faults;
  int checked = 0;

  for (const std::string& file : sourcesBelow(root, root / "engine")) {
    const std::string rel = file.substr(std::string("engine/").size());
    const Level from = levelOf(rel);
    for (const auto& [line, header] : quotedIncludes(root / file)) {
      ++checked;
      const std::string where = file + ":" + std::to_string(line) + ": ";
      if (from.number < 0) {
        faults.push_back(where + "the file is in the " + from.name);
        continue;
      }
      const auto target = resolveEngine(root, (root / file).parent_path(), header);
      if (!target) continue;
      if (stemOf(*target) == stemOf(rel)) continue;  // a file's own header
      const Level to = levelOf(*target);
      if (to.number < 0) {
        faults.push_back(where + "includes \"" + header + "\" of the " + to.name);
      } else if (!mayInclude(from.number, to.number)) {
        if (tolerated.count(file + ":" + header) != 0) {
          std::cout << where << "tolerated for now: includes \"" << header << "\"\n";
          continue;
        }
        faults.push_back(where + "includes \"" + header + "\" (level " + std::to_string(to.number) + ", " +
                         to.name + ") from level " + std::to_string(from.number) + " (" + from.name + ")");
      }
    }
  }
  for (const std::string& file : sourcesBelow(root, root / "api")) {
    for (const auto& [line, header] : quotedIncludes(root / file)) {
      ++checked;
      if (resolveEngine(root, (root / file).parent_path(), header)) {
        faults.push_back(file + ":" + std::to_string(line) + ": includes the engine header \"" + header +
                         "\"; api/ includes no engine header");
      }
    }
  }

  for (const std::string& fault : faults) std::cout << fault << "\n";
  if (!faults.empty()) {
    std::cout << faults.size() << " include(s) break the level table (" << checked << " includes checked)\n";
    return 1;
  }
  std::cout << "layering clean: " << checked << " includes checked\n";
  return 0;
}
