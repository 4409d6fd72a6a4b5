// The picture goes to the shell as a PNG file of its own pixels, whatever kind of picture the
// backdrop holds: the port cuts the whole of it, which decodes it and encodes it afresh.
#include "editor/pictures/copy_text.h"

#include "editor/chrome/messages.h"
#include "editor/host/host_bridge.h"
#include "editor/pictures/pictures.h"
#include "model/scene.h"
#include "tolvex/byte_text.h"

namespace nestrel {

namespace {

// Copies the text in the document's bottom picture through two calls that answer by callback. The
// picture port re-encodes the whole picture as a PNG data URI, then the decoded bytes go to the
// shell, which answers with a line count or a failure. Past the first check, each outcome is told
// to the user.
constexpr std::string_view PNG_URI = "data:image/png;base64,";

}  // namespace

std::string copiedLines(std::size_t lines) {
  if (lines == 0) return "no text found";
  return "copied " + std::to_string(lines) + (lines == 1 ? " line" : " lines") + " of text";
}

void copyTextCommand(Editor& editor) {
  if (!can(editor, "read-text")) return;
  const GraphicDocument& doc = editor.state.doc;
  if (doc.scene.empty() || !isBackdrop(doc, &doc.scene.front()) || !editor.ports.pictures) {
    say(editor, std::string(COPY_TEXT_UNREADY));
    return;
  }
  // The callbacks keep copies of this closure, since the local is gone if the port answers later.
  // The editor is held by reference, so it must outlive the answer.
  const auto failed = [&editor](const std::string& why) {
    say(editor, "could not copy the text: " + why, MessageKind::Bad);
  };
  // Said before the cut because the port may answer at once, and the outcome has to come after
  // this message.
  say(editor, "reading the text in the picture…");
  editor.ports.pictures->cut(
      doc.scene.front().source,
      [](PixelSize natural) -> std::optional<PixelCut> {
        return PixelCut{0, 0, natural.width, natural.height};
      },
      [&editor, failed](const PictureCut& outcome) {
        // The prefix is checked before its length is cut off below, where substr would throw on a
        // shorter text.
        if (outcome.status != PictureCut::Status::Done || !outcome.text.starts_with(PNG_URI)) {
          failed(outcome.status == PictureCut::Status::Undecodable
                     ? "the browser could not decode the picture"
                     : "the picture could not be made into a PNG file");
          return;
        }
        const std::optional<tolvex::Bytes> png =
            tolvex::decodeBase64(outcome.text.substr(PNG_URI.size()));
        if (!png) {
          failed("the picture could not be made into a PNG file");
          return;
        }
        shell::copyText(editor, std::string(png->begin(), png->end()),
                        {[&editor](std::size_t lines) { say(editor, copiedLines(lines)); },
                         [failed](const Failure& failure) { failed(failure.message); }});
      });
}

}  // namespace nestrel
