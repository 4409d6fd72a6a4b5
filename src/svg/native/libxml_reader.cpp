// libxml2 as the XML reader. A file comes from anywhere, so the parser is told to do as little
// as it can beyond reading: every way XML has of reaching outside the text (external entities,
// external DTD subsets, parameter entities that could pull either in) is cut off at the SAX
// callbacks, where libxml2 asks before it acts, instead of being trusted to the options alone.
#include "svg/native/libxml_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "model/utf8.h"

namespace nestrel {

namespace {

// What the callbacks below refused, for the message; the parse is stopped at once.
struct Refused {
  std::optional<std::string> why;
};

Refused& refusalOf(void* context) {
  return *static_cast<Refused*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void refuse(void* context, std::string why) {
  Refused& refusal = refusalOf(context);
  if (!refusal.why) refusal.why = std::move(why);
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

std::string_view view(const xmlChar* s) {
  return s ? reinterpret_cast<const char*>(s) : "";
}

std::string text(const xmlChar* s) {
  return std::string(view(s));
}

// Only internal general entities are declared. libxml2 refuses their amplification beyond its
// own bound, and the copy below expands them within a budget of its own.
void entityDecl(void* context, const xmlChar* name, int type, const xmlChar* publicId,
                const xmlChar* systemId, xmlChar* content) {
  if (type != XML_INTERNAL_GENERAL_ENTITY) {
    const bool parameter =
        type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY;
    refuse(context, parameter
                        ? "a parameter entity, which this reader does not expand: %" + text(name)
                        : "an external entity, which this reader never loads: " + text(name));
    return;
  }
  xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
}

void unparsedEntityDecl(void* context, const xmlChar* name, const xmlChar*, const xmlChar*,
                        const xmlChar*) {
  refuse(context, "an external entity, which this reader never loads: " + text(name));
}

xmlParserInputPtr resolveEntity(void* context, const xmlChar*, const xmlChar* systemId) {
  refuse(context, "an external resource, which this reader never loads: " + text(systemId));
  return nullptr;
}

// The DOCTYPE's external subset (an SVG 1.1 DTD, usually) is named and never fetched.
void externalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

struct ContextFree {
  void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};
struct DocFree {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};

// Entity references are expanded here rather than by libxml2: its substitution merges every
// expansion into the text node before it, which costs time quadratic in the number of
// references (a 3 MB file of a million references to a five-letter entity takes half a
// minute). Here each expansion appends, and all of them together may add at most this much.
constexpr std::size_t ENTITY_BUDGET = std::size_t{1} << 20;
constexpr int ENTITY_DEPTH = 16;

void appendText(XmlNode& parent, std::string_view content) {
  if (!parent.children.empty() && !parent.children.back().isElement()) {
    parent.children.back().text += content;
    return;
  }
  XmlNode run;
  run.text = content;
  parent.children.push_back(std::move(run));
}

class Copier {
 public:
  explicit Copier(const xmlDoc* doc) : doc_(doc) {}

  XmlNode element(const xmlNode* element, std::size_t depth, int inEntity) {
    if (depth > MAX_XML_DEPTH) {
      throw XmlError("elements nested more than " + std::to_string(MAX_XML_DEPTH) + " deep");
    }
    XmlNode out;
    out.name = text(element->name);
    charge(out.name.size() + 1, inEntity);
    if (element->ns) out.ns = href(element->ns);
    for (const xmlAttr* a = element->properties; a; a = a->next) {
      std::string value;
      attributeText(a->children, value, inEntity);
      out.attributes.push_back({a->ns ? href(a->ns) : "", text(a->name), std::move(value)});
    }
    content(element->children, out, depth, inEntity);
    return out;
  }

 private:
  // Every character an entity adds is counted against the budget.
  void charge(std::size_t n, int inEntity) {
    if (inEntity == 0) return;
    if (n > budget_) {
      throw XmlError("entities that expand to more than " + std::to_string(ENTITY_BUDGET) +
                     " characters, which this reader does not expand");
    }
    budget_ -= n;
  }

  const xmlEntity* entity(const xmlChar* name, const xmlNode* reference, int inEntity) const {
    if (inEntity >= ENTITY_DEPTH) {
      throw XmlError("entities nested more than " + std::to_string(ENTITY_DEPTH) + " deep");
    }
    const auto* linked =
        reference ? reinterpret_cast<const xmlEntity*>(reference->children) : nullptr;
    const xmlEntity* found = linked && linked->type == XML_ENTITY_DECL
                                 ? linked
                                 : xmlGetDocEntity(const_cast<xmlDoc*>(doc_), name);
    // Left in the tree only when the entity was never declared (a DOCTYPE naming an external
    // subset turns that from an error into a warning); dropping it would lose text.
    if (!found)
      throw XmlError("a reference to an entity that is not declared: &" + text(name) + ";");
    if (found->etype != XML_INTERNAL_GENERAL_ENTITY &&
        found->etype != XML_INTERNAL_PREDEFINED_ENTITY) {
      throw XmlError("an external entity, which this reader never loads: " + text(name));
    }
    return found;
  }

  void content(const xmlNode* node, XmlNode& out, std::size_t depth, int inEntity) {
    for (; node; node = node->next) {
      switch (node->type) {
        case XML_ELEMENT_NODE:
          out.children.push_back(element(node, depth + 1, inEntity));
          break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: {
          const std::string_view chars = view(node->content);
          charge(chars.size(), inEntity);
          appendText(out, chars);
          break;
        }
        case XML_ENTITY_REF_NODE: {
          const xmlEntity* found = entity(node->name, node, inEntity);
          if (found->children) {
            content(found->children, out, depth, inEntity + 1);
          } else {
            std::string chars;
            decode(view(found->content), chars, inEntity + 1);
            appendText(out, chars);
          }
          break;
        }
        default:
          break;  // comments and processing instructions are not content
      }
    }
  }

  void attributeText(const xmlNode* node, std::string& out, int inEntity) {
    for (; node; node = node->next) {
      if (node->type == XML_TEXT_NODE) {
        const std::string_view chars = view(node->content);
        charge(chars.size(), inEntity);
        out += chars;
      } else if (node->type == XML_ENTITY_REF_NODE) {
        const xmlEntity* found = entity(node->name, node, inEntity);
        if (found->children) {
          attributeText(found->children, out, inEntity + 1);
        } else {
          decode(view(found->content), out, inEntity + 1);
        }
      } else {
        throw XmlError("markup inside an attribute value");
      }
    }
  }

  // A replacement text that libxml2 kept unparsed: character and entity references resolved.
  void decode(std::string_view raw, std::string& out, int inEntity) {
    std::size_t from = 0;
    while (from < raw.size()) {
      const std::size_t amp = raw.find('&', from);
      const std::string_view plain = raw.substr(from, amp - from);
      charge(plain.size(), inEntity);
      out += plain;
      if (amp == std::string_view::npos) return;
      const std::size_t semicolon = raw.find(';', amp);
      if (semicolon == std::string_view::npos)
        throw XmlError("an unterminated reference in an entity");
      const std::string name(raw.substr(amp + 1, semicolon - amp - 1));
      if (!name.empty() && name[0] == '#') {
        const bool hex = name.size() > 1 && name[1] == 'x';
        char* end = nullptr;
        const unsigned long code = std::strtoul(name.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
        if (end == name.c_str() + (hex ? 2 : 1) || *end != '\0' || code == 0 || code > 0x10FFFF) {
          throw XmlError("a character reference that names no character: &" + name + ";");
        }
        const std::size_t before = out.size();
        appendUtf8(out, static_cast<char32_t>(code));
        charge(out.size() - before, inEntity);
      } else {
        const xmlEntity* found =
            entity(reinterpret_cast<const xmlChar*>(name.c_str()), nullptr, inEntity);
        if (found->etype == XML_INTERNAL_PREDEFINED_ENTITY) {
          charge(1, inEntity);
          out += view(found->content);
        } else if (found->children) {
          attributeText(found->children, out, inEntity + 1);
        } else {
          decode(view(found->content), out, inEntity + 1);
        }
      }
      from = semicolon + 1;
    }
  }

  // A namespace named through an entity arrives as the reference itself, since libxml2 does
  // not substitute here; it is resolved once per declaration.
  std::string href(const xmlNs* ns) {
    const std::string raw = text(ns->href);
    if (raw.find('&') == std::string::npos) return raw;
    const auto known = namespaces_.find(ns);
    if (known != namespaces_.end()) return known->second;
    std::string resolved;
    decode(raw, resolved, 1);
    namespaces_.emplace(ns, resolved);
    return resolved;
  }

  const xmlDoc* doc_;
  std::size_t budget_ = ENTITY_BUDGET;
  std::map<const xmlNs*, std::string> namespaces_;
};

std::string parserMessage(xmlParserCtxtPtr context) {
  const xmlError* error = xmlCtxtGetLastError(context);
  if (!error || !error->message) return "the XML parser gave up without saying why";
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return error->line > 0 ? "line " + std::to_string(error->line) + ": " + message : message;
}

}  // namespace

XmlNode parseXml(std::string_view input) {
  if (input.size() > static_cast<std::size_t>(INT_MAX)) {
    throw XmlError("an XML text larger than the parser's 2 GB limit");
  }
  static std::once_flag initialised;
  std::call_once(initialised, [] { xmlInitParser(); });

  std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (!context) throw std::bad_alloc();
  Refused refusal;
  context->_private = &refusal;
  context->sax->entityDecl = entityDecl;
  context->sax->unparsedEntityDecl = unparsedEntityDecl;
  context->sax->resolveEntity = resolveEntity;
  context->sax->externalSubset = externalSubset;

  // Not XML_PARSE_HUGE: its absence is what keeps the depth, text-size and entity-amplification
  // limits on. Not DTDLOAD, DTDATTR or DTDVALID: nothing outside the text is read. Not NOENT:
  // entities are expanded by the copy, within its own budget.
  const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // No encoding is imposed: the byte-order mark or the XML declaration names it, as a browser
  // reads a file, and UTF-8 is what a text without either is.
  std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
      context.get(), input.data(), static_cast<int>(input.size()), nullptr, nullptr, options));
  if (refusal.why) throw XmlError(*refusal.why);
  if (!doc || !context->wellFormed || !context->nsWellFormed) {
    throw XmlError(parserMessage(context.get()));
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) throw XmlError("a document with no root element");
  return Copier(doc.get()).element(root, 1, 0);
}

}  // namespace nestrel
