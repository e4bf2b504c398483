// Log files, XML element lines, the two-decimal field and the list separator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "log/FileHandler.h"
#include "log/Format.h"
#include "log/Localization.h"
#include "log/LogFiles.h"
#include "log/XmlWriter.h"

namespace vantorel {
namespace {

using test::readAll;
using FileHandlerTest = test::LogFileTest;

// Drives FileHandler through open, write and close on real paths, and checks the small text
// helpers for XML, numbers and list separators by their exact output. A handler opens nothing
// until open is called, reports failure only through isOpen, and then ignores writes and closes
// without throwing. The tests judge it from outside: by the bytes on disk, by the kind of file
// left at the path and by the number of descriptors the process holds.
TEST_F(FileHandlerTest, TruncatesAnExistingFileAndFlushesEveryWrite) {
  const auto path = dir / "setup.xml";
  { std::ofstream(path) << "old content that must go\n"; }
  FileHandler log(path.string(), FileHandler::kWrite);
  log.open();
  ASSERT_TRUE(log.isOpen());
  // Opening alone empties the file, before anything is written.
  EXPECT_EQ(readAll(path), "");
  log.write("<VantorelSetup>\n");
  EXPECT_EQ(readAll(path), "<VantorelSetup>\n");  // on disk before close
  log.write("second\n");
  EXPECT_EQ(readAll(path), "<VantorelSetup>\nsecond\n");
  log.close();
  // Writing to a closed handler and closing it again both do nothing, so the file keeps its two
  // lines.
  log.write("after close\n");
  log.close();
  EXPECT_EQ(readAll(path), "<VantorelSetup>\nsecond\n");
}

TEST_F(FileHandlerTest, AnUnopenableFileIsSilentlyIgnored) {
  for (const std::string& bad : {(dir / "missing" / "log.txt").string(), dir.string(), std::string()}) {
    FileHandler log(bad, FileHandler::kWrite);
    EXPECT_NO_THROW(log.open());
    EXPECT_FALSE(log.isOpen());
    EXPECT_NO_THROW(log.write("ignored\n"));
    EXPECT_NO_THROW(log.close());
  }
  // Opening does not create missing parent directories.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A FIFO would block the opening until a reader appears; it is refused at once, as is every
// file that is neither a regular file nor a character device.
TEST_F(FileHandlerTest, AFifoIsRefusedWithoutBlocking) {
  const auto fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::size_t before = test::openDescriptorCount();
  FileHandler log(fifo.string(), FileHandler::kWrite);
  log.open();
  EXPECT_FALSE(log.isOpen());
  log.write("ignored\n");
  // The handler is still in scope here, so a descriptor opened just to inspect the file must
  // already be closed again.
  EXPECT_EQ(test::openDescriptorCount(), before);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Without a reader, a non-blocking open for writing fails by itself. With one it would succeed, so
// here the refusal has to come from the kind of file.
TEST_F(FileHandlerTest, AFifoWithAReaderIsRefusedToo) {
  const auto fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // O_NONBLOCK lets the reading end open at once although nobody has the FIFO open for writing.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  FileHandler log(fifo.string(), FileHandler::kWrite);
  log.open();
  EXPECT_FALSE(log.isOpen());
  log.write("ignored\n");
  char byte = 0;
  // The result is 0 when no writer is connected and -1 when one is but has sent nothing; either
  // way no byte arrived.
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
}

TEST_F(FileHandlerTest, TheNullDeviceIsAccepted) {
  FileHandler log("/dev/null", FileHandler::kWrite);
  log.open();
  EXPECT_TRUE(log.isOpen());
  log.write("discarded\n");
  log.close();
  EXPECT_FALSE(log.isOpen());
}

TEST_F(FileHandlerTest, TheDescriptorIsCloseOnExecAndGoesWithTheHandler) {
  const std::size_t before = test::openDescriptorCount();
  {
    FileHandler log((dir / "a.txt").string(), FileHandler::kWrite);
    log.open();
    ASSERT_TRUE(log.isOpen());
    EXPECT_EQ(test::openDescriptorCount(), before + 1);
    log.open();  // opening again replaces the descriptor
    EXPECT_EQ(test::openDescriptorCount(), before + 1);
    // The handler does not show its descriptor, so it is found by the file that each link in this
    // Linux directory points to.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      const int fd = std::stoi(entry.path().filename().string());
      // With an error code, a link that cannot be read gives an empty path, which does not match,
      // instead of an exception.
      std::error_code ec;
      if (std::filesystem::read_symlink(entry.path(), ec) == dir / "a.txt") {
        // The flag keeps a program started through exec from inheriting the log file.
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
      }
    }
  }
  // close was not called, so it is the destructor that released the descriptor.
  EXPECT_EQ(test::openDescriptorCount(), before);
}

// tagAndValueString writes its value unescaped, so escaping is left to encode, which replaces the
// angle brackets but not the ampersand or quotes. An empty name gives no element at all, while a
// null value is written as the word null.
TEST(XmlWriter, ElementLinesNamesAndEscaping) {
  EXPECT_EQ(XmlWriter::tagAndValueString("Version", "10.1.0.0 "), "<Version>10.1.0.0 </Version>\n");
  EXPECT_EQ(XmlWriter::tagAndValueString("V", "a<b&c"), "<V>a<b&c</V>\n");
  EXPECT_EQ(XmlWriter::tagAndValueString("V", static_cast<const char*>(nullptr)), "<V>null</V>\n");
  EXPECT_EQ(XmlWriter::nameToXml(""), "");
  EXPECT_EQ(XmlWriter::nameToXml("x1"), "<Name>x1</Name>\n");
  EXPECT_EQ(XmlWriter::encode("a<b & c>d"), "a&lt;b & c&gt;d");
  EXPECT_EQ(XmlWriter::encode("\"q\" 'a'"), "\"q\" 'a'");
}

// 0.125 and 0.375 are exact in binary and so are true ties, which go to the even digit: 0.12 and
// 0.38. 2.675 is stored slightly below its decimal value and gives 2.67. The width pads on the
// left and does not cut longer text. It counts characters, not bytes: the infinity sign takes
// three bytes but one place, so width 4 puts three spaces before it.
TEST(Format, FormatSmallDoubleRoundsHalfToEvenOnTheBinaryValue) {
  struct Case {
    std::int32_t width;
    double value;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {8, 3.14159, "    3.14"},
      {2, -1234.5, "-1234.50"},
      {0, 0, "0.00"},
      {0, 0.125, "0.12"},
      {0, 0.375, "0.38"},
      {0, 2.675, "2.67"},
      {0, 1e20, "100000000000000000000.00"},
      {0, -0.001, "-0.00"},
      {6, std::numeric_limits<double>::quiet_NaN(), "   NaN"},
      {4, inf, "   \xE2\x88\x9E"},
      {4, -inf, "  -\xE2\x88\x9E"},
      {5, 0.5, " 0.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format::formatSmallDouble(c.width, c.value), c.text) << c.value;
}

// The semicolon is refused although some locales separate lists with it.
TEST(Localization, TheListSeparatorIsTheComma) {
  EXPECT_TRUE(Localization::IsListSeparator(','));
  EXPECT_FALSE(Localization::IsListSeparator('.'));
  EXPECT_FALSE(Localization::IsListSeparator(';'));
}

}  // namespace
}  // namespace vantorel
