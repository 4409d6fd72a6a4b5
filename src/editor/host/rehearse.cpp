// A rehearsal of opening a document, touching no editor.
#include "editor/host/rehearse.h"

#include "editor/host/document_json.h"
#include "editor/host/json.h"
#include "editor/repaint/screen.h"
#include "files/reader.h"
#include "files/writer.h"
#include "tolvex/byte_text.h"

namespace nestrel {

namespace {

// Builds a drawing as JSON text, parses it into a document, then sends that through write, read
// and a drawing of its own, so that the code of an open runs with no editor involved. One picture
// lies at the bottom and markJson's marks are strung over it, their ids coming from one counter
// passed by reference. The opening also decodes the picture's letters, and the picture-only
// rehearsal is the same path with no marks.
std::string number(int n) {
  return std::to_string(n);
}

// One mark of the kind its index picks, at a place of its own.
std::string markJson(int i, int& id) {
  // The remainders scatter the marks inside the 1200 by 700 space: x stays within 20 to 919 and y
  // within 20 to 519. Mark 10 gets x = 20 + 970 % 900 = 90 and y = 20 + 610 % 500 = 130.
  const std::string x = number(20 + (i * 97) % 900);
  const std::string y = number(20 + (i * 61) % 500);
  const std::string a = "\"a" + number(id++) + "\"";
  switch (i % 6) {
    case 0:
      return "{\"role\":\"rect\",\"id\":" + a + ",\"x\":" + x + ",\"y\":" + y +
             ",\"width\":120,\"height\":60,\"style\":\"s-box\"}";
    case 1:
      return "{\"role\":\"ellipse\",\"id\":" + a + ",\"cx\":" + x + ",\"cy\":" + y +
             ",\"rx\":50,\"ry\":30,\"style\":\"s-box\"}";
    case 2:
      return "{\"role\":\"line\",\"id\":" + a + ",\"x1\":" + x + ",\"y1\":" + y + ",\"x2\":" + y +
             ",\"y2\":" + x + ",\"style\":\"s-line\"}";
    case 3: {
      std::string ops = "\"move\"";
      std::string coords = x + "," + y;
      // Each cubic takes six numbers, so the nine ops go with 2 + 8 * 6 = 50 coords. For k = 1 it
      // adds 10,8,12,-8,15,6 and for k = 2 it adds 20,8,22,-8,25,0.
      for (int k = 1; k <= 8; ++k) {
        ops += ",\"cubic\"";
        coords += "," + number(k * 10) + ",8," + number(k * 10 + 2) + ",-8," + number(k * 10 + 5) +
                  "," + number(k % 2 * 6);
      }
      return "{\"role\":\"path\",\"id\":" + a + ",\"ops\":[" + ops + "],\"coords\":[" + coords +
             "],\"style\":\"" + (i % 12 == 3 ? "s-mark" : "s-line") + "\"}";
    }
    case 4: {
      // A group uses three ids, its own first: counting from 2 at mark 0, mark 4 is a6, its line
      // a7 and its head a8.
      const std::string line = "{\"role\":\"line\",\"id\":\"a" + number(id++) + "\",\"x1\":" + x +
                               ",\"y1\":" + y + ",\"x2\":" + y + ",\"y2\":" + x +
                               ",\"style\":\"s-line\"}";
      const std::string head = "{\"role\":\"polygon\",\"id\":\"a" + number(id++) +
                               "\",\"points\":[{\"x\":" + x + ",\"y\":" + y + "},{\"x\":" + y +
                               ",\"y\":" + x + "},{\"x\":" + x + ",\"y\":" + x +
                               "}],\"style\":\"s-head\"}";
      return "{\"role\":\"group\",\"id\":" + a + ",\"children\":[" + line + "," + head + "]}";
    }
    default:
      return "{\"role\":\"text\",\"id\":" + a + ",\"x\":" + x + ",\"y\":" + y +
             ",\"content\":\"note " + number(i) +
             "\",\"font\":[\"sans\"],\"size\":18,\"styled\":\"s-text\"}";
  }
}

}  // namespace

GraphicDocument rehearsalDocument(int marks, std::size_t pictureLetters) {
  // Letters of a picture that no one decodes into pixels: what they say does not matter, only
  // that there are many of them, as in a screenshot.
  std::string picture = "data:image/png;base64,";
  picture.reserve(picture.size() + pictureLetters + 4);
  // Whole groups of four letters need no base64 padding. Asking for 65536 gives 16385 groups, or
  // 65540 letters, which the spare 4 in the reserve cover.
  for (std::size_t i = 0; i < pictureLetters / 4 + 1; ++i) picture += "iVBO";
  std::string json =
      "{\"title\":\"Rehearsal\",\"space\":{\"width\":1200,\"height\":700},\"styles\":{"
      "\"s-line\":{\"stroke\":{\"paint\":\"#e5484d\",\"width\":3,\"cap\":\"round\","
      "\"join\":\"round\"}},"
      "\"s-box\":{\"stroke\":{\"paint\":\"#0091ff\",\"width\":4,\"cap\":\"butt\","
      "\"join\":\"miter\"}},"
      "\"s-mark\":{\"stroke\":{\"paint\":\"#ffb224\",\"width\":18,\"cap\":\"round\","
      "\"join\":\"round\",\"opacity\":0.35}},"
      "\"s-head\":{\"fill\":{\"paint\":\"#e5484d\"}},"
      "\"s-text\":{\"fill\":{\"paint\":\"#11181c\"}}},"
      "\"scene\":[{\"role\":\"image\",\"id\":\"a1\",\"x\":0,\"y\":0,\"width\":1200,"
      "\"height\":700,\"source\":\"" +
      picture + "\"}";
  // The picture holds a1 and comes first in the scene, so every mark can lead with a comma.
  int id = 2;
  for (int i = 0; i < marks; ++i) json += "," + markJson(i, id);
  json += "]}";
  return documentFromJson(parseJson(json));
}

std::size_t rehearseOpening(int marks, std::size_t pictureLetters) {
  const GraphicDocument doc = read(write(rehearsalDocument(marks, pictureLetters)));
  DocumentDrawing drawing;
  SourceTokens tokens;
  drawing.update(doc, 1, tokens);
  // The page shows a picture from its bytes.
  const std::string& picture = doc.scene.front().source.str();
  // The view skips the prefix without copying the letters, and the decoded bytes are dropped.
  tolvex::decodeBase64(std::string_view(picture).substr(picture.find(',') + 1));
  return drawing.art().size();
}

std::size_t rehearsePicture(std::size_t pictureLetters) {
  return rehearseOpening(0, pictureLetters);
}

}  // namespace nestrel
