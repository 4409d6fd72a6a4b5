#include <gtest/gtest.h>

#include <set>

#include "editor/host/rehearse.h"
#include "files/writer.h"

namespace nestrel {
namespace {

// The rehearsal is worth its time only if it runs what an open runs: every kind of mark the tools
// make, a picture of many letters, and a document the reader admits.
TEST(EditorRehearsal, OpensADocumentOfEveryKindOfMark) {
  const GraphicDocument doc = rehearsalDocument(12, 4000);
  std::set<std::string> roles;
  for (const Primitive& p : doc.scene) roles.insert(p.role);
  EXPECT_EQ(roles,
            (std::set<std::string>{"image", "rect", "ellipse", "line", "path", "group", "text"}));
  EXPECT_EQ(doc.scene.size(), 13u);
  EXPECT_GE(doc.scene.front().source.str().size(), 4000u);
  EXPECT_NE(write(doc).find("Rehearsal"), std::string::npos);

  // The picture and each mark are drawn; nothing is thrown.
  EXPECT_EQ(rehearseOpening(12, 4000), 13u);
  EXPECT_EQ(rehearsePicture(4000), 1u);
}

}  // namespace
}  // namespace nestrel
