// Fuzzes the SVG importer, the part that reads files from strangers: any bytes must end in a
// document, an Unconvertible or the range error of a number the grid cannot hold, never in
// another exception or a crash. A document that comes out must write, read back and write again
// the same bytes, and its standalone SVG must be well-formed XML. A text the page's own reader of
// plain XML accepts must give libxml2's very tree.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/reader.h"
#include "files/writer.h"
#include "svg/import_convert.h"
#include "svg/native/libxml_reader.h"
#include "svg/standalone.h"
#include "svg/xml_guard.h"
#include "svg/xml_plain.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool sameTree(const nestrel::XmlNode& a, const nestrel::XmlNode& b) {
  if (a.ns != b.ns || a.name != b.name || a.text != b.text) return false;
  if (a.attributes.size() != b.attributes.size() || a.children.size() != b.children.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.attributes.size(); ++i) {
    const nestrel::XmlAttribute& x = a.attributes[i];
    const nestrel::XmlAttribute& y = b.attributes[i];
    if (x.ns != y.ns || x.name != y.name || x.value != y.value) return false;
  }
  for (std::size_t i = 0; i < a.children.size(); ++i) {
    if (!sameTree(a.children[i], b.children[i])) return false;
  }
  return true;
}

// The page reads plain XML itself after the guard, and the browser's parser reads the rest.
void checkPlainReader(std::string_view text) {
  const std::optional<nestrel::XmlNode> plain = nestrel::readPlainXml(text);
  if (!plain) return;
  try {
    nestrel::guardXml(text);
  } catch (const nestrel::XmlError&) {
    return;
  }
  nestrel::XmlNode full;
  try {
    full = nestrel::parseXml(text);
  } catch (const nestrel::XmlError&) {
    // libxml2's warnings refuse here (a namespace name that is not an absolute URI, a processing
    // instruction named like xml...), where a browser's parser reads on, as the plain reader does.
    return;
  }
  check(sameTree(*plain, full));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkPlainReader(text);
  nestrel::GraphicDocument doc;
  try {
    doc = nestrel::svgimport::convert(text, nestrel::parseXml, {.digest = std::string(64, 'a')});
  } catch (const nestrel::svgimport::Unconvertible& refusal) {
    check(*refusal.what() != '\0');
    return 0;
  } catch (const std::range_error& overflow) {
    check(std::string_view(overflow.what()).starts_with("not a finite number"));
    return 0;
  }
  // Any exception from here on is a fault: libFuzzer reports it as a crash.
  const std::string written = nestrel::write(doc);
  const nestrel::GraphicDocument back = nestrel::read(written);
  check(nestrel::write(back) == written);
  nestrel::parseXml(nestrel::toSVG(doc));
  return 0;
}
