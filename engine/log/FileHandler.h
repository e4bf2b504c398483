// One output text file of a log: created (or emptied) on open, every write appended and
// flushed at once, closed by its owner. A file that cannot be opened gives no message and no
// exception: every write to it is silently dropped.
//
// Threads: no lock of its own; each log serialises its own writes.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace vantorel {

class FileHandler {
 public:
  static constexpr std::int32_t kWrite = 1;

  FileHandler(std::string fileName, std::int32_t mode);

  // Opens the file for writing, truncating it; leaves the writer absent on failure.
  void open();
  // Appends the text unchanged and flushes; nothing when the writer is absent.
  void write(std::string_view s);
  // Flushes and closes; later writes and closes do nothing.
  void close();

  bool isOpen() const { return m_Writer != nullptr; }
  const std::string& fileName() const { return m_FileName; }

 private:
  std::int32_t m_AccessMode;
  std::string m_FileName;
  std::unique_ptr<std::ofstream> m_Writer;
};

}  // namespace vantorel
