// Command lines and the hand-over from a second launch.
#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/launch.h"

namespace nestrel {
namespace {

using Args = std::vector<std::string>;

// Checks how a launch is read from its arguments, how a second launch's arguments and folder
// travel as one string, and the base64 helper. The argument readers skip the first entry, which is
// the program's own path. Flags count in any later position, while a document is looked for only
// right after the path. Decoding must give back exactly what was encoded, and handedOverDocument
// then turns the document's name into a path using the folder sent with it.
TEST(CommandLine, TrayModeAndTheCandidateDocument) {
  EXPECT_FALSE(isTrayMode({"nestrel"}));
  EXPECT_TRUE(isTrayMode({"nestrel", "--tray"}));
  EXPECT_TRUE(isTrayMode({"nestrel", "doc.tolv", "--hidden"}));
  // Near misses: a longer word and a single dash are not the flags.
  EXPECT_FALSE(isTrayMode({"nestrel", "--trays", "-hidden"}));
  EXPECT_EQ(candidateDocument({"nestrel"}), std::nullopt);
  EXPECT_EQ(candidateDocument({"nestrel", "doc.tolv", "--tray"}), "doc.tolv");
  // Only the first argument is a candidate, whatever it is.
  EXPECT_EQ(candidateDocument({"nestrel", "--tray", "doc.tolv"}), "--tray");
}

TEST(CommandLine, CaptureIsAskedForAndNeverADocument) {
  struct Case {
    Args args;
    bool capture, tray;
    std::optional<std::string> document;
    const char* why;
  };
  // Only --capture and --settings are held back as candidates. Other flags come back like a file
  // name, as --tray does in the second case and --captured in the last, so a caller cannot take a
  // candidate for an existing document.
  const Case cases[] = {
      {{"nestrel", "--capture"}, true, true, std::nullopt, "a capture launch starts in the tray"},
      {{"nestrel", "--tray", "--capture"}, true, true, "--tray", "in any position"},
      {{"nestrel", "--capture", "doc.tolv"}, true, true, std::nullopt, "only the first counts"},
      {{"nestrel", "doc.tolv"}, false, false, "doc.tolv", "a document launch"},
      {{"--capture"}, false, false, std::nullopt, "the program's own path is not an argument"},
      {{"nestrel", "--captured"}, false, false, "--captured", "only the exact word"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wantsCapture(c.args), c.capture) << c.why;
    EXPECT_EQ(isTrayMode(c.args), c.tray) << c.why;
    EXPECT_EQ(candidateDocument(c.args), c.document) << c.why;
  }
}

TEST(CommandLine, SettingsAreAskedForAndNeverADocument) {
  EXPECT_TRUE(wantsSettings({"nestrel", "--settings"}));
  EXPECT_TRUE(isTrayMode({"nestrel", "--settings"})) << "a first launch starts resident";
  EXPECT_EQ(candidateDocument({"nestrel", "--settings"}), std::nullopt);
  EXPECT_TRUE(wantsSettings({"nestrel", "--tray", "--settings"}));
  EXPECT_FALSE(wantsSettings({"--settings"})) << "the program's own path is not an argument";
  EXPECT_FALSE(wantsSettings({"nestrel", "--setting"}));
  EXPECT_FALSE(wantsCapture({"nestrel", "--settings"}));
}

TEST(Handover, CarriesArgumentsByteForByte) {
  // These arguments would trip a format that relies on separators or text: an empty one, one that
  // looks like a length with its colon, and one with a byte that is not valid UTF-8 and a NUL
  // inside. Its length of 6 is given so that the NUL does not cut it short.
  const Handover sent{{"/usr/bin/nestrel", "", "12:ab", std::string("caf\xE9\0x", 6), "--tray"},
                      "/home/ada/shots"};
  const auto received = decodeHandover(encodeHandover(sent));
  ASSERT_TRUE(received);
  EXPECT_EQ(received->args, sent.args);
  EXPECT_EQ(received->workingDirectory, sent.workingDirectory);
}

TEST(Handover, RefusesWhatIsNotAWholeHandover) {
  const std::string whole = encodeHandover({{"nestrel", "doc.tolv"}, "/tmp"});
  EXPECT_FALSE(decodeHandover(""));
  EXPECT_FALSE(decodeHandover("GET / HTTP/1.1\r\n"));
  // One byte missing and one byte too many are both refused, so the lengths have to use up the
  // string exactly.
  EXPECT_FALSE(decodeHandover(whole.substr(0, whole.size() - 1)));
  EXPECT_FALSE(decodeHandover(whole + "x"));
  // The first field is whole, four bytes of /tmp, but the next claims 99 bytes where one is left.
  EXPECT_FALSE(decodeHandover("nestrel-handover-1\n4:/tmp99:2"));
}

TEST(Handover, ARelativeDocumentIsTakenFromTheSecondLaunchsFolder) {
  EXPECT_EQ(handedOverDocument({{"nestrel", "trip.tolv"}, "/home/ada/shots"}),
            "/home/ada/shots/trip.tolv");
  // The folder's closing slash is not doubled, and the \"..\" stays in the path as it was typed.
  EXPECT_EQ(handedOverDocument({{"nestrel", "../trip.tolv"}, "/home/ada/"}),
            "/home/ada/../trip.tolv");
  EXPECT_EQ(handedOverDocument({{"nestrel", "/srv/trip.tolv"}, "/home/ada"}), "/srv/trip.tolv");
  EXPECT_EQ(handedOverDocument({{"nestrel"}, "/home/ada"}), std::nullopt);
}

TEST(Base64, PadsTheLastGroup) {
  // The cases cover two, one and no padding signs. The bytes FB FF split into the values 62, 63
  // and 60, which brings in both + and /.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"\xFB\xFF", "+/8="}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64(bytes), text);
    EXPECT_EQ(fromBase64(text), bytes);
  }
  // Decoding is strict, so a value has one spelling only. TR== and TWF= have the right shape but
  // carry set bits that no byte uses: R is 17, binary 010001, and its last four bits should be
  // zero. The others have missing, misplaced or extra padding, or a sign from the URL alphabet.
  for (const char* text :
       {"TQ=", "TQ", "T===", "TR==", "TWF=", "TW=u", "TWFu====", "TW-u", "TQ==TQ=="}) {
    EXPECT_EQ(fromBase64(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace nestrel
