// Files in the editor: what each arrival becomes and says, the ways Save writes, the size of the
// rasterised picture, and the host bridge with the capture as the editor sees it.
#include <gtest/gtest.h>

#include "../host_doubles.h"
#include "../support.h"
#include "editor/chrome/commands.h"
#include "editor/host/adopt.h"
#include "editor/host/files.h"
#include "editor/host/host_bridge.h"
#include "files/writer.h"
#include "model/scene.h"
#include "svg/xml.h"

namespace nestrel::editortest {
namespace {

// The default size of -1 stands for the real byte count, while an explicit size lets a test claim
// a huge file without holding one. The reader keeps its own copy of the bytes and answers before
// it returns, so a test can check the result straight after the call that opens the file.
IncomingFile fileOf(std::string name, std::string type, std::string bytes, double size = -1) {
  IncomingFile file{std::move(name), std::move(type), size < 0 ? double(bytes.size()) : size, {}};
  // The bytes are captured by value because the closure outlives this function's parameters.
  file.read = [bytes](Then<std::string> then) { then.done(bytes); };
  return file;
}

// An editor in a page, or inside the shell, wired to the doubles.
struct Host : Harness {
  // Both doubles are members, so they exist by the time the constructor's body hands them to
  // attachHost.
  FakeFiles files;
  FakeShell shell;
  // Only the third platform flag tells a page from a shell. The shell double is handed over in
  // both cases, so a page that ignores it does so because of the flag and not for want of a
  // pointer.
  explicit Host(bool inShell = false) : Harness(Platform{false, false, inShell}) {
    attachHost(*editor, files, &shell);
  }
};

// <svg viewBox="0 0 10 10"><rect width="4" height="4" fill="red"/></svg>, as a reader gives it.
XmlNode oneRect() {
  // The viewBox supplies the 10 by 10 space, and the one filled rect supplies the "1 primitives, 1
  // styles" that the SVG case below expects.
  XmlNode root{std::string(SVG_NAMESPACE), "svg", {{"", "viewBox", "0 0 10 10"}}, {}, ""};
  root.children.push_back(XmlNode{std::string(SVG_NAMESPACE),
                                  "rect",
                                  {{"", "width", "4"}, {"", "height", "4"}, {"", "fill", "red"}},
                                  {},
                                  ""});
  return root;
}

// Runs each kind of arrival through openFile and checks the message, the title, the space and the
// undo step it leaves.
TEST(FilesLoad, EachArrivalBecomesItsKindAndSaysSo) {
  const std::string notes = write(newDocument({.title = "Notes"}));
  // The case that uses this text offers neither a parsed tree nor a decoded size, so its 1190 by
  // 1690 space can come only from the viewBox written here.
  const std::string unconvertible =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1190 "
      "1690'><use href='#a'/></svg>";
  struct Case {
    const char* why;
    IncomingFile file;
    bool readable;  // readXml gives one rect
    // The size the picture decoder reports; when empty, decoding fails.
    std::optional<PixelSize> decodes;
    std::string message;
    std::string kind;
    std::string title;
    Extent space;
  };
  // A document brings its own title and space, while the other arrivals are titled by their file
  // name without its last extension: shot.final.png becomes shot.final. The .tolv and .SVG cases
  // give no type, so the extension alone has to decide.
  const Case cases[] = {
      {"a document by its extension",
       fileOf("notes.tolv", "", notes),
       false,
       {},
       "opened notes.tolv",
       "info",
       "Notes",
       {960, 600}},
      {"a picture",
       fileOf("shot.final.png", "image/png", "\x89PNG"),
       false,
       PixelSize{40, 30},
       "ready to annotate",
       "info",
       "shot.final",
       {40, 30}},
      {"an SVG by its extension in any letter case",
       fileOf("plan.SVG", "", "<svg/>"),
       true,
       {},
       "converted plan.SVG: 1 primitives, 1 styles — all editable",
       "info",
       "plan",
       {10, 10}},
      {"an SVG the converter refuses is embedded at its viewBox",
       fileOf("map.svg", "image/svg+xml", unconvertible),
       false,
       {},
       "map.svg is embedded and not editable, because it carries a file that is not well-formed "
       "XML",
       "warn",
       "map",
       {1190, 1690}},
      {"an embedded SVG without a viewBox takes the decoded size",
       fileOf("icon.svg", "image/svg+xml", "<svg/>"),
       false,
       PixelSize{300, 200},
       "icon.svg is embedded and not editable, because it carries a file that is not well-formed "
       "XML",
       "warn",
       "icon",
       {300, 200}},
  };
  for (const Case& c : cases) {
    // A new host for each case keeps the history down to this one arrival, which the undo below
    // relies on.
    Host host;
    // The doubles have to be set before openFile, since the reads answer during that call.
    host.files.xml = c.readable ? std::optional<XmlNode>(oneRect()) : std::nullopt;
    host.files.decodes = c.decodes;
    // A handle is planted so that the check below can see it dropped. If it stayed, the next Save
    // would write the new document into the old file.
    host.state().fileHandle = "old.tolv";
    openFile(*host.editor, c.file);
    EXPECT_EQ(host.status.messageText, c.message) << c.why;
    EXPECT_EQ(host.status.kind, c.kind) << c.why;
    EXPECT_EQ(host.state().doc.title, c.title) << c.why;
    EXPECT_EQ(host.state().doc.space.width, c.space.width) << c.why;
    EXPECT_EQ(host.state().doc.space.height, c.space.height) << c.why;
    EXPECT_FALSE(host.state().fileHandle) << c.why << ": the old file is not this document's";
    // One undo step back to the document that was open.
    run(*host.editor, "undo");
    // Untitled is the title a new document starts with, so a single undo has to take back the
    // whole arrival, its title included.
    EXPECT_EQ(host.state().doc.title, "Untitled") << c.why;
  }
}

// A failure has to leave the document, the file handle and the history as they were, whether the
// file was turned away before its text was parsed or refused by the parser.
TEST(FilesLoad, AFailedArrivalSaysWhyAndChangesNothing) {
  struct Case {
    const char* why;
    IncomingFile file;
    std::string message;  // the whole message, or its start for a refusal
  };
  // "could not open that" is said of files that never become document text, and "refused" of text
  // that does not parse as a document. The last case holds no bytes and only states 200 * 1024 *
  // 1024 as its size, so it has to be turned away by the stated size, against a limit of 64 MB.
  const Case cases[] = {
      {"not a document or a picture", fileOf("report.pdf", "application/pdf", "%PDF-1.7"),
       "could not open that: nestrel opens .tolv documents and images, and report.pdf is neither"},
      {"a picture that cannot be decoded", fileOf("broken.png", "image/png", "nope"),
       "could not open that: the browser could not decode that image"},
      {"a zero-byte document", fileOf("empty.tolv", "", ""), "refused: "},
      {"plain text that is no document", fileOf("notes.txt", "text/plain", "hello"), "refused: "},
      {"a document truncated half-way", fileOf("cut.tolv", "", write(newDocument()).substr(0, 40)),
       "refused: "},
      {"invalid UTF-8", fileOf("bad.tolv", "", "@doc \xff\xfe"), "refused: "},
      {"a file too large to hold", fileOf("huge.tolv", "", "", 200.0 * 1024 * 1024),
       "could not open that: huge.tolv is 200 MB, and nestrel opens files of up to 64 MB"},
  };
  for (const Case& c : cases) {
    Host host;
    // The double decodes pictures unless told otherwise, so the size is cleared to make broken.png
    // fail.
    host.files.decodes.reset();
    host.state().fileHandle = "kept.tolv";
    // A copy, since a reference would follow whatever openFile did to the state.
    const GraphicDocument before = host.state().doc;
    openFile(*host.editor, c.file);
    // In the table a bare "refused: " means that only the start of the message is compared,
    // because the rest is the parser's own reason. Searching backwards from position 0 can match
    // only at the very start, which makes it a prefix test.
    if (c.message == "refused: ") {
      EXPECT_EQ(host.status.messageText.rfind("refused: ", 0), 0u)
          << c.why << ": " << host.status.messageText;
    } else {
      EXPECT_EQ(host.status.messageText, c.message) << c.why;
    }
    EXPECT_EQ(host.status.kind, "bad") << c.why;
    EXPECT_EQ(host.state().doc, before) << c.why;
    EXPECT_EQ(host.state().fileHandle, "kept.tolv") << c.why;
    // A history entry here would give the user an undo step that changes nothing.
    EXPECT_FALSE(host.state().history.canUndo()) << c.why;
  }
}

// The document is cut after 40 characters, so the parser stops inside it. Only the presence of a
// line and a column is checked, not their numbers, which would shift with the written format.
TEST(FilesLoad, ARefusalNamesTheLineAndColumn) {
  Host host;
  openFile(*host.editor, fileOf("cut.tolv", "", write(newDocument()).substr(0, 40)));
  EXPECT_NE(host.status.messageText.find("line "), std::string::npos) << host.status.messageText;
  EXPECT_NE(host.status.messageText.find("col "), std::string::npos) << host.status.messageText;
}

// Calls announce directly with a hand-made result, so no conversion has to succeed first.
TEST(FilesAnnounce, ConvertedDocumentsCountTheirPaintServers) {
  Host host;
  LoadResult result{"converted", newDocument(), "art.svg", std::nullopt};
  // Default primitives will do, because the message only counts them: three in the scene, one
  // style and two paints give the 3, 1 and 2 expected below. With no paints the message leaves
  // that part out, as the plan.SVG case shows.
  result.doc.scene.resize(3);
  result.doc.styles["s-1"] = {};
  result.doc.paints["p-1"] = {};
  result.doc.paints["p-2"] = {};
  announce(*host.editor, result);
  EXPECT_EQ(host.status.messageText,
            "converted art.svg: 3 primitives, 1 styles, 2 paint servers — all editable");
}

// Save picks its route from what the host offers: the shell's save_document command, the file a
// page already holds, the page's save picker, or a plain download when there is none of these.
TEST(FilesSave, EachWayOfSavingSaysWhatHappened) {
  struct Case {
    const char* why;
    bool inShell;
    bool picker;
    // The file handle before the save: a path in the shell, the held file in a page, or empty when
    // nothing has been saved yet.
    std::optional<std::string> handle;
    bool cancelled;
    std::string message;
    std::optional<std::string> handleAfter;
  };
  // A save that ends in a known place leaves its handle behind, so the next one need not ask. A
  // cancelled dialog and a download both leave the handle empty.
  const Case cases[] = {
      {"the shell asks where and writes", true, false, std::nullopt, false, "saved",
       "/home/ada/sales-chart-2.tolv"},
      {"the shell writes to the known path without asking", true, false, "/tmp/a.tolv", false,
       "saved", "/tmp/a.tolv"},
      {"a cancelled shell dialog says nothing", true, false, std::nullopt, true, "", std::nullopt},
      {"a page writes into the file it holds", false, false, "handle:x.tolv", false, "saved",
       "handle:x.tolv"},
      {"a page asks with its save picker", false, true, std::nullopt, false, "saved",
       "handle:sales-chart-2.tolv"},
      {"a cancelled save picker says nothing", false, true, std::nullopt, true, "", std::nullopt},
      {"a page without a picker downloads", false, false, std::nullopt, false, "downloaded",
       std::nullopt},
  };
  for (const Case& c : cases) {
    Host host(c.inShell);
    host.files.savePicker = c.picker;
    host.files.pickerCancelled = c.cancelled;
    // The shell answers with the path it wrote to, or with null when the dialog was cancelled. For
    // a known path the answer repeats that path.
    host.shell.answers["save_document"] =
        c.cancelled ? Json{nullptr}
                    : Json{c.handle ? *c.handle : std::string("/home/ada/sales-chart-2.tolv")};
    // The suggested file name comes from this title: lower case, with the space and the # sign
    // giving way to single hyphens, so "Sales chart #2" becomes sales-chart-2.tolv.
    host.state().doc.title = "Sales chart #2";
    host.state().fileHandle = c.handle;
    // Cleared first so that an empty message after a cancelled save proves that the save itself
    // said nothing.
    host.status.messageText.clear();
    saveCommand(*host.editor);
    EXPECT_EQ(host.status.messageText, c.message) << c.why;
    EXPECT_EQ(host.state().fileHandle, c.handleAfter) << c.why;
    if (c.inShell) {
      // The call is checked even when the dialog is cancelled, since the shell owns the dialog and
      // has to be asked first.
      ASSERT_EQ(host.shell.calls.size(), 1u) << c.why;
      const auto& call = host.shell.calls[0];
      EXPECT_EQ(call.command, "save_document");
      EXPECT_EQ(*host.shell.arg(call, "suggested")->text(), "sales-chart-2.tolv") << c.why;
      EXPECT_EQ(*host.shell.arg(call, "text")->text(), write(host.state().doc)) << c.why;
      // A null path is what makes the shell ask where to save; a known path is sent along and
      // written without asking.
      EXPECT_EQ(host.shell.arg(call, "path")->isNull(), !c.handle) << c.why;
    }
  }
}

// A download gives back no handle to write into later, so a second Save downloads again instead of
// writing in place.
TEST(FilesSave, ADownloadIsTheDocumentTextAndRepeats) {
  Host host;
  saveCommand(*host.editor);
  saveCommand(*host.editor);
  ASSERT_EQ(host.files.downloads.size(), 2u);
  EXPECT_EQ(host.files.downloads[0].name, "untitled.tolv");
  EXPECT_EQ(host.files.downloads[0].type, "text/plain;charset=utf-8");
  EXPECT_EQ(host.files.downloads[0].bytes, write(host.state().doc));
}

TEST(FilesSave, FailuresAreSaidWithTheirReason) {
  Host shellHost(true);
  // The double fails by command name, and its reason has to reach the user word for word after
  // "could not save: ".
  shellHost.shell.fails["save_document"] = "No space left on device (os error 28)";
  saveCommand(*shellHost.editor);
  EXPECT_EQ(shellHost.status.messageText, "could not save: No space left on device (os error 28)");
  EXPECT_EQ(shellHost.status.kind, "bad");

  Host page;
  page.files.writeFails = "the file was moved";
  page.state().fileHandle = "handle:a.tolv";
  saveCommand(*page.editor);
  EXPECT_EQ(page.status.messageText, "could not save: the file was moved");
  // The handle survives a failed write, so another Save tries the same file again.
  EXPECT_EQ(page.state().fileHandle, "handle:a.tolv");
}

// Sides are rounded to whole pixels and then raised to at least one: 10.5 becomes 11, 2.49 becomes
// 2, and 0.4 would round to 0 but gives 1.
TEST(FilesRaster, OnePixelPerUnitAndAtLeastOne) {
  struct Case {
    const char* why;
    double width, height;
    int pixelsWide, pixelsHigh;
  };
  const Case cases[] = {
      {"the start document", 960, 600, 960, 600},
      {"a space under a pixel still gives one", 0.4, 0.4, 1, 1},
      {"halves round upward", 10.5, 2.49, 11, 2},
      {"a screenshot keeps its resolution", 1920, 1080, 1920, 1080},
  };
  for (const Case& c : cases) {
    GraphicDocument doc = newDocument();
    doc.space.width = c.width;
    doc.space.height = c.height;
    const PixelSize size = rasterSize(doc);
    EXPECT_EQ(size.width, c.pixelsWide) << c.why;
    EXPECT_EQ(size.height, c.pixelsHigh) << c.why;
  }
}

// The same export command downloads in a page and sends its bytes to the shell's save_bytes
// command on the desktop.
TEST(FilesExport, PngAndSvgGoWhereTheHostSends) {
  Host page;
  page.state().doc.title = "Plan B";
  exportPngCommand(*page.editor);
  exportSvgCommand(*page.editor);
  ASSERT_EQ(page.files.downloads.size(), 2u);
  EXPECT_EQ(page.files.downloads[0].name, "plan-b.png");
  // The double's picture bytes spell out the size it was asked for, so this also shows that the
  // 960 by 600 space was rasterised at one pixel per unit.
  EXPECT_EQ(page.files.downloads[0].bytes, "PNG 960x600");
  EXPECT_EQ(page.files.downloads[1].name, "plan-b.svg");
  EXPECT_EQ(page.files.downloads[1].type, "image/svg+xml");
  EXPECT_EQ(page.files.svg.rfind("<svg", 0), 0u);

  Host inShell(true);
  exportPngCommand(*inShell.editor);
  ASSERT_EQ(inShell.shell.calls.size(), 1u);
  EXPECT_EQ(inShell.shell.calls[0].command, "save_bytes");
  EXPECT_EQ(*inShell.shell.arg(inShell.shell.calls[0], "filter")->text(), "png");
  EXPECT_EQ(*inShell.shell.arg(inShell.shell.calls[0], "suggested")->text(), "untitled.png");
  // The picture travels as the call's raw bytes, beside the named arguments and not as one of
  // them.
  EXPECT_EQ(inShell.shell.calls[0].bytes, "PNG 960x600");

  Host failing;
  failing.files.rasteriseFails = "the browser could not rasterise this artwork";
  exportPngCommand(*failing.editor);
  // A rasteriser's failure is shown as it stands, without the prefix that a failed save gets.
  EXPECT_EQ(failing.status.messageText, "the browser could not rasterise this artwork");
  EXPECT_EQ(failing.status.kind, "bad");
}

// Covers a page without image support in its clipboard, a page with it, and a shell whose
// copy_image command fails.
TEST(FilesCopy, TheRasterisedPictureGoesToTheClipboard) {
  Host without;
  copyCommand(*without.editor);
  EXPECT_EQ(without.status.messageText,
            "could not copy the image: this browser has no clipboard image support");

  Host page;
  page.files.clipboardImages = true;
  copyCommand(*page.editor);
  EXPECT_EQ(page.files.copied, std::vector<std::string>{"PNG 960x600"});
  EXPECT_EQ(page.status.messageText, "copied — paste it wherever it is going");

  Host inShell(true);
  inShell.shell.fails["copy_image"] = "the clipboard is held by another program";
  copyCommand(*inShell.editor);
  // The picture is rasterised and handed over before the shell reports its failure, so the bytes
  // are there even though the copy did not succeed.
  EXPECT_EQ(inShell.shell.calls[0].bytes, "PNG 960x600");
  EXPECT_EQ(inShell.status.messageText,
            "could not copy the image: the clipboard is held by another program");
}

// The return value tells the caller whether the clipboard held something the editor took. Plain
// text gives false and leaves no undo step.
TEST(FilesPaste, OnlyAnImageIsTakenFromTheClipboard) {
  Host host;
  const std::vector<ClipboardItem> text{{"text/plain", std::nullopt}};
  EXPECT_FALSE(paste(*host.editor, text));
  EXPECT_FALSE(host.state().history.canUndo());

  // The image comes second on purpose: paste has to look past the HTML item, which carries no
  // file, to find it.
  const std::vector<ClipboardItem> both{{"text/html", std::nullopt},
                                        {"image/png", fileOf("image.png", "image/png", "png")}};
  EXPECT_TRUE(paste(*host.editor, both));
  EXPECT_EQ(host.status.messageText, "ready to annotate");
  // 40 is the width the double decodes when a test sets no other size.
  EXPECT_EQ(host.state().doc.space.width, 40);
  EXPECT_FALSE(host.state().fileHandle);
}

TEST(FilesOpen, APageOffersItsChooserAndTheShellItsDialog) {
  Host page;
  openCommand(*page.editor);
  EXPECT_EQ(page.files.accept, ".tolv,.svg,image/*");
  ASSERT_TRUE(page.files.chosen);
  // The chooser only stores a callback when it opens. Calling it plays the part of the user
  // picking a file, and the rest of the load runs inside this call.
  page.files.chosen(fileOf("a.png", "image/png", "png"));
  EXPECT_EQ(page.status.messageText, "ready to annotate");

  Host inShell(true);
  // A document comes back from the dialog as text with its path, and that path becomes the file
  // handle, so Save can write in place.
  JsonObject answer{{"path", Json{"/docs/notes.tolv"}},
                    {"name", Json{"notes.tolv"}},
                    {"text", Json{write(newDocument({.title = "Notes"}))}}};
  inShell.shell.answers["open_document"] = Json{answer};
  openCommand(*inShell.editor);
  EXPECT_EQ(inShell.status.messageText, "opened notes.tolv");
  EXPECT_EQ(inShell.state().fileHandle, "/docs/notes.tolv");

  // A picture chosen in the desktop's dialog opens as a dropped one does, without a file.
  inShell.shell.answers["open_document"] = Json{JsonObject{{"path", Json{"/pics/cat.png"}},
                                                           {"name", Json{"cat.png"}},
                                                           {"type", Json{"image/png"}},
                                                           {"base64", Json{"iVBORw0KGgo="}}}};
  openCommand(*inShell.editor);
  EXPECT_EQ(inShell.status.messageText, "ready to annotate");
  EXPECT_EQ(inShell.state().doc.title, "cat");
  EXPECT_FALSE(inShell.state().fileHandle);

  // No answer is prepared here, which stands for a dialog closed without a choice. The document
  // must not be replaced, so there is nothing to undo.
  Host cancelled(true);
  openCommand(*cancelled.editor);
  EXPECT_FALSE(cancelled.state().history.canUndo());
}

// Abilities are asked for by name. In a page copy-out follows the browser's clipboard support,
// save and open are there regardless, and capture and associate are refused.
TEST(HostBridge, APageHasNoShellAndSaysSo) {
  Host page;
  EXPECT_FALSE(isShell(*page.editor));
  EXPECT_FALSE(can(*page.editor, "capture"));
  EXPECT_FALSE(can(*page.editor, "associate"));
  EXPECT_FALSE(can(*page.editor, "copy-out"));
  page.files.clipboardImages = true;
  EXPECT_TRUE(can(*page.editor, "copy-out"));
  EXPECT_TRUE(can(*page.editor, "save"));
  EXPECT_TRUE(can(*page.editor, "open"));
  EXPECT_FALSE(can(*page.editor, "print"));
  EXPECT_FALSE(canWriteInPlace(*page.editor));
  EXPECT_TRUE(page.shell.handlers.empty()) << "a page subscribes to nothing";
  std::string failure;
  // Without a shell the request ends in the failure callback and does not throw, so a caller has
  // one place to handle errors.
  shell::captureRegion(*page.editor, {[](bool) {}, [&](const Failure& f) { failure = f.message; }});
  EXPECT_EQ(failure, "there is no shell to ask");
  captureCommand(*page.editor);
  EXPECT_TRUE(page.shell.calls.empty());

  Host inShell(true);
  EXPECT_TRUE(isShell(*inShell.editor));
  EXPECT_TRUE(can(*inShell.editor, "capture"));
  EXPECT_TRUE(canWriteInPlace(*inShell.editor));
  // Attaching inside a shell subscribes to five events; the tests below fire four of them.
  EXPECT_EQ(inShell.shell.handlers.size(), 5u);
}

// A capture arrives as two events, the copied flag and then the picture, and becomes a new
// document with the arrow tool chosen and nothing selected.
TEST(HostBridge, ACaptureBecomesAScreenshotToPointAt) {
  for (const bool copied : {true, false}) {
    Host host(true);
    host.files.decodes = PixelSize{1920, 1080};
    host.state().fileHandle = "/tmp/before.tolv";
    // The flag has to come before the picture, because the message is put together when the
    // picture arrives and its wording depends on the flag.
    host.shell.fire("nestrel://capture-copied", Json{copied});
    host.shell.fire("nestrel://captured", Json{"iVBORw0KGgo="});
    // The shell sends bare base64, so the editor has to put the PNG data URL prefix in front
    // before it can be decoded.
    EXPECT_EQ(host.files.decoded.back(), "data:image/png;base64,iVBORw0KGgo=");
    EXPECT_EQ(host.state().doc.title, "Screenshot");
    EXPECT_EQ(host.state().doc.space.width, 1920);
    EXPECT_EQ(host.state().doc.space.height, 1080);
    EXPECT_EQ(host.state().tool, "arrow");
    EXPECT_FALSE(host.state().selection);
    EXPECT_FALSE(host.state().fileHandle) << "the first Save of a capture asks where";
    EXPECT_EQ(host.status.messageText,
              copied ? "captured and copied — paste it, or point at what matters"
                     : "captured — point at what matters");
    run(*host.editor, "undo");
    EXPECT_EQ(host.state().doc.title, "Untitled");
  }
}

// The steps share one host and build on each other, so their order matters.
TEST(HostBridge, EventsThatGoWrongOrWarn) {
  Host host(true);
  host.files.decodes.reset();
  host.shell.fire("nestrel://captured", Json{"garbage"});
  EXPECT_EQ(host.status.messageText,
            "the capture could not be read: the browser could not decode that image");
  EXPECT_EQ(host.state().doc.title, "Untitled");
  EXPECT_FALSE(host.state().history.canUndo());

  // The status still holds the "bad" of the failed capture above. Finding it unchanged is how the
  // test sees that true says nothing, while false, fired next, replaces it with a warning.
  host.shell.fire("nestrel://print-key", Json{true});
  EXPECT_EQ(host.status.kind, "bad") << "true says nothing";
  host.shell.fire("nestrel://print-key", Json{false});
  EXPECT_EQ(host.status.messageText, PRINT_KEY_HELD);
  EXPECT_EQ(host.status.kind, "warn");

  host.shell.fails["capture_region"] = "no monitor to capture";
  captureCommand(*host.editor);
  EXPECT_EQ(host.status.messageText, "could not capture the screen: no monitor to capture");
}

// An opened event takes the same path as the answer of the open dialog: text keeps its path as the
// file handle, and a picture does not.
TEST(HostBridge, ADocumentHandedOverKeepsItsPath) {
  Host host(true);
  host.shell.fire("nestrel://opened",
                  Json{JsonObject{{"path", Json{"/home/ada/plan.tolv"}},
                                  {"name", Json{"plan.tolv"}},
                                  {"text", Json{write(newDocument({.title = "Plan"}))}}}});
  EXPECT_EQ(host.status.messageText, "opened plan.tolv");
  EXPECT_EQ(host.state().fileHandle, "/home/ada/plan.tolv");
  EXPECT_EQ(host.state().doc.title, "Plan");

  host.shell.fire("nestrel://opened", Json{JsonObject{{"path", Json{"/x.tolv"}},
                                                      {"name", Json{"x.tolv"}},
                                                      {"text", Json{"@nonsense"}}}});
  EXPECT_EQ(host.status.messageText.rfind("refused: ", 0), 0u) << host.status.messageText;
  // The refused document must not leave its path behind, or the next Save would write the plan
  // into /x.tolv.
  EXPECT_EQ(host.state().fileHandle, "/home/ada/plan.tolv");

  // A picture chosen in the desktop's open dialog arrives as bytes and opens as in a page.
  host.shell.fire("nestrel://opened", Json{JsonObject{{"path", Json{"/pics/cat.png"}},
                                                      {"name", Json{"cat.png"}},
                                                      {"type", Json{"image/png"}},
                                                      {"base64", Json{"iVBORw0KGgo="}}}});
  EXPECT_EQ(host.status.messageText, "ready to annotate");
  EXPECT_FALSE(host.state().fileHandle) << "only a document keeps its path";
}

}  // namespace
}  // namespace nestrel::editortest
