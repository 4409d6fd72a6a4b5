// A caret field and a picture cutter that record what the editor asks of them, and an editor
// wired to them as well as to the other fakes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/pictures/pictures.h"
#include "editor/text/caret.h"
#include "support.h"

namespace nestrel::editortest {

// The page's text field as a record: what it shows, and typing into it.
struct FakeCaret : Caret {
  bool shown = false;
  std::string value;
  CaretLook look;
  std::size_t columns = 0;
  double height = 0;
  int opened = 0;
  int placed = 0;
  void open(const CaretLook& l, std::string_view initial) override {
    shown = true;
    look = l;
    value = initial;
    ++opened;
  }
  void place(const CaretLook& l) override {
    look = l;
    ++placed;
  }
  void fit(std::size_t c, double h) override {
    columns = c;
    height = h;
  }
  std::string text() override { return value; }
  void close() override { shown = false; }
};

// Cuts and rewrites nothing itself: holds each request until the test answers it, like a browser
// decoding, and records which picture it was asked to keep decoded.
struct HeldPictures : Pictures {
  struct Request {
    ImageSource source;
    Plan plan;
    Done done;
  };
  struct Edit {
    ImageSource source;
    EditPlan plan;
    Done done;
  };
  std::vector<Request> requests;
  std::vector<Edit> edits;
  std::vector<ImageSource> holds;
  void cut(const ImageSource& source, Plan plan, Done done) override {
    requests.push_back({source, std::move(plan), std::move(done)});
  }
  void edit(const ImageSource& source, EditPlan plan, Done done) override {
    edits.push_back({source, std::move(plan), std::move(done)});
  }
  void hold(const ImageSource& source) override { holds.push_back(source); }
};

// An editor over the fakes with a caret and a picture cutter, like Harness.
struct CaretHarness {
  FakeSurface surface;
  FakeStatus status;
  FakeTimers timers;
  FakeTheme theme;
  FakeChrome chrome;
  FakeCaret caret;
  HeldPictures held;
  std::unique_ptr<Editor> editor;

  explicit CaretHarness(Pictures* pictures = nullptr) {
    Ports ports{surface, status, timers, theme, chrome};
    ports.caret = &caret;
    ports.pictures = pictures ? pictures : &held;
    editor = std::make_unique<Editor>(ports, Platform{});
    resize(*editor, {0, 48, 1000, 700});
    start(*editor);
  }
  State& state() { return editor->state; }
};

}  // namespace nestrel::editortest
