// libxml2 as the XML reader. A file comes from anywhere, so the parser is told to do as little
// as it can beyond reading: every way XML has of reaching outside the text (external entities,
// external DTD subsets, parameter entities that could pull either in) is cut off at the SAX
// callbacks, where libxml2 asks before it acts, instead of being trusted to the options alone.
#include "svg/native/libxml_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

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

std::string text(const xmlChar* s) {
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Only internal general entities are declared; libxml2 bounds what they expand to.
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

std::string attributeValue(const xmlAttr* attribute) {
  std::string value;
  for (const xmlNode* part = attribute->children; part; part = part->next) {
    if (part->type == XML_TEXT_NODE) {
      value += text(part->content);
    } else if (part->type == XML_ENTITY_REF_NODE) {
      throw XmlError("a reference to an entity that is not declared: &" + text(part->name) + ";");
    }
  }
  return value;
}

void appendText(XmlNode& parent, const xmlChar* content) {
  if (!parent.children.empty() && !parent.children.back().isElement()) {
    parent.children.back().text += text(content);
    return;
  }
  XmlNode run;
  run.text = text(content);
  parent.children.push_back(std::move(run));
}

XmlNode copyElement(const xmlNode* element, std::size_t depth) {
  if (depth > MAX_XML_DEPTH) {
    throw XmlError("elements nested more than " + std::to_string(MAX_XML_DEPTH) + " deep");
  }
  XmlNode out;
  out.name = text(element->name);
  if (element->ns) out.ns = text(element->ns->href);
  for (const xmlAttr* a = element->properties; a; a = a->next) {
    out.attributes.push_back({a->ns ? text(a->ns->href) : "", text(a->name), attributeValue(a)});
  }
  for (const xmlNode* child = element->children; child; child = child->next) {
    switch (child->type) {
      case XML_ELEMENT_NODE:
        out.children.push_back(copyElement(child, depth + 1));
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        appendText(out, child->content);
        break;
      case XML_ENTITY_REF_NODE:
        // Left in the tree only when the entity was never declared (a DOCTYPE naming an
        // external subset turns that from an error into a warning); dropping it would lose text.
        throw XmlError("a reference to an entity that is not declared: &" + text(child->name) +
                       ";");
      default:
        break;  // comments and processing instructions are not content
    }
  }
  return out;
}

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
  // limits on. Not DTDLOAD, DTDATTR or DTDVALID: nothing outside the text is read.
  const int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOCDATA | XML_PARSE_NOERROR |
                      XML_PARSE_NOWARNING;
  std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
      context.get(), input.data(), static_cast<int>(input.size()), nullptr, "UTF-8", options));
  if (refusal.why) throw XmlError(*refusal.why);
  if (!doc || !context->wellFormed) throw XmlError(parserMessage(context.get()));
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) throw XmlError("a document with no root element");
  return copyElement(root, 1);
}

}  // namespace nestrel
