// One output text file of a log: created (or emptied) on open, every write appended and
// flushed at once, closed by its owner or when the handler is destroyed. A file that cannot be
// opened gives no message and no exception: every write to it is silently dropped.
//
// Only a regular file (emptied once it is known to be one) or a character device such as
// /dev/null is accepted. The path comes from the model text, so the file is opened without
// blocking (a FIFO without a reader would otherwise hold the caller) and with close-on-exec;
// a FIFO, a directory or any other kind of file counts as a file that cannot be opened.
//
// Threads: no lock of its own; each log serialises its own writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel {

class FileHandler {
 public:
  static constexpr std::int32_t kWrite = 1;

  FileHandler(std::string fileName, std::int32_t mode);
  ~FileHandler();

  FileHandler(const FileHandler&) = delete;
  FileHandler& operator=(const FileHandler&) = delete;

  // Opens the file for writing, truncating a regular file; leaves the writer absent on
  // failure and for a file of a kind that is not accepted.
  void open();
  // Appends the text unchanged and flushes; nothing when the writer is absent.
  void write(std::string_view s);
  // Flushes and closes; later writes and closes do nothing.
  void close();

  bool isOpen() const { return m_Writer >= 0; }
  const std::string& fileName() const { return m_FileName; }

 private:
  std::int32_t m_AccessMode;
  std::string m_FileName;
  // The open file's descriptor, or -1 when there is none.
  int m_Writer = -1;
};

}  // namespace vantorel
