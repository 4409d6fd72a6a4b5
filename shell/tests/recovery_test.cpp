// Recovery copies: their folder, names, the order they are offered in, what is stale, how a
// damaged one is described, and the pace at which the editor takes them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>

#include "core/failure.h"
#include "core/recovery.h"
#include "core/recovery_pace.h"
#include "tests/test_support.h"

namespace nestrel {
namespace {

using namespace std::chrono_literals;
using test_support::contentsOf;
using test_support::ScratchFolder;

// Follows a recovery copy through its life: the folder and name it gets, how it is written,
// listed, judged by its content, read back and discarded, and when the next one is due. This
// sample document is shared by most of the disk and content tests; its title holds escaped quotes,
// an escaped backslash and a two-byte character, so reading the title back tests the unescaping
// too. Tests on disk work in a scratch folder of their own, and the pace tests hand in their own
// points in time, so nothing has to sleep.
const char* const DOCUMENT =
    "%tolvex 0 graphic/shot/v0\n\ngraphic @graphic/shot/v0 {\n"
    "  title \"Bug \\\"42\\\" \\\\ caf\xc3\xa9\"\n  status :draft\n}\n";

// Sets a file's modification time, in seconds since the epoch.
void touch(const std::string& path, long seconds) {
  // Whole seconds are all this call can set, which lets two files share exactly the same time. The
  // assertion leaves only this helper when it fails, not the test that called it.
  const utimbuf times{seconds, seconds};
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(Recovery, TheFolderFollowsTheBaseDirectoryRules) {
  struct Case {
    const char* state;
    const char* home;
    std::optional<std::string> folder;
    const char* why;
  };
  // With neither value usable the answer is no folder at all, not a path that would depend on the
  // working directory.
  const Case cases[] = {
      {"/st", "/home/ada", "/st/nestrel/recovery", "XDG_STATE_HOME wins"},
      {nullptr, "/home/ada", "/home/ada/.local/state/nestrel/recovery", "unset"},
      {"", "/home/ada", "/home/ada/.local/state/nestrel/recovery", "empty is unset"},
      {"st", "/home/ada", "/home/ada/.local/state/nestrel/recovery", "relative is ignored"},
      {nullptr, "", std::nullopt, "nothing to go by"},
  };
  for (const Case& c : cases) EXPECT_EQ(recoveryFolder(c.state, c.home), c.folder) << c.why;
}

TEST(Recovery, NamesSortByStartAndAreRecognised) {
  using namespace std::chrono;
  // These seconds are 14:23:05 on 18 December 2026 in UTC, and the expected name shows just that,
  // so the result does not change with the machine's time zone. The 7 ms are padded to three
  // digits, without which names would not sort by time.
  const system_clock::time_point at = system_clock::from_time_t(1797603785) + 7ms;
  const std::string name = recoveryFileName(at, 4821);
  EXPECT_EQ(name, "20261218-142305.007-4821.tolv");
  EXPECT_TRUE(isRecoveryFileName(name));
  // One millisecond decides before the trailing number is looked at: ".007-99999" sorts before
  // ".008-1".
  EXPECT_LT(recoveryFileName(at, 99999), recoveryFileName(at + 1ms, 1));
  // The near misses each lack one part of the pattern: the number at the end, the extension, the
  // milliseconds, or a digit in the date.
  for (const char* other :
       {"notes.tolv", "20261218-142305.007-.tolv", "20261218-142305.007-48.svg",
        "20261218-142305-4821.tolv", ".nestrel-123.tmp", "2026121x-142305.007-4821.tolv"}) {
    EXPECT_FALSE(isRecoveryFileName(other)) << other;
  }
}

TEST(Recovery, ACopyIsDescribedByItsTitleOrItsDamage) {
  struct Case {
    std::string text;
    std::string title;
    std::optional<std::string> damage;
    const char* why;
  };
  // The first 70 bytes stop inside the quoted title, just after the escaped quote and the 4. The
  // half title must not be offered, so an empty one is expected along with the damage.
  const std::string cut = std::string(DOCUMENT).substr(0, 70);
  // Some rows would pass all checks but one. The row with bytes ff fe has the right beginning and
  // a closing brace, yet must be called not text; "hello world}" ends like a document, so only its
  // beginning gives it away.
  const Case cases[] = {
      {DOCUMENT, "Bug \"42\" \\ caf\xc3\xa9", std::nullopt, "the title, escapes read back"},
      {"%tolvex 0 graphic/u/v0\n\ngraphic @graphic/u/v0 {\n  status :draft\n}\n", "", std::nullopt,
       "a document without a title is still one"},
      {"", "", "is empty", "nothing written"},
      {"\x89PNG\r\n\x1a\n\0\0", "", "is not text", "a picture"},
      {"%tolvex 0 \xff\xfe}", "", "is not text", "not UTF-8"},
      {"hello world}", "", "is not a nestrel document", "some other text"},
      {cut, "", "is cut short", "the end is missing"},
  };
  // A head that stops inside a character is still text, when the file goes on past it.
  const std::string longer = std::string(DOCUMENT) + "\xc3\xa9}";
  // Dropping two bytes takes the brace and the second byte of the last character, so the head ends
  // in a lone c3.
  const std::string_view head = std::string_view(longer).substr(0, longer.size() - 2);
  // The third argument is the size of the whole file. Here it is larger than the head, so the half
  // character is only where the reading stopped; in the next check it equals the head's length,
  // nothing follows, and the same bytes are damage.
  EXPECT_EQ(lookAtCopy(head, "}", longer.size() + 10).damage, std::nullopt);
  EXPECT_EQ(lookAtCopy(head, "}", head.size()).damage, "is not text") << "a file that ends so";
  for (const Case& c : cases) {
    const std::string_view text = c.text;
    // The second argument is the last 64 bytes, or the whole text when it is shorter. Without the
    // min, the subtraction would wrap round for short texts and substr would throw.
    const CopyLook look =
        lookAtCopy(text, text.substr(text.size() - std::min<size_t>(64, text.size())), text.size());
    EXPECT_EQ(look.title, c.title) << c.why;
    EXPECT_EQ(look.damage, c.damage) << c.why;
  }
}

TEST(Recovery, CopiesAreListedNewestFirstAndStaleLeftoversGo) {
  ScratchFolder folder;
  const std::string older = folder.write("20261218-100000.000-10.tolv", DOCUMENT);
  const std::string newer = folder.write("20261217-090000.000-11.tolv", DOCUMENT);
  const std::string tie = folder.write("20261218-110000.000-12.tolv", DOCUMENT);
  const std::string damaged = folder.write("20261218-120000.000-13.tolv", "");
  const std::string leftover = folder.write(".nestrel-77.tmp", "half a document");
  // A sound document under a name that is not a recovery name: it must neither be listed nor
  // removed.
  const std::string mine = folder.write("notes.tolv", DOCUMENT);
  touch(older, 1000);
  touch(newer, 3000);  // started earlier, changed later: changed is what counts
  touch(tie, 1000);
  touch(damaged, 2000);

  const std::vector<RecoveredDocument> copies = listRecovered(folder.root().string());
  std::vector<std::string> names;
  for (const RecoveredDocument& copy : copies) names.push_back(copy.name);
  // The times are 3000, 2000 and twice 1000. The two equal ones are ordered by name, the later
  // start first, so the order does not depend on how the folder happens to be read.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "20261217-090000.000-11.tolv", "20261218-120000.000-13.tolv",
                       "20261218-110000.000-12.tolv", "20261218-100000.000-10.tolv"}));
  EXPECT_EQ(copies[0].title, "Bug \"42\" \\ caf\xc3\xa9");
  EXPECT_EQ(copies[0].size, std::string(DOCUMENT).size());
  EXPECT_EQ(copies[0].changedAt, std::chrono::system_clock::from_time_t(3000));
  EXPECT_EQ(copies[0].path, newer);
  // A damaged copy keeps its place in the list and carries the reason, instead of being dropped
  // silently.
  EXPECT_EQ(copies[1].damage, "is empty");
  EXPECT_FALSE(std::filesystem::exists(leftover)) << "an interrupted write's temporary file stays";
  EXPECT_TRUE(std::filesystem::exists(mine)) << "a file that is no copy was touched";
  // A folder that does not exist yet means no copies, not a failure.
  EXPECT_TRUE(listRecovered(folder.path("absent")).empty());
}

TEST(Recovery, AnUnreadableCopyIsListedWithTheSystemsText) {
  ScratchFolder folder;
  // A directory under a copy's name makes the read fail for every user, root included, so this
  // half of the test runs everywhere.
  std::filesystem::create_directory(folder.path("20261218-090000.000-9.tolv"));
  std::vector<RecoveredDocument> copies = listRecovered(folder.root().string());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].damage, "cannot be read: Is a directory (os error 21)");
  // Permission bits do not stop root from reading, so the check below could not hold. The skip
  // comes after the directory case has been checked.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string locked = folder.write("20261218-100000.000-10.tolv", DOCUMENT);
  ::chmod(locked.c_str(), 0);
  copies = listRecovered(folder.root().string());
  ASSERT_EQ(copies.size(), 2u);
  // The locked file comes first whether its time is later than the directory's or the same,
  // because its name is the later one too.
  EXPECT_EQ(copies[0].damage, "cannot be read: Permission denied (os error 13)");
}

TEST(Recovery, ACopyIsWrittenForTheOwnerAloneReadBackAndDiscarded) {
  ScratchFolder folder;
  const std::string where = folder.path("state/nestrel/recovery");
  const std::string name = "20261218-100000.000-10.tolv";
  writeRecoveryCopy(where, name, DOCUMENT);
  // The second write to the same name has to replace the first; the added line break tells the two
  // apart. The first also had to create the missing folders.
  writeRecoveryCopy(where, name, std::string(DOCUMENT) + "\n");
  EXPECT_EQ(contentsOf(where + "/" + name), std::string(DOCUMENT) + "\n");
  EXPECT_EQ(readRecoveryCopy(where + "/" + name), std::string(DOCUMENT) + "\n");
  struct stat info {};
  ASSERT_EQ(::stat(where.c_str(), &info), 0);
  // The mask drops the bits for the file type and leaves the permissions: the folder is open to
  // its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(where), {}), 1)
      << "a temporary file was left beside the copy";
  discardRecoveryCopy(where + "/" + name);
  EXPECT_FALSE(std::filesystem::exists(where + "/" + name));
  EXPECT_NO_THROW(discardRecoveryCopy(where + "/" + name)) << "gone already is no failure";

  // A plain file in the middle of the path makes it impossible to create the folder, and unlike
  // missing permissions this stops root as well.
  folder.write("blocked", "a file where the folder should be");
  EXPECT_THROW(writeRecoveryCopy(folder.path("blocked/recovery"), name, DOCUMENT), CommandFailure);
  // The name is that of a proper copy, but ff can never occur in UTF-8, so only the content can
  // cause the refusal.
  const std::string binary = folder.write("20261218-100000.000-11.tolv", "\xff\xfe");
  try {
    readRecoveryCopy(binary);
    ADD_FAILURE() << "bytes that are not UTF-8 were read as a document";
  } catch (const CommandFailure& failure) {
    EXPECT_STREQ(failure.what(), "stream did not contain valid UTF-8");
  }
}

TEST(RecoveryPace, ACopyWaitsForAPauseButNeverLongerThanTheLimit) {
  RecoveryPace pace;
  // A fixed point in time instead of the clock's present one, so the sums below come out exactly
  // and nothing waits.
  const auto t0 = RecoveryPace::Clock::time_point{} + 100s;
  EXPECT_FALSE(pace.dueAt()) << "nothing changed";
  pace.changed(t0);
  EXPECT_EQ(pace.dueAt(), t0 + RECOVERY_QUIET);
  // A stroke every half second: the pause never comes, the limit does.
  for (int i = 1; i <= 10; ++i) pace.changed(t0 + i * 500ms);
  // The limit counts from the first change at t0. The last stroke, at t0 + 5 s, would put the
  // pause later still, and the earlier of the two wins.
  EXPECT_EQ(pace.dueAt(), t0 + RECOVERY_LIMIT);
  // Half a second is kept in reserve on top of the limit, which therefore cannot be raised above
  // 4.5 s.
  EXPECT_LE(RECOVERY_LIMIT + 500ms, 5s) << "a change could wait more than five seconds";
  // Taking a copy forgets the first change as well as the last. Were t0 kept, the old limit would
  // already have passed at the next change and a copy would be due at once.
  pace.taking();
  EXPECT_FALSE(pace.waiting());
  EXPECT_FALSE(pace.dueAt()) << "a copy of an unchanged document";
  pace.changed(t0 + 6s);
  EXPECT_EQ(pace.dueAt(), t0 + 6s + RECOVERY_QUIET) << "the limit counts from the next change";
}

TEST(RecoveryPace, TheFingerprintIsThePagesOwn) {
  // The page hashes the UTF-16 code units of the text: "é" is one, "😀" two.
  const std::u16string empty;
  const std::u16string text = u"a\u00e9\U0001F600";
  // The part before the colon is the length; the part after it is what the hash gives before any
  // unit is mixed in.
  EXPECT_EQ(documentFingerprint(empty.data(), 0), "0:2166136261");
  // What the page's fingerprint script answers for the same string.
  EXPECT_EQ(documentFingerprint(text.data(), text.size()), "4:1594727666");
}

}  // namespace
}  // namespace nestrel
