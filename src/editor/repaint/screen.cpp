// Keeping the page's layers in step with the editor's element trees at the least cost.
#include "editor/repaint/screen.h"

#include <iterator>
#include <tuple>
#include <unordered_set>

#include "editor/host/json.h"
#include "svg/gradients.h"
#include "svg/render.h"

namespace nestrel {

namespace {

// Keys are data-ids where there are any; two children with the same key (a document from
// elsewhere may repeat an identifier) would confuse the page's keyed update, so later ones get a
// suffix.
std::string uniqueKey(std::string key, std::unordered_set<std::string>& seen) {
  if (seen.insert(key).second) return key;
  for (int n = 2;; ++n) {
    std::string candidate = key + "#" + std::to_string(n);
    if (seen.insert(candidate).second) return candidate;
  }
}

std::string keyOf(const Element& e) {
  const std::string_view id = e.get("data-id");
  return id.empty() ? "#" + e.name : std::string(id);
}

void encode(const Element& e, std::string& out, SourceTokens& tokens,
            std::vector<ImageSource>& used) {
  out.push_back('[');
  appendJsonString(out, e.name);
  out += ",[";
  bool first = true;
  for (const Attribute& a : e.attributes) {
    if (!first) out.push_back(',');
    first = false;
    appendJsonString(out, a.name);
    out.push_back(',');
    if (const auto* source = std::get_if<ImageSource>(&a.value)) {
      out += std::to_string(tokens.token(*source));
      used.push_back(*source);
    } else {
      appendJsonString(out, std::get<std::string>(a.value));
    }
  }
  out += "],";
  if (e.children.empty() && !e.text.empty()) {
    appendJsonString(out, e.text);
  } else {
    out.push_back('[');
    for (std::size_t i = 0; i < e.children.size(); ++i) {
      if (i) out.push_back(',');
      encode(e.children[i], out, tokens, used);
    }
    out.push_back(']');
  }
  out.push_back(']');
}

LayerItem item(std::string key, const Element& e, SourceTokens& tokens) {
  LayerItem result{std::move(key), nullptr, {}};
  std::string json;
  encode(e, json, tokens, result.sources);
  result.json = std::make_shared<const std::string>(std::move(json));
  return result;
}

// The hit copy of a picture only needs its rectangle. As an image it would carry the
// screenshot a second time and make the page decode it twice; a transparent rectangle takes the
// same presses, since an image is hit over its whole box whatever its pixels.
void pictureAsRectangle(Element& e) {
  if (e.name == "image") {
    Element r{"rect"};
    for (Attribute& a : e.attributes) {
      if (a.name == "href" || a.name == "preserveAspectRatio" || a.name.rfind("stroke", 0) == 0) {
        continue;
      }
      r.attributes.push_back(std::move(a));
    }
    e = std::move(r);
    return;
  }
  for (Element& child : e.children) pictureAsRectangle(child);
}

Element drawn(const Primitive& p, const GraphicDocument& doc, Layer layer, double tolerance) {
  Element holder{"g"};
  draw(p, doc, holder, layer, tolerance);
  Element e = std::move(holder.children.front());
  if (layer == Layer::Hit) pictureAsRectangle(e);
  return e;
}

bool sameItems(const std::vector<LayerItem>& a, const std::vector<LayerItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key) return false;
    if (a[i].json != b[i].json && *a[i].json != *b[i].json) return false;
  }
  return true;
}

}  // namespace

int SourceTokens::token(const ImageSource& source) {
  auto [it, fresh] = entries_.try_emplace(source.identity(), Entry{next_, source});
  if (fresh) byToken_.emplace(next_++, source.identity());
  return it->second.token;
}

int SourceTokens::shown(const ImageSource& source) const {
  auto found = entries_.find(source.identity());
  return found != entries_.end() && found->second.defined ? found->second.token : 0;
}

const ImageSource* SourceTokens::source(int token) const {
  auto found = byToken_.find(token);
  if (found == byToken_.end()) return nullptr;
  return &entries_.at(found->second).source;
}

void SourceTokens::define(Surface& surface) {
  for (auto& [text, entry] : entries_) {
    if (entry.defined) continue;
    surface.defineSource(entry.token, entry.source);
    entry.defined = true;
  }
}

void SourceTokens::collect(const std::vector<const std::vector<LayerItem>*>& layers,
                           Surface& surface) {
  std::unordered_set<const std::string*> used;
  for (const auto* items : layers) {
    for (const LayerItem& i : *items) {
      for (const ImageSource& s : i.sources) used.insert(s.identity());
    }
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (used.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second.defined) surface.dropSource(it->second.token);
    byToken_.erase(it->second.token);
    it = entries_.erase(it);
  }
}

std::string encodeElement(const Element& element, SourceTokens& tokens,
                          std::vector<ImageSource>& used) {
  std::string out;
  encode(element, out, tokens, used);
  return out;
}

bool DocumentDrawing::update(const GraphicDocument& doc, double tolerance, SourceTokens& tokens) {
  redrawn_ = 0;
  ++pass_;
  // Every entry's paint depends on the style table and the paint servers, so a change there
  // redraws everything; it is rare next to moving things about.
  const bool tables = doc.styles != styles_ || doc.paints != paints_ || doc.ramps != ramps_;
  if (tables || (!defs_ && !doc.paints.empty())) {
    entries_.clear();
    styles_ = doc.styles;
    paints_ = doc.paints;
    ramps_ = doc.ramps;
    defs_.reset();
    if (std::optional<Element> gradients = defs(doc)) defs_ = item("#defs", *gradients, tokens);
  }

  // This runs on every repaint, pans included, so the entries stay in one table that is walked
  // in place: nothing is copied or allocated for an entry that did not change.
  std::vector<LayerItem> art;
  std::vector<LayerItem> hit;
  art.reserve(doc.scene.size() + 1);
  hit.reserve(doc.scene.size());
  failures_.clear();
  if (defs_) art.push_back(*defs_);
  for (const Primitive& p : doc.scene) {
    const std::string base = p.id.empty() ? "#" + p.role : p.id;
    auto [it, fresh] = entries_.try_emplace(base);
    // A key already used in this pass is a repeated identifier (a document from elsewhere may
    // repeat one); the page's keyed update needs every key once, so later ones get a suffix.
    for (int n = 2; (!fresh && it->second.pass == pass_) || (defs_ && it->first == defs_->key);
         ++n) {
      std::tie(it, fresh) = entries_.try_emplace(base + "#" + std::to_string(n));
    }
    Entry& entry = it->second;
    if (!fresh && !(entry.primitive == p)) {
      entry = Entry{};
      fresh = true;
    }
    if (fresh) entry.primitive = p;
    entry.pass = pass_;
    if (!entry.error && (!entry.art || !entry.hit || entry.tolerance != tolerance)) {
      try {
        if (!entry.art) entry.art = item(it->first, drawn(p, doc, Layer::Art, 0), tokens);
        entry.hit = item(it->first, drawn(p, doc, Layer::Hit, tolerance), tokens);
        entry.tolerance = tolerance;
        ++redrawn_;
      } catch (const std::exception& e) {
        entry.art.reset();
        entry.hit.reset();
        entry.error = e.what();
      }
    }
    if (entry.error) {
      failures_.emplace_back(p.id, *entry.error);
    } else {
      art.push_back(*entry.art);
      hit.push_back(*entry.hit);
    }
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = it->second.pass == pass_ ? std::next(it) : entries_.erase(it);
  }
  const bool changed = !sameItems(art, art_) || !sameItems(hit, hit_);
  art_ = std::move(art);
  hit_ = std::move(hit);
  return changed;
}

void syncLayer(LayerId layer, const std::vector<LayerItem>& next, LayerMemo& memo,
               Surface& surface) {
  if (memo.sent && sameItems(next, memo.shown)) return;
  // Most children keep their place, so each is first compared with the one shown at its index;
  // only a child that moved is looked up by key.
  std::unordered_map<std::string_view, const std::string*> shown;
  auto shownAs = [&](const LayerItem& i, std::size_t index) -> const std::string* {
    if (index < memo.shown.size() && memo.shown[index].key == i.key) {
      return memo.shown[index].json.get();
    }
    if (shown.empty()) {
      for (const LayerItem& s : memo.shown) shown.emplace(s.key, s.json.get());
    }
    auto found = shown.find(i.key);
    return found == shown.end() ? nullptr : found->second;
  };
  LayerPatch patch;
  // The children that stand where they were shown, as they were, are kept by their count.
  while (patch.kept < next.size() && patch.kept < memo.shown.size() &&
         memo.shown[patch.kept].key == next[patch.kept].key &&
         (memo.shown[patch.kept].json == next[patch.kept].json ||
          *memo.shown[patch.kept].json == *next[patch.kept].json)) {
    ++patch.kept;
  }
  patch.children.reserve(next.size() - patch.kept);
  // While every child so far stood where it was shown, and all shown ones are passed, what
  // follows is new: keys are unique, so there is nothing to look up (a mark placed at the end).
  bool inPlace = true;
  for (std::size_t index = patch.kept; index < next.size(); ++index) {
    const LayerItem& i = next[index];
    inPlace = inPlace && (index >= memo.shown.size() || memo.shown[index].key == i.key);
    const std::string* was = inPlace && index >= memo.shown.size() ? nullptr : shownAs(i, index);
    const bool same = was && (was == i.json.get() || *was == *i.json);
    patch.children.push_back(LayerChild{i.key, same ? nullptr : i.json.get()});
  }
  surface.layer(layer, patch);
  memo.shown = next;
  memo.sent = true;
}

std::vector<LayerItem> itemsOf(const Element& root, SourceTokens& tokens) {
  std::vector<LayerItem> items;
  items.reserve(root.children.size());
  std::unordered_set<std::string> seen;
  for (const Element& child : root.children) {
    items.push_back(item(uniqueKey(keyOf(child), seen), child, tokens));
  }
  return items;
}

std::string LayerPatch::text() const {
  std::string out = "[";
  if (kept) out += std::to_string(kept);
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (i || kept) out.push_back(',');
    if (children[i].json) {
      out.push_back('[');
      appendJsonString(out, children[i].key);
      out.push_back(',');
      out += *children[i].json;
      out.push_back(']');
    } else {
      appendJsonString(out, children[i].key);
    }
  }
  out.push_back(']');
  return out;
}

}  // namespace nestrel
