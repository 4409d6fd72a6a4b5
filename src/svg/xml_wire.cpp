// Reading the page's element tree form.
#include "svg/xml_wire.h"

#include <algorithm>
#include <string>
#include <vector>

namespace nestrel {

namespace {

// Rebuilds a tree in one forward pass: a mark picks the step, field() reads up to the next mark,
// and a stack of open elements says where new nodes attach. Any departure from the form throws, so
// no partial tree is returned.
constexpr std::string_view MARKS{"\x01\x02\x03\x04\x05", 5};

class WireReader {
 public:
  explicit WireReader(std::string_view wire) : wire_(wire) {}

  XmlNode root() {
    XmlNode root;
    // These pointers survive vector growth because only the innermost open element gains children,
    // and the siblings that growth may move are already closed and off the stack.
    std::vector<XmlNode*> open;
    bool started = false;
    while (at_ < wire_.size()) {
      const char mark = wire_[at_++];
      if (mark == WIRE_ELEMENT) {
        if (open.empty() && started) fail("a second root element");
        XmlNode* node = &root;
        if (!open.empty()) node = &open.back()->children.emplace_back();
        started = true;
        // For \x01\x02g\x04 the namespace is empty, the name is g, and the end mark then empties
        // the stack.
        node->ns = field();
        expect(WIRE_PART);
        node->name = field();
        if (node->name.empty()) fail("an element without a name");
        open.push_back(node);
      } else if (mark == WIRE_ATTRIBUTE) {
        // A child, even a text run, closes the attribute list of its element.
        if (open.empty() || !open.back()->children.empty()) fail("an attribute out of place");
        XmlAttribute attribute;
        attribute.ns = field();
        expect(WIRE_PART);
        attribute.name = field();
        expect(WIRE_PART);
        attribute.value = field();
        open.back()->attributes.push_back(std::move(attribute));
      } else if (mark == WIRE_TEXT) {
        if (open.empty()) fail("text outside the root element");
        open.back()->children.emplace_back().text = field();
      } else if (mark == WIRE_END) {
        if (open.empty()) fail("an end without an element");
        open.pop_back();
      } else {
        fail("a character outside any mark");
      }
    }
    if (!started || !open.empty()) fail("the tree ends early");
    return root;
  }

 private:
  // The characters up to the next mark.
  std::string field() {
    // With no mark left the search gives npos, which min turns into the end of the input.
    const std::size_t end = std::min(wire_.find_first_of(MARKS, at_), wire_.size());
    std::string out(wire_.substr(at_, end - at_));
    at_ = end;
    return out;
  }

  void expect(char mark) {
    if (at_ >= wire_.size() || wire_[at_] != mark) fail("a part missing");
    ++at_;
  }

  [[noreturn]] void fail(const char* what) const {
    throw XmlError(std::string("the parsed tree is damaged: ") + what);
  }

  std::string_view wire_;
  std::size_t at_ = 0;
};

}  // namespace

XmlNode readWireTree(std::string_view wire) {
  return WireReader(wire).root();
}

}  // namespace nestrel
