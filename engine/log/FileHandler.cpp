// Log files: opened without blocking and close-on-exec, only regular files and character
// devices accepted, truncated after that check, every write handed to the system at once,
// failures never reported.
#include "log/FileHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vantorel {

FileHandler::FileHandler(std::string fileName, std::int32_t mode)
    : m_AccessMode(mode), m_FileName(std::move(fileName)) {}

FileHandler::~FileHandler() {
  close();
}

void FileHandler::open() {
  close();
  if (m_AccessMode != kWrite || m_FileName.empty()) return;
  // No O_TRUNC here: the kind of file is checked first, and only a regular file is emptied.
  const int fd = ::open(m_FileName.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return;
  struct stat info {};
  const bool accepted = ::fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISCHR(info.st_mode)) &&
                        (!S_ISREG(info.st_mode) || ::ftruncate(fd, 0) == 0);
  // Writes block as usual from here on; only the opening had to be free of waiting.
  const int flags = accepted ? ::fcntl(fd, F_GETFL) : -1;
  if (!accepted || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return;
  }
  m_Writer = fd;
}

void FileHandler::write(std::string_view s) {
  if (m_Writer < 0) return;
  // The whole text goes to the system before the call returns; a failed write is not
  // reported, and the next write tries again.
  while (!s.empty()) {
    const ssize_t n = ::write(m_Writer, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

void FileHandler::close() {
  if (m_Writer < 0) return;
  ::close(m_Writer);
  m_Writer = -1;
}

}  // namespace vantorel
