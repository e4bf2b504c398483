// The stand-alone command loop over string streams: command words in any letter case, the
// argument blocks and their trimming, what prints nothing, the end of the input, and the line
// reader's breaks.
#include "command/StandaloneLoop.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "command/Vantorel.h"
#include "platform/NumberText.h"

namespace vantorel::test {
namespace {

struct LoopRun {
  int status;
  std::string output;
};

LoopRun runLoop(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  const int status = Vantorel::main(in, out);
  return {status, out.str()};
}

const std::string kModelBlock =
    "CREATEMODEL\ncontinuous x 0 10\ncontinuous y 0 10\noutput f\nobjective cost min f\nEND\n";

// The id the next registered model gets: a model is created and deleted to learn it.
std::int32_t nextModelId() {
  const std::string reply = Vantorel::CreateModel(std::string_view("continuous x 0 1\nobjective o min x\n"));
  const std::int32_t id = parseInt32(reply).value();
  Vantorel::DeleteModel(std::string_view(reply));
  return id + 1;
}

TEST(StandaloneLoop, QuitInAnyLetterCaseEndsTheLoop) {
  for (const char* quit : {"quit", "Quit", "QUIT", "QUIT now", "quit\tnow"}) {
    SCOPED_TRACE(quit);
    const LoopRun run = runLoop(std::string("VERSIONINFO\n") + quit + "\nVERSIONINFO\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "10.1.0.0 \n");
  }
}

TEST(StandaloneLoop, LinesThatPrintNothing) {
  // An empty line, an indented command, an unknown word and a word that only begins like a
  // command print nothing; the loop goes on.
  const LoopRun run = runLoop("\n   VERSIONINFO\n\tVERSIONINFO\nhello 0\nVERSIONINFOS\nversioninfo\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "10.1.0.0 \n");
}

TEST(StandaloneLoop, ArgumentBlocksAreTrimmedAndEndInAnyLetterCase) {
  const std::int32_t id = nextModelId();
  const std::string idText = formatInt(id);
  // The words after SUBMITSOLUTION are ignored; the id and index are the first argument line,
  // with blanks around them, and the block ends with a lower-case end.
  const LoopRun run = runLoop(kModelBlock + "CREATESOLUTION " + idText + "\nSUBMITSOLUTION 99 99\n   " +
                              idText + " 0  \n\t f 25.0 \n  end \nDELETEMODEL " + idText + "\nQUIT\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, idText + "\n" + idText + " 0\n1 1 1 0 0 1 0\nx 5.0\ny 5.0\n" + "1\n" + "OK\n");
}

TEST(StandaloneLoop, RequestTextsOfTheRestOfTheLine) {
  const std::string idText = formatInt(nextModelId());
  const std::string notAnInteger = [](const std::string& token, const char* command) {
    return "ERROR CVantorelException: Internal Vantorel Error. (\"" + token +
           "\" is not an integer)\n\tat Vantorel::" + command + "\n";
  }("", "CreateSolution");
  // END alone passes the empty text; a rest-of-line command without a rest passes the empty
  // text; the rest keeps its trailing blank, which a whole-text id does not take; two numbers
  // pass as one request; DELETEMODEL prints OK for an id never created.
  const LoopRun run =
      runLoop("CREATEMODEL\nEND\n" + kModelBlock + "CREATESOLUTION\nCREATESOLUTION " + idText +
              " \nCREATESOLUTION " + idText + " 5\nDELETEMODEL 987654\nDELETEMODEL " + idText + "\nquit\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "ERROR UNABLE TO INITIALIZE\n" + idText + "\n" + notAnInteger + "\n" +
                            "ERROR CVantorelException: Internal Vantorel Error. (\"" + idText +
                            " \" is not an integer)\n\tat Vantorel::CreateSolution\n\n" +
                            "ERROR CVantorelException: Internal Vantorel Error. (\"" + idText +
                            " 5\" is not an integer)\n\tat Vantorel::CreateSolution\n\n" + "OK\nOK\n");
}

TEST(StandaloneLoop, TheEndOfTheInputEndsTheLoopQuietly) {
  // Without QUIT, with and without a final line feed.
  EXPECT_EQ(runLoop("VERSIONINFO\n").output, "10.1.0.0 \n");
  EXPECT_EQ(runLoop("VERSIONINFO").output, "10.1.0.0 \n");
  EXPECT_EQ(runLoop("").status, 0);
  // Inside an argument block: the block is dropped, no model is registered, nothing printed.
  const std::int32_t id = nextModelId();
  const LoopRun inside = runLoop("CREATEMODEL\ncontinuous x 0 10\nobjective cost min x\n");
  EXPECT_EQ(inside.status, 0);
  EXPECT_EQ(inside.output, "");
  EXPECT_EQ(Vantorel::registry().find(id), nullptr);
  // The id the dropped block would have taken goes to the next model.
  EXPECT_EQ(nextModelId(), id + 1);
}

TEST(StandaloneLoop, TheLineReaderTakesLfCrLfAndCrAsOneBreak) {
  std::istringstream in("a\r\nb\rc\n\nd\r\r\ne");
  CommandLineReader reader(in);
  for (const char* expected : {"a", "b", "c", "", "d", "", "e"})
    EXPECT_EQ(reader.readLine(), std::string(expected));
  EXPECT_EQ(reader.readLine(), std::nullopt);
  std::istringstream crAtTheEnd("a\r");
  CommandLineReader second(crAtTheEnd);
  EXPECT_EQ(second.readLine(), std::string("a"));
  EXPECT_EQ(second.readLine(), std::nullopt);
}

}  // namespace
}  // namespace vantorel::test
