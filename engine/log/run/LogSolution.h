// The text solution log of one model: after a version line and, at the first filed solution,
// a three-line header naming and describing the columns, one comma-separated line per
// solution the engine files as evaluated: its markers (rejected, on the pattern frontier,
// best), iteration, feasibility, objective values, requirement values, the left-hand sides of
// the linear constraints and its variable values (output and expression variables first,
// or-selectors left out). Every line is one write, flushed at once; names and values are
// written unescaped. Opening or writing never raises and never reports a failure.
//
// Threads: write holds the log's own mutex for the whole call, header included, so lines of
// concurrent evaluations never interleave and the header is written exactly once. While
// holding it, write takes the evaluated store's lock to read the best solution. Lock order:
// solution log, then evaluated store; callers of write must not hold the evaluated store's
// lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace vantorel {

class FileHandler;
class Solution;
class VantorelDefinition;

class LogSolution {
 public:
  // Opens (empties) the file and writes "#Version 10.1.0.0 "; reserves one objective column
  // plus one per member when the definition's objective is already a multi-objective. The
  // definition is not owned and must outlive the log.
  LogSolution(VantorelDefinition& definition, std::string path);
  // Closes the file.
  ~LogSolution();

  LogSolution(const LogSolution&) = delete;
  LogSolution& operator=(const LogSolution&) = delete;

  // Writes the header when it is still due, then the solution's line. The solution is read,
  // not changed in value (its feasibility test refreshes the requirement values of its text
  // constraints).
  void write(Solution& solution);
  // The three header lines, from the model as it is now; clears the pending flag. Called
  // only inside write, under the log's lock.
  void writeHeader();

  VantorelDefinition* vantorelDef;
  std::string filePath;
  std::unique_ptr<FileHandler> writer;
  std::int32_t numObjectives = 1;
  // The header lines are still to be written (guarded by the log's lock).
  bool headerPending = true;

 private:
  bool isSamplingMode() const;
  // The iteration-limit line and the label line; the kind line; the data line of a solution.
  std::string iterationAndLabelLines() const;
  std::string kindLine() const;
  std::string dataLine(Solution& solution) const;

  std::mutex mutex;
};

}  // namespace vantorel
