// Log files, XML element lines, the two-decimal field and the list separator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "log/FileHandler.h"
#include "log/Format.h"
#include "log/Localization.h"
#include "log/XmlWriter.h"

namespace vantorel {
namespace {

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class FileHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("vantorel-log-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(FileHandlerTest, TruncatesAnExistingFileAndFlushesEveryWrite) {
  const auto path = dir / "setup.xml";
  { std::ofstream(path) << "old content that must go\n"; }
  FileHandler log(path.string(), FileHandler::kWrite);
  log.open();
  ASSERT_TRUE(log.isOpen());
  EXPECT_EQ(readAll(path), "");
  log.write("<VantorelSetup>\n");
  EXPECT_EQ(readAll(path), "<VantorelSetup>\n");  // on disk before close
  log.write("second\n");
  EXPECT_EQ(readAll(path), "<VantorelSetup>\nsecond\n");
  log.close();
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
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(XmlWriter, ElementLinesNamesAndEscaping) {
  EXPECT_EQ(XmlWriter::tagAndValueString("Version", "10.1.0.0 "), "<Version>10.1.0.0 </Version>\n");
  EXPECT_EQ(XmlWriter::tagAndValueString("V", "a<b&c"), "<V>a<b&c</V>\n");
  EXPECT_EQ(XmlWriter::tagAndValueString("V", static_cast<const char*>(nullptr)), "<V>null</V>\n");
  EXPECT_EQ(XmlWriter::nameToXml(""), "");
  EXPECT_EQ(XmlWriter::nameToXml("x1"), "<Name>x1</Name>\n");
  EXPECT_EQ(XmlWriter::encode("a<b & c>d"), "a&lt;b & c&gt;d");
  EXPECT_EQ(XmlWriter::encode("\"q\" 'a'"), "\"q\" 'a'");
}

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

TEST(Localization, TheListSeparatorIsTheComma) {
  EXPECT_TRUE(Localization::IsListSeparator(','));
  EXPECT_FALSE(Localization::IsListSeparator('.'));
  EXPECT_FALSE(Localization::IsListSeparator(';'));
}

}  // namespace
}  // namespace vantorel
