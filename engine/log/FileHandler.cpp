// Log files: truncate on open, flush after every write, never report failures.
#include "log/FileHandler.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace vantorel {

FileHandler::FileHandler(std::string fileName, std::int32_t mode)
    : m_AccessMode(mode), m_FileName(std::move(fileName)) {}

void FileHandler::open() {
  m_Writer.reset();
  if (m_AccessMode != kWrite || m_FileName.empty()) return;
  std::error_code ec;
  if (std::filesystem::is_directory(m_FileName, ec)) return;
  auto stream =
      std::make_unique<std::ofstream>(m_FileName, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!stream->is_open()) return;
  m_Writer = std::move(stream);
}

void FileHandler::write(std::string_view s) {
  if (!m_Writer) return;
  m_Writer->write(s.data(), static_cast<std::streamsize>(s.size()));
  m_Writer->flush();
  // A failed write is not reported; the next write tries again.
  m_Writer->clear();
}

void FileHandler::close() {
  if (!m_Writer) return;
  m_Writer->flush();
  m_Writer->close();
  m_Writer.reset();
}

}  // namespace vantorel
