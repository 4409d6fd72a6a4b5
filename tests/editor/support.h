// Ports that record what the editor shows, a clock that moves only when told, and an editor
// wired to them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/host/json.h"
#include "editor/state/editor.h"
#include "editor/state/startup.h"
#include "model/document.h"

namespace nestrel::editortest {

// The layers as the page would hold them after applying every patch: per layer, the children
// by key in order, each child's JSON.
struct FakeSurface : Surface {
  std::optional<Box> box;
  std::optional<Box> pageBox;
  std::optional<Box> sceneBox;       // what the scene is drawn for
  double sceneMargin = 0;            // how far it reaches past the canvas's edges
  std::optional<Matrix> sceneShift;  // the transform that carries it to the view
  std::map<std::string, std::optional<Matrix>> matrices;
  std::map<int, ImageSource> sources;
  int sourcesDefined = 0;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> layers;
  std::map<std::string, int> patches;            // how many patches each layer received
  std::map<std::string, std::string> lastPatch;  // each layer's last patch as the page reads it
  // How many children arrived with content, over all patches.
  int childrenSent = 0;
  std::string pointer;
  int calls = 0;

  void viewBox(const Box& b) override {
    ++calls;
    box = b;
  }
  void scene(const Box& b, double margin, const std::optional<Matrix>& m) override {
    ++calls;
    sceneBox = b;
    sceneMargin = margin;
    sceneShift = m;
  }
  void page(const Box& b) override {
    ++calls;
    pageBox = b;
  }
  void layerMatrix(LayerId layer, const std::optional<Matrix>& m) override {
    ++calls;
    matrices[std::string(layerName(layer))] = m;
  }
  void defineSource(int token, const ImageSource& source) override {
    ++calls;
    EXPECT_FALSE(sources.count(token)) << "source " << token << " defined twice";
    sources[token] = source;
    ++sourcesDefined;
  }
  void dropSource(int token) override {
    ++calls;
    EXPECT_TRUE(sources.count(token)) << "source " << token << " dropped but never defined";
    sources.erase(token);
  }
  void layer(LayerId id, const LayerPatch& patch) override {
    ++calls;
    const std::string name(layerName(id));
    ++patches[name];
    auto& children = layers[name];
    std::map<std::string, std::string> before(children.begin(), children.end());
    EXPECT_LE(patch.kept, children.size()) << "kept more children than " << name << " shows";
    children.resize(std::min(patch.kept, children.size()));
    for (const LayerChild& c : patch.children) {
      const std::string key(c.key);
      if (c.json) {
        ++childrenSent;
        children.emplace_back(key, *c.json);
      } else {
        EXPECT_TRUE(before.count(key)) << "unchanged child " << key << " was never shown";
        children.emplace_back(key, before[key]);
      }
    }
    // The patch must read as JSON, since that is what the page parses.
    lastPatch[name] = patch.text();
    EXPECT_NO_THROW(parseJson(lastPatch[name]));
  }
  void cursor(std::string_view c) override {
    ++calls;
    pointer = c;
  }

  std::vector<std::string> keys(const std::string& layer) const {
    std::vector<std::string> out;
    auto found = layers.find(layer);
    if (found == layers.end()) return out;
    for (const auto& [key, json] : found->second) out.push_back(key);
    return out;
  }
};

struct FakeStatus : StatusLine {
  std::string titleText, hintText, messageText, kind, vocabLabel, vocabTooltip;
  void title(std::string_view t) override { titleText = t; }
  void hint(std::string_view h) override { hintText = h; }
  void message(std::string_view text, MessageKind k) override {
    messageText = text;
    kind = kindName(k);
  }
  void vocabulary(std::string_view label, std::string_view tooltip) override {
    vocabLabel = label;
    vocabTooltip = tooltip;
  }
};

// Timers on a clock that advances only through advance().
struct FakeTimers : Timers {
  struct Pending {
    double due;
    std::function<void()> fire;
  };
  double now = 0;
  int next = 1;
  std::map<int, Pending> pending;

  int after(double ms, std::function<void()> fire) override {
    pending[next] = {now + ms, std::move(fire)};
    return next++;
  }
  void cancel(int timer) override { pending.erase(timer); }
  void advance(double ms) {
    const double until = now + ms;
    for (;;) {
      auto due = pending.end();
      for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->second.due <= until && (due == pending.end() || it->second.due < due->second.due)) {
          due = it;
        }
      }
      if (due == pending.end()) break;
      now = due->second.due;
      auto fire = std::move(due->second.fire);
      pending.erase(due);
      fire();
    }
    now = until;
  }
};

struct FakeTheme : Theme {
  std::map<std::string, std::string> properties;
  void property(std::string_view name, std::string_view value) override {
    properties[std::string(name)] = value;
  }
};

// The chrome as the page would hold it: per region, the children by key in order, each child's
// JSON; the slider values and which dialogs are open.
struct FakeChrome : Chrome {
  bool hasModal = true;
  std::map<std::string, std::string> names;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> regions;
  std::map<std::string, int> patches;  // how many patches each region received
  int childrenSent = 0;                // children that arrived with content, over all patches
  std::map<std::string, double> sliders;
  std::map<std::string, bool> dialogs;

  bool modal() const override { return hasModal; }
  void name(std::string_view region, std::string_view label) override {
    names[std::string(region)] = label;
  }
  void region(std::string_view region, const LayerPatch& patch) override {
    const std::string name(region);
    ++patches[name];
    auto& children = regions[name];
    std::map<std::string, std::string> before(children.begin(), children.end());
    children.clear();
    for (const LayerChild& c : patch.children) {
      const std::string key(c.key);
      if (c.json) {
        ++childrenSent;
        children.emplace_back(key, *c.json);
      } else {
        EXPECT_TRUE(before.count(key)) << "unchanged child " << key << " was never shown";
        children.emplace_back(key, before[key]);
      }
    }
    EXPECT_NO_THROW(parseJson(patch.text()));
  }
  void slider(std::string_view id, double value) override { sliders[std::string(id)] = value; }
  void dialog(std::string_view id, bool open) override { dialogs[std::string(id)] = open; }

  // A region's children parsed, by key.
  std::map<std::string, Json> parsed(const std::string& region) const {
    std::map<std::string, Json> out;
    auto found = regions.find(region);
    if (found == regions.end()) return out;
    for (const auto& [key, json] : found->second) out.emplace(key, parseJson(json));
    return out;
  }
};

// An editor over the fakes, its canvas 1000 by 700 px with its corner at (0, 48), started.
struct Harness {
  FakeSurface surface;
  FakeStatus status;
  FakeTimers timers;
  FakeTheme theme;
  FakeChrome chrome;
  std::unique_ptr<Editor> editor;

  explicit Harness(Platform platform = {}, CanvasBox canvas = {0, 48, 1000, 700},
                   bool modal = true) {
    chrome.hasModal = modal;
    editor = std::make_unique<Editor>(Ports{surface, status, timers, theme, chrome}, platform);
    resize(*editor, canvas);
    start(*editor);
  }
  State& state() { return editor->state; }
};

inline PointerEvent pointerAt(PointerPhase phase, int id, double x, double y) {
  PointerEvent e;
  e.phase = phase;
  e.id = id;
  e.x = x;
  e.y = y;
  e.kind = "touch";
  return e;
}

// A 20 by 20 square at (x, 10), and a red stroke style: the marks most tests place.
inline Primitive square(double x) {
  Primitive p;
  p.role = "rect";
  p.x = x;
  p.y = 10;
  p.width = 20;
  p.height = 20;
  return p;
}

inline Style red() {
  return Style{std::nullopt, StrokeSet{std::string("#e5484d"), 3}};
}

}  // namespace nestrel::editortest
