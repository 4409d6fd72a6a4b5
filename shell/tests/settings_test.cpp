// The settings a person can set: a table of damaged and hand-edited files read without a crash,
// each bad value named once with its default used, and writes that change only what changed.
#include <gtest/gtest.h>

#include <functional>

#include "core/settings.h"

namespace nestrel {
namespace {

// Feeds settings text through parsing, reading, complaining and writing, and compares the
// settings, the names of bad values and the text with what is expected. A line that cannot be
// parsed counts among the file's problems, while a well-formed line with an unusable value is
// named in bad; the table in the first test keeps the two apart. Writing takes the settings before
// and after and works from their difference. Folders are handled as strings here, so no test
// touches the disk.
TEST(Settings, DamagedAndHandEditedFiles) {
  struct Case {
    const char* why;
    std::string text;
    std::vector<std::string> bad;
    std::size_t damagedLines;
    std::function<bool(const Settings&)> holds;
  };
  // Declared before the table because some of its checks hold it by reference.
  const Settings defaults;
  // The names in bad are compared as a list, so their order counts too. In the case with three
  // damaged lines these are the unclosed header, print-screen without a value and the line of
  // bytes that are no text. The NUL case gives its length, 11 + 12 + 2 = 25 bytes, and only its
  // last line is damaged: Windows line ends are not.
  const Case cases[] = {
      {"no file", "", {}, 0, [&](const Settings& s) { return s == defaults; }},
      {"every key set",
       "[capture]\nafter=save\nfolder=/tmp/shots\npattern=%Y %N\ndocument=true\n[keys]\n"
       "shortcut=Ctrl+Alt+P\nprint-screen=false\n[tray]\nicon=false\n[overlay]\nloupe=false\n"
       "[reading]\nlanguages=eng+deu\n",
       {},
       0,
       [](const Settings& s) {
         // The flags run Ctrl, Shift, Alt, Meta, so Ctrl+Alt+P is true, false, true, false.
         return s.afterCapture == AfterCapture::Save && s.saveFolder == "/tmp/shots" &&
                s.namePattern == "%Y %N" && s.saveDocument &&
                s.shortcut == Shortcut{true, false, true, false, "P"} && !s.watchPrintKey &&
                !s.trayIcon && !s.loupe && s.readingLanguages == "eng+deu";
       }},
      {"hand-written case and spaces",
       "[capture]\n  after = COPY  \n[keys]\nshortcut = ctrl+shift+f5\nprint-screen=False\n",
       {},
       0,
       [](const Settings& s) {
         // Letter case and the spaces around names and values do not matter, and the key is stored
         // in upper case: f5 becomes F5.
         return s.afterCapture == AfterCapture::Copy &&
                s.shortcut == Shortcut{true, true, false, false, "F5"} && !s.watchPrintKey;
       }},
      {"bad values beside good ones",
       "[capture]\nafter=print\nfolder=relative/shots\npattern=\ndocument=yes\n[keys]\n"
       "shortcut=S\nprint-screen=1\n[tray]\nicon=maybe\n[reading]\nlanguages=eng;rm -rf\n"
       "[overlay]\nloupe=false\n",
       {"capture/after", "capture/folder", "capture/pattern", "capture/document", "keys/shortcut",
        "keys/print-screen", "tray/icon", "reading/languages"},
       0,
       [&](const Settings& s) {
         // Comparing whole settings catches a bad value that slips through in any field, and shows
         // that the good loupe value is still read after eight bad ones.
         Settings expected = defaults;
         expected.loupe = false;
         return s == expected;
       }},
      {"shortcuts no grab can hold",
       "[keys]\nshortcut=Shift+S\n",
       {"keys/shortcut"},
       0,
       [&](const Settings& s) { return s.shortcut == DEFAULT_SHORTCUT; }},
      {"a repeated modifier",
       "[keys]\nshortcut=Ctrl+Ctrl+S\n",
       {"keys/shortcut"},
       0,
       [&](const Settings& s) { return s.shortcut == DEFAULT_SHORTCUT; }},
      {"a key name unknown",
       "[keys]\nshortcut=Ctrl+Banana\n",
       {"keys/shortcut"},
       0,
       [&](const Settings& s) { return s.shortcut == DEFAULT_SHORTCUT; }},
      {"F0 and F25",
       "[keys]\nshortcut=Ctrl+F25\n",
       {"keys/shortcut"},
       0,
       [&](const Settings& s) { return s.shortcut == DEFAULT_SHORTCUT; }},
      {"damaged lines among good ones",
       "[capture\nafter=copy\n[keys]\nprint-screen\nshortcut=Ctrl+Alt+P\n\xff\xfe=1\n",
       {},
       3,
       [](const Settings& s) {
         // after=copy lies under the broken header, so in no section of ours.
         return s.afterCapture == AfterCapture::Edit && s.shortcut.alt;
       }},
      {"unknown sections and keys",
       "[editor]\nzoom=2\n[capture]\ncolour=red\nafter=copy\n",
       {},
       0,
       [](const Settings& s) { return s.afterCapture == AfterCapture::Copy; }},
      {"a NUL byte and a lone CR",
       std::string("[capture]\r\nafter=save\r\n\0\n", 25),
       {},
       1,
       [](const Settings& s) { return s.afterCapture == AfterCapture::Save; }},
      {"a home-relative folder",
       "[capture]\nfolder=~/Shots\n",
       {},
       0,
       [](const Settings& s) { return s.saveFolder == "~/Shots"; }},
  };
  for (const Case& c : cases) {
    const SettingsFile file = SettingsFile::parse(c.text);
    const ReadSettings read = readSettings(file);
    EXPECT_EQ(read.bad, c.bad) << c.why;
    EXPECT_EQ(file.problems().size(), c.damagedLines) << c.why;
    EXPECT_TRUE(c.holds(read.settings)) << c.why;
    EXPECT_EQ(file.text(), c.text) << c.why << ": every line kept byte for byte";
    const auto complaint = settingsComplaint("/cfg/nestrel.conf", file, read.bad);
    // A complaint appears exactly when something is wrong, so unknown sections and keys raise
    // none.
    EXPECT_EQ(complaint.has_value(), !c.bad.empty() || c.damagedLines > 0) << c.why;
    for (const std::string& name : c.bad) {
      EXPECT_NE(complaint->find(name), std::string::npos) << c.why << ": " << *complaint;
    }
  }
}

TEST(Settings, TheComplaintIsOneLineNamingEverything) {
  const SettingsFile file =
      SettingsFile::parse("[keys]\nprint-screen\nshortcut=Q\n[tray]\nicon=2\n");
  const ReadSettings read = readSettings(file);
  EXPECT_EQ(settingsComplaint("/c/nestrel.conf", file, read.bad),
            "the settings in /c/nestrel.conf are partly unusable: line 2 is not a key=value "
            "(kept as written); bad values of keys/shortcut, tray/icon (defaults used)");
}

TEST(Settings, AWriteChangesOnlyWhatChanged) {
  const std::string text =
      "; mine\n[capture]\nafter = edit\npattern=%Y\nfolder=not absolute\n\n[editor]\nzoom=2\n";
  SettingsFile file = SettingsFile::parse(text);
  const ReadSettings read = readSettings(file);
  ASSERT_EQ(read.bad, std::vector<std::string>{"capture/folder"});
  Settings after = read.settings;
  after.afterCapture = AfterCapture::Copy;
  after.shortcut = *parseShortcut("Ctrl+Alt+P");
  // Only the capture action and the shortcut differ between the two settings. The bad folder was
  // read as its default and is the same in both, so its line stays for the person to mend.
  writeSettings(file, read.settings, after);
  // The rewritten line loses the spaces around its equals sign; untouched lines keep their form.
  // [keys] did not exist and is added at the end.
  EXPECT_EQ(file.text(),
            "; mine\n[capture]\nafter=copy\npattern=%Y\nfolder=not absolute\n\n[editor]\nzoom=2\n"
            "\n[keys]\nshortcut=Ctrl+Alt+P\n");
  EXPECT_EQ(readSettings(file).settings, after);
  writeSettings(file, after, after);
  EXPECT_EQ(readSettings(file).settings, after) << "nothing changed, nothing written";

  // A file written with Windows line ends keeps them.
  SettingsFile windows = SettingsFile::parse("[capture]\r\nafter=edit\r\n");
  Settings copy;
  copy.afterCapture = AfterCapture::Copy;
  // Default settings serve as the state before, since their capture action is edit, as in the
  // file.
  writeSettings(windows, Settings{}, copy);
  EXPECT_EQ(windows.text(), "[capture]\r\nafter=copy\r\n");
}

TEST(Settings, ShortcutsReadAndWriteAlike) {
  for (const char* text :
       {"Ctrl+Shift+S", "Ctrl+Alt+P", "Alt+F4", "Meta+5", "Ctrl+Alt+Shift+Meta+F12"}) {
    const auto shortcut = parseShortcut(text);
    ASSERT_TRUE(shortcut) << text;
    // The texts list modifiers in the order they are written out, Ctrl, Alt, Shift, Meta, which is
    // not the order of the flags.
    EXPECT_EQ(shortcutText(*shortcut), text);
  }
  // Super is read as another name for Meta.
  EXPECT_EQ(parseShortcut("super+a"), (Shortcut{false, false, false, true, "A"}));
  // Refused are a missing modifier or key, a modifier in the key's place, F0, a leading zero, a
  // letter outside ASCII and unknown names.
  for (const char* text : {"", "S", "Ctrl+", "+S", "Ctrl+Shift", "Ctrl+F0", "Ctrl+F01", "Ctrl+é",
                           "Ctrl+Print", "Hyper+S"}) {
    EXPECT_EQ(parseShortcut(text), std::nullopt) << text;
  }
}

TEST(Settings, TheSaveFolder) {
  const std::string dirs =
      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(picturesFolder(dirs, "/home/ada"), "/home/ada/Bilder");
  EXPECT_EQ(picturesFolder("XDG_PICTURES_DIR=\"/data/pics\"\n", "/home/ada"), "/data/pics");
  // Without a usable entry the folder is Pictures under the home folder.
  EXPECT_EQ(picturesFolder("", "/home/ada"), "/home/ada/Pictures");
  EXPECT_EQ(picturesFolder("XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", "/home/ada"), "/home/ada/Pictures")
      << "nothing but $HOME is expanded, and nothing is run";
  Settings settings;
  // Screenshots is added only when no folder is set; a folder the person chose is used as it
  // stands.
  EXPECT_EQ(saveFolderOf(settings, dirs, "/home/ada"), "/home/ada/Bilder/Screenshots");
  settings.saveFolder = "~/Shots";
  // The settings keep the tilde as typed, and it is expanded only here.
  EXPECT_EQ(saveFolderOf(settings, dirs, "/home/ada"), "/home/ada/Shots");
  settings.saveFolder = "/srv/shots";
  EXPECT_EQ(saveFolderOf(settings, dirs, "/home/ada"), "/srv/shots");
}

}  // namespace
}  // namespace nestrel
