// Canonical text and hashing.
#include "model/canonical.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/numbers.h"
#include "model/utf8.h"

namespace nestrel {

namespace {

void append(std::string& out, const CanonicalValue& v);

using Field = const CanonicalValue::Record::value_type*;
void writeRecord(std::string& out, const CanonicalValue::Record& fields, std::span<Field> room);

struct Appender {
  std::string& out;
  void operator()(std::monostate) const { out += "null"; }
  void operator()(bool b) const { out += b ? "true" : "false"; }
  void operator()(double n) const { out += fmt(q(n)); }
  void operator()(const std::string& s) const { appendJsonString(out, s); }
  void operator()(const CanonicalValue::Sequence& items) const {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) out += ',';
      append(out, items[i]);
    }
    out += ']';
  }
  void operator()(const CanonicalValue::Record& fields) const {
    std::array<Field, 8> few;
    if (fields.size() > few.size()) {
      std::vector<Field> many(fields.size());
      writeRecord(out, fields, many);
    } else {
      writeRecord(out, fields, few);
    }
  }
};

// A style is written for every one of the thousands an import interns, so its few fields are
// ordered in room the caller gives, mostly in order already. Nothing here needs undoing when a
// call throws, which keeps the page's exception handling out of each call.
void writeRecord(std::string& out, const CanonicalValue::Record& fields, std::span<Field> room) {
  std::size_t count = 0;
  for (const auto& field : fields) {
    if (!std::holds_alternative<std::monostate>(field.second.value)) room[count++] = &field;
  }
  const std::span<Field> order = room.first(count);
  const auto less = [](Field a, Field b) { return utf16Less(a->first, b->first); };
  if (!std::is_sorted(order.begin(), order.end(), less)) {
    std::stable_sort(order.begin(), order.end(), less);
  }
  out += '{';
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i) out += ',';
    appendJsonString(out, order[i]->first);
    out += ':';
    append(out, order[i]->second);
  }
  out += '}';
}

void append(std::string& out, const CanonicalValue& v) {
  std::visit(Appender{out}, v.value);
}

template <typename T>
void member(CanonicalValue::Record& record, const char* key, const std::optional<T>& value) {
  if (value) record.emplace_back(key, CanonicalValue{*value});
}

CanonicalValue numbers(const std::vector<double>& values) {
  CanonicalValue::Sequence items;
  items.reserve(values.size());
  for (const double n : values) items.push_back(CanonicalValue{n});
  return CanonicalValue{std::move(items)};
}

// Supplementary characters sort as their surrogates, which lie below U+E000.
std::uint32_t utf16Key(std::uint32_t cp) {
  if (cp >= 0x10000) return 0xd800 + ((cp - 0x10000) >> 10);
  return cp;
}

}  // namespace

// Declared apart, so that clang with libstdc++ never instantiates the recursive members before
// the type is complete.
CanonicalValue::CanonicalValue() = default;
CanonicalValue::CanonicalValue(Variant v) : value(std::move(v)) {}
CanonicalValue::CanonicalValue(const CanonicalValue&) = default;
CanonicalValue::CanonicalValue(CanonicalValue&&) noexcept = default;
CanonicalValue& CanonicalValue::operator=(const CanonicalValue&) = default;
CanonicalValue& CanonicalValue::operator=(CanonicalValue&&) noexcept = default;
CanonicalValue::~CanonicalValue() = default;

// Copies the runs between escapes whole: a picture's data URI passes through here on its way to
// the page.
void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out.push_back(HEX[c >> 4]);
        out.push_back(HEX[c & 15]);
    }
  }
  out.append(text.substr(run));
  out.push_back('"');
}

std::string canonical(const CanonicalValue& v) {
  std::string out;
  // Room for a style's text without regrowing it on the way.
  out.reserve(96);
  append(out, v);
  return out;
}

CanonicalValue canonicalValue(const Paint& paint) {
  if (const auto* reference = std::get_if<Reference>(&paint)) {
    return CanonicalValue{CanonicalValue::Record{{"$ref", CanonicalValue{reference->target}}}};
  }
  return CanonicalValue{std::get<std::string>(paint)};
}

CanonicalValue canonicalValue(const Style& style) {
  CanonicalValue::Record record;
  record.reserve(2);
  if (style.fill) {
    CanonicalValue::Record fill;
    fill.reserve(3);
    fill.emplace_back("paint", canonicalValue(style.fill->paint));
    member(fill, "rule", style.fill->rule);
    member(fill, "opacity", style.fill->opacity);
    record.emplace_back("fill", CanonicalValue{std::move(fill)});
  }
  if (style.stroke) {
    const StrokeSet& s = *style.stroke;
    CanonicalValue::Record stroke;
    stroke.reserve(7);
    stroke.emplace_back("paint", canonicalValue(s.paint));
    stroke.emplace_back("width", CanonicalValue{s.width});
    if (s.dash) stroke.emplace_back("dash", numbers(*s.dash));
    member(stroke, "cap", s.cap);
    member(stroke, "join", s.join);
    member(stroke, "miter", s.miter);
    member(stroke, "opacity", s.opacity);
    record.emplace_back("stroke", CanonicalValue{std::move(stroke)});
  }
  return CanonicalValue{std::move(record)};
}

namespace {

// The members in the order canonical() sorts them into. None of these functions holds anything
// that needs undoing when a call throws, which keeps the page's exception handling out of
// each call.
void appendNumber(std::string& out, double n) {
  out += fmt(q(n));
}

void appendPaint(std::string& out, const Paint& paint) {
  if (const auto* reference = std::get_if<Reference>(&paint)) {
    out += "{\"$ref\":";
    appendJsonString(out, reference->target);
    out += '}';
  } else {
    appendJsonString(out, std::get<std::string>(paint));
  }
}

// A member that others follow: its key with quotes and colon, its value, a comma.
void appendMember(std::string& out, std::string_view key, double n) {
  out += key;
  appendNumber(out, n);
  out += ',';
}

void appendMember(std::string& out, std::string_view key, const std::string& text) {
  out += key;
  appendJsonString(out, text);
  out += ',';
}

void appendFill(std::string& out, const FillSet& fill) {
  out += '{';
  if (fill.opacity) appendMember(out, "\"opacity\":", *fill.opacity);
  out += "\"paint\":";
  appendPaint(out, fill.paint);
  if (fill.rule) {
    out += ",\"rule\":";
    appendJsonString(out, *fill.rule);
  }
  out += '}';
}

void appendStroke(std::string& out, const StrokeSet& s) {
  out += '{';
  if (s.cap) appendMember(out, "\"cap\":", *s.cap);
  if (s.dash) {
    out += "\"dash\":[";
    for (std::size_t i = 0; i < s.dash->size(); ++i) {
      if (i) out += ',';
      appendNumber(out, (*s.dash)[i]);
    }
    out += "],";
  }
  if (s.join) appendMember(out, "\"join\":", *s.join);
  if (s.miter) appendMember(out, "\"miter\":", *s.miter);
  if (s.opacity) appendMember(out, "\"opacity\":", *s.opacity);
  out += "\"paint\":";
  appendPaint(out, s.paint);
  out += ",\"width\":";
  appendNumber(out, s.width);
  out += '}';
}

void appendStyle(std::string& out, const Style& style) {
  out += '{';
  if (style.fill) {
    out += "\"fill\":";
    appendFill(out, *style.fill);
  }
  if (style.stroke) {
    if (style.fill) out += ',';
    out += "\"stroke\":";
    appendStroke(out, *style.stroke);
  }
  out += '}';
}

}  // namespace

std::string canonicalText(const Style& style) {
  std::string out;
  out.reserve(96);
  appendStyle(out, style);
  return out;
}

std::string fnv1a(std::string_view text) {
  std::uint32_t h = 0x811c9dc5u;
  for (const char ch : text) {
    h ^= static_cast<unsigned char>(ch);
    h *= 0x01000193u;
  }
  static constexpr char HEX[] = "0123456789abcdef";
  std::string digits(8, '0');
  for (int i = 7; i >= 0; --i, h >>= 4) digits[i] = HEX[h & 0xf];
  return digits;
}

bool utf16Less(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = nextCodePoint(a, i);
    const char32_t cb = nextCodePoint(b, j);
    if (ca != cb) {
      const std::uint32_t ka = utf16Key(ca), kb = utf16Key(cb);
      if (ka != kb) return ka < kb;
      return ca < cb;  // same high surrogate: the code point order is the low surrogate's
    }
  }
  return i == a.size() && j < b.size();
}

}  // namespace nestrel
