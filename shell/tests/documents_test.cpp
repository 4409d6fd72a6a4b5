// Reading documents for the page: exact text, names, and the failure texts.
#include <gtest/gtest.h>

#include "core/documents.h"
#include "core/failure.h"
#include "core/utf8_text.h"
#include "tests/test_support.h"

namespace nestrel {
namespace {

using test_support::ScratchFolder;

// Gives a marker text when nothing was thrown, so a read that wrongly succeeds shows up as a plain
// mismatch in the caller.
std::string failureOf(const std::string& path) {
  try {
    read_document(path);
  } catch (const CommandFailure& failure) {
    return failure.what();
  }
  return "(no failure)";
}

TEST(ReadDocument, KeepsTheTextExactlyAndNamesTheFile) {
  ScratchFolder folder;
  // Starts with a byte order mark and mixes line endings, and ends in a blank line; none of these
  // may be stripped or changed.
  const std::string text = "\xEF\xBB\xBF@vocab/graphic/v0\r\ntitle: \"Caf\xC3\xA9\"\n\n";
  const std::string path = folder.write("notes.tolv", text);
  const OpenedDocument document = read_document(path);
  EXPECT_EQ(document.path, path);
  EXPECT_EQ(document.name, "notes.tolv");
  EXPECT_EQ(document.text, text);
  EXPECT_EQ(toJson(document).dump(),
            Json({{"path", path}, {"name", "notes.tolv"}, {"text", text}}).dump());
}

TEST(ReadDocument, FailsWithTheSystemsText) {
  ScratchFolder folder;
  EXPECT_EQ(failureOf(folder.path("missing.tolv")), "No such file or directory (os error 2)");
  // An empty name gives the path of the folder itself, which exists but cannot be read as a file.
  EXPECT_EQ(failureOf(folder.path("")), "Is a directory (os error 21)");
}

TEST(ReadDocument, RefusesWhatIsNotUtf8) {
  ScratchFolder folder;
  // The picture's bytes include zeros, so its length of 16 is given and the string does not stop
  // at the first one.
  for (const std::string& bytes : {
           std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),  // a picture chosen in the dialog
           std::string("\xC0\xAF"),                           // overlong "/"
           std::string("\xED\xA0\x80"),                       // a surrogate
           std::string("\xF4\x90\x80\x80"),                   // above U+10FFFF
           std::string("ok \xE2\x82"),                        // cut short at the end
           std::string("\x80"),                               // a lone continuation byte
       }) {
    EXPECT_EQ(failureOf(folder.write("bad.tolv", bytes)), NOT_UTF8)
        << ::testing::PrintToString(bytes);
  }
  // The valid neighbours of the refused cases: U+10FFFF, the last code point; U+FFFF, the last in
  // three bytes; U+D7FF, just before the surrogates; and U+10000, the first in four bytes.
  const std::string edges = "\xF4\x8F\xBF\xBF \xEF\xBF\xBF \xED\x9F\xBF \xF0\x90\x80\x80";
  EXPECT_EQ(read_document(folder.write("edges.tolv", edges)).text, edges);
}

TEST(ReadDocument, MakesFileNamesThatAreNotUtf8IntoText) {
  ScratchFolder folder;
  // A lone \xE9 is allowed in a Linux file name but is not UTF-8.
  const std::string path = folder.write("caf\xE9.tolv", "x");
  // The file is opened by its real bytes, and only the reported name and path are made into text.
  // That path therefore no longer leads back to this file.
  const OpenedDocument document = read_document(path);
  EXPECT_EQ(document.name, "caf\xEF\xBF\xBD.tolv");
  EXPECT_EQ(document.path, folder.path("caf\xEF\xBF\xBD.tolv"));
  EXPECT_NO_THROW((void)toJson(document).dump());
}

TEST(FileName, IsTheLastComponentOrUntitled) {
  // A trailing slash or "." is passed over, so "shots/." still gives "shots". A path that ends in
  // "..", or has no component left, gives no name and falls back to "untitled".
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ada/notes.tolv", "notes.tolv"},
      {"notes.tolv", "notes.tolv"},
      {"shots/", "shots"},
      {"shots/.", "shots"},
      {"./a.tolv", "a.tolv"},
      {"/", "untitled"},
      {"", "untitled"},
      {".", "untitled"},
      {"shots/..", "untitled"},
      {"..", "untitled"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(fileNameOf(path), name) << path;
}

TEST(LossyUtf8, ReplacesEachMaximalBadSubsequenceOnce) {
  // The start of a character that is merely cut off is replaced as a whole: the three bytes F0 9F
  // 98 become one mark. Bytes that cannot begin or continue a character are replaced one by one,
  // so the surrogate's three bytes become three marks. The literal around \xFF is split because a
  // following b would be read as another hex digit.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},  // a cut-off emoji
      {"\xF0\x9F\x98x", "\xEF\xBF\xBDx"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // two bad bytes
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(lossyUtf8(bytes), text) << ::testing::PrintToString(bytes);
    EXPECT_TRUE(isValidUtf8(lossyUtf8(bytes)));
  }
}

}  // namespace
}  // namespace nestrel
