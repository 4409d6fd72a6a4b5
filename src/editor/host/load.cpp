// The rules of load, tried in order, each reading the file only once it has claimed it.
#include "editor/host/load.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "files/reader.h"
#include "model/scene.h"
#include "svg/import_convert.h"
#include "svg/import_viewbox.h"
#include "svg/sha256.h"

namespace nestrel {

namespace {

// Sorts an incoming file into document, SVG or picture by its name and type, then reads it and
// builds a LoadResult. load makes the choice and refuses unsuitable or oversized files before any
// read; the SVG and picture routes wrap the bytes in a data URI when they need an image source.
// Work goes on in callbacks that may run after load has returned, so they copy the file and the
// caller's callbacks but hold the editor by reference, and it must outlive them. Exceptions thrown
// while a document is built become a Failure.
bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Rounds to the nearest whole megabyte: 70,000,000 bytes is 66.76, plus 0.5 is 67.26, cut to "67".
std::string megabytes(double bytes) {
  return std::to_string(static_cast<long long>(bytes / (1024 * 1024) + 0.5));
}

// The failure a thrown exception stands for: the reader's refusal keeps its own name.
Failure failureOf(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const Refusal& e) {
    return {e.what(), std::string(REFUSAL)};
  } catch (const std::exception& e) {
    return {e.what(), ""};
  }
}

// Two waits in a row: the bytes, then the decoded size, which the backdrop needs. A failure of
// either goes straight to the caller's failed.
void picture(Editor& editor, const IncomingFile& file, const Then<LoadResult>& then) {
  file.read({[&editor, file, then](std::string bytes) {
               ImageSource source(dataUri(file.type, bytes));
               bytes.clear();
               editor.host.files->imageSize(
                   source, {[source, name = file.name, then](PixelSize size) {
                              LoadResult result{"image", {}, std::nullopt, std::nullopt};
                              try {
                                result.doc =
                                    withBackdrop(source, size.width, size.height, stem(name));
                              } catch (...) {
                                then.failed(failureOf(std::current_exception()));
                                return;
                              }
                              // Called outside the try, so an exception thrown by the caller's own
                              // done is not reported as a failed load as well.
                              then.done(std::move(result));
                            },
                            then.failed});
             },
             then.failed});
}

// Tries to convert the SVG into a document; only when the converter declares it Unconvertible is
// the same text embedded as a picture, with the reason kept in the result. Other exceptions fail
// the load.
void svg(Editor& editor, const IncomingFile& file, const Then<LoadResult>& then) {
  file.read({[&editor, file, then](std::string text) {
               const std::string title = stem(file.name);
               LoadResult result{"converted", {}, file.name, std::nullopt};
               try {
                 const auto reader = [&editor](std::string_view xml) {
                   return editor.host.files->readXml(xml);
                 };
                 result.doc = svgimport::convert(text, reader, {title, sha256Hex(text)});
               } catch (const svgimport::Unconvertible& refused) {
                 const std::string why = refused.what();
                 // The type is spelled out because the file may have been recognised by its ".svg"
                 // name alone, with another type or none.
                 ImageSource source(dataUri("image/svg+xml", text));
                 const auto embed = [source, title, name = file.name, why, then](
                                        PixelSize size, std::optional<Extent> declared) {
                   LoadResult result{"embedded", {}, name, why};
                   const Extent box =
                       declared ? *declared : Extent{double(size.width), double(size.height)};
                   try {
                     result.doc = withBackdrop(source, box.width, box.height, title);
                   } catch (...) {
                     then.failed(failureOf(std::current_exception()));
                     return;
                   }
                   then.done(std::move(result));
                 };
                 // A view box found in the text gives the size at once, and the zero size passed
                 // along is then ignored. Without one the platform has to decode the picture to
                 // measure it.
                 if (const std::optional<Extent> box = svgimport::svgViewBox(text)) {
                   embed(PixelSize{0, 0}, box);
                 } else {
                   editor.host.files->imageSize(
                       source,
                       {[embed](PixelSize size) { embed(size, std::nullopt); }, then.failed});
                 }
                 // Leaves before the done call at the end, which would otherwise complete a second
                 // time with an empty "converted" result.
                 return;
               } catch (...) {
                 then.failed(failureOf(std::current_exception()));
                 return;
               }
               then.done(std::move(result));
             },
             then.failed});
}

}  // namespace

std::string dataUri(std::string_view type, std::string_view bytes) {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out = "data:";
  // Eight is the length of ";base64,", and every started group of three bytes takes four
  // characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve(out.size() + type.size() + 8 + (bytes.size() + 2) / 3 * 4);
  out += type;
  out += ";base64,";
  std::size_t i = 0;
  // The cast keeps bytes from 0x80 up from turning negative and spilling sign bits into the group.
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned n = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out += ALPHABET[(n >> 18) & 63];
    out += ALPHABET[(n >> 12) & 63];
    out += ALPHABET[(n >> 6) & 63];
    out += ALPHABET[n & 63];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    // One or two bytes are left over, and padding fills the group to four characters: "M" becomes
    // "TQ==" and "Ma" becomes "TWE=".
    const unsigned n = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0);
    out += ALPHABET[(n >> 18) & 63];
    out += ALPHABET[(n >> 12) & 63];
    out += rest == 2 ? ALPHABET[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// "a.b.svg" gives "a.b", a name without a dot stays whole, and ".svg" gives an empty string.
std::string stem(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

LoadResult loadText(std::string_view text, std::string_view name) {
  return {"graphic", read(text), std::string(name), std::nullopt};
}

void load(Editor& editor, const IncomingFile& file, Then<LoadResult> then) {
  // The three tests can overlap, and the order of the branches below decides: a "text/plain" file
  // named "x.svg" is a document, and "image/svg+xml", which also has the "image/" prefix, goes to
  // the SVG route.
  const bool document = endsWith(file.name, ".tolv") || file.type == "text/plain";
  const bool vector = file.type == "image/svg+xml" || endsWith(lower(file.name), ".svg");
  const bool image = file.type.rfind("image/", 0) == 0;
  if (!document && !vector && !image) {
    then.failed({"nestrel opens .tolv documents and images, and " + file.name + " is neither", ""});
    return;
  }
  // Judged by the size the file states, before its bytes are asked for; a file of exactly the
  // limit still passes.
  if (file.size > MAX_OPEN_BYTES) {
    then.failed({file.name + " is " + megabytes(file.size) +
                     " MB, and nestrel opens files of up to " + megabytes(MAX_OPEN_BYTES) + " MB",
                 ""});
    return;
  }
  if (document) {
    file.read({[name = file.name, then](std::string text) {
                 // Declared outside the try so that done can run after it, beyond reach of the
                 // catch.
                 LoadResult result;
                 try {
                   result = loadText(text, name);
                 } catch (...) {
                   then.failed(failureOf(std::current_exception()));
                   return;
                 }
                 then.done(std::move(result));
               },
               then.failed});
  } else if (vector) {
    svg(editor, file, then);
  } else {
    picture(editor, file, then);
  }
}

}  // namespace nestrel
