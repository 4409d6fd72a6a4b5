// The state's JSON view.
#include "editor/host/state_json.h"

#include <algorithm>
#include <cmath>

#include "generated/catalogue.h"

namespace nestrel {

namespace {

// Turns the editor's state into one JSON record, and sets single fields of it from JSON values.
// Writing appends to one growing string: stateJson calls this for the comma and the key, then
// appends the value at once, with a shared flag telling whether a comma is due. Setting goes the
// other way: setStateField picks the field by name, checks the value, and assigns only after the
// checks pass. Failed checks leave through refuse as a StateFieldError, so a refused value leaves
// the state as it was.
void member(std::string& out, bool& first, std::string_view name) {
  if (!first) out.push_back(',');
  first = false;
  appendJsonString(out, name);
  out.push_back(':');
}

void point(std::string& out, const Point& p) {
  out += "{\"x\":";
  appendJsonNumber(out, p.x);
  out += ",\"y\":";
  appendJsonNumber(out, p.y);
  out.push_back('}');
}

void view(std::string& out, const View& v) {
  out += "{\"x\":";
  appendJsonNumber(out, v.x);
  out += ",\"y\":";
  appendJsonNumber(out, v.y);
  out += ",\"scale\":";
  appendJsonNumber(out, v.scale);
  out.push_back('}');
}

void optionalText(std::string& out, const std::optional<std::string>& t) {
  if (t) {
    appendJsonString(out, *t);
  } else {
    out += "null";
  }
}

void pointerEvent(std::string& out, const PointerEvent& e) {
  out += "{\"id\":" + std::to_string(e.id) + ",\"phase\":";
  appendJsonString(out, phaseName(e.phase));
  out += ",\"x\":";
  appendJsonNumber(out, e.x);
  out += ",\"y\":";
  appendJsonNumber(out, e.y);
  out += ",\"buttons\":" + std::to_string(e.buttons);
  const Modifiers& m = e.modifiers;
  // The first piece has to be a std::string: a literal and the pointer chosen after it cannot be
  // joined with + on their own.
  out += std::string(",\"modifiers\":{\"shift\":") + (m.shift ? "true" : "false") +
         ",\"ctrl\":" + (m.ctrl ? "true" : "false") + ",\"alt\":" + (m.alt ? "true" : "false") +
         ",\"meta\":" + (m.meta ? "true" : "false") + "},\"kind\":";
  appendJsonString(out, e.kind);
  out += ",\"dataId\":";
  appendJsonString(out, e.dataId);
  out += ",\"handle\":";
  appendJsonString(out, e.handle);
  out.push_back('}');
}

// Never returns, which lets the helpers below dereference a value right after checking it. Field
// and reason join into one message, such as "state.view.scale takes a number above 0".
[[noreturn]] void refuse(std::string_view field, std::string_view what) {
  throw StateFieldError("state." + std::string(field) + " " + std::string(what));
}

double finite(const Json& v, std::string_view field) {
  const double* n = v.number();
  // NaN and the infinities are refused along with values of other kinds. Callers rely on this when
  // they test the result with `<= 0`, a comparison that NaN would slip through.
  if (!n || !std::isfinite(*n)) refuse(field, "takes a finite number");
  return *n;
}

std::optional<std::string> textOrNull(const Json& v, std::string_view field) {
  if (v.isNull()) return std::nullopt;
  if (!v.text()) refuse(field, "takes a text or null");
  return *v.text();
}

bool boolean(const Json& v, std::string_view field) {
  // Tests whether the value is a boolean at all, not whether it is true: false passes here and is
  // returned below.
  if (!v.boolean()) refuse(field, "takes true or false");
  return *v.boolean();
}

}  // namespace

std::string stateJson(const Editor& editor) {
  const State& s = editor.state;
  std::string out = "{";
  bool first = true;
  member(out, first, "tool");
  appendJsonString(out, s.tool);
  member(out, first, "colour");
  appendJsonString(out, s.colour);
  member(out, first, "width");
  appendJsonNumber(out, s.width);
  member(out, first, "selection");
  optionalText(out, s.selection);
  member(out, first, "view");
  view(out, s.view);
  member(out, first, "fileHandle");
  optionalText(out, s.fileHandle);
  member(out, first, "drag");
  if (s.drag) {
    // The kind is always written and comes first, so each later part can bring its own comma.
    // start, points and before are left out when there are none, rather than written as null, and
    // before is reduced to its id.
    out += "{\"kind\":";
    appendJsonString(out, s.drag->kind);
    if (s.drag->start) {
      out += ",\"start\":";
      point(out, *s.drag->start);
    }
    out += ",\"at\":";
    point(out, s.drag->at);
    if (!s.drag->points.empty()) {
      out += ",\"points\":[";
      for (std::size_t i = 0; i < s.drag->points.size(); ++i) {
        if (i) out.push_back(',');
        point(out, s.drag->points[i]);
      }
      out.push_back(']');
    }
    if (s.drag->before) {
      out += ",\"before\":";
      appendJsonString(out, s.drag->before->id);
    }
    out.push_back('}');
  } else {
    out += "null";
  }
  member(out, first, "pointers");
  out.push_back('[');
  for (std::size_t i = 0; i < s.pointers.size(); ++i) {
    if (i) out.push_back(',');
    pointerEvent(out, s.pointers[i]);
  }
  out.push_back(']');
  member(out, first, "pinch");
  if (s.pinch) {
    out += "{\"distance\":";
    appendJsonNumber(out, s.pinch->distance);
    out += ",\"centre\":";
    point(out, s.pinch->centre);
    out += ",\"scale\":";
    appendJsonNumber(out, s.pinch->scale);
    out += ",\"view\":";
    view(out, s.pinch->view);
    out.push_back('}');
  } else {
    out += "null";
  }
  member(out, first, "confirming");
  out += s.confirming ? "true" : "false";
  member(out, first, "filled");
  out += s.filled ? "true" : "false";
  member(out, first, "solidRedaction");
  out += s.solidRedaction ? "true" : "false";
  member(out, first, "lastGestureMoved");
  out += s.lastGestureMoved ? "true" : "false";
  member(out, first, "history");
  out += "{\"limit\":" + std::to_string(s.history.limit()) +
         ",\"undoSteps\":" + std::to_string(s.history.past().size()) +
         ",\"redoSteps\":" + std::to_string(s.history.future().size()) +
         ",\"canUndo\":" + (s.history.canUndo() ? "true" : "false") +
         ",\"canRedo\":" + (s.history.canRedo() ? "true" : "false") + "}";
  out.push_back('}');
  return out;
}

void setStateField(Editor& editor, std::string_view field, const Json& value) {
  State& s = editor.state;
  if (field == "tool") {
    const std::string* t = value.text();
    if (!t || !toolRow(*t)) refuse(field, "takes the identifier of a tool");
    s.tool = *t;
  } else if (field == "colour") {
    const std::string* t = value.text();
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    // The size is tested before any character is looked at, so index 0 exists and exactly six
    // digits follow it. #0091ff passes, while #0091FF and #09f are refused.
    if (!t || t->size() != 7 || (*t)[0] != '#' || !std::all_of(t->begin() + 1, t->end(), hex)) {
      refuse(field, "takes # and six lower-case hexadecimal digits");
    }
    s.colour = *t;
  } else if (field == "width") {
    const double w = finite(value, field);
    if (w <= 0) refuse(field, "takes a number above 0");
    s.width = w;
  } else if (field == "selection") {
    // null clears the selection, and any text is taken as it stands.
    s.selection = textOrNull(value, field);
  } else if (field == "fileHandle") {
    s.fileHandle = textOrNull(value, field);
  } else if (field == "view") {
    if (!value.object()) refuse(field, "takes a record {x, y, scale}");
    // Works on a copy, so that parts left out keep their present values and a refusal midway
    // changes nothing. With {"x":5,"scale":0}, a 5 may already be in the copy when the scale
    // throws, but the state's view still has its old x.
    View v = s.view;
    for (const auto& [name, member] : *value.object()) {
      if (name == "x") {
        v.x = finite(member, "view.x");
      } else if (name == "y") {
        v.y = finite(member, "view.y");
      } else if (name == "scale") {
        v.scale = finite(member, "view.scale");
        if (v.scale <= 0) refuse("view.scale", "takes a number above 0");
      } else {
        refuse("view." + name, "is not a field of the view");
      }
    }
    s.view = v;
  } else if (field == "confirming") {
    s.confirming = boolean(value, field);
  } else if (field == "filled") {
    s.filled = boolean(value, field);
  } else if (field == "solidRedaction") {
    s.solidRedaction = boolean(value, field);
  } else if (field == "lastGestureMoved") {
    s.lastGestureMoved = boolean(value, field);
  } else {
    // drag, pointers, pinch and history end here along with unknown names: stateJson shows them,
    // but they cannot be set.
    refuse(field, "cannot be set from here");
  }
}

}  // namespace nestrel
