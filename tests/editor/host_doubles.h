// Doubles for the editor's host: a platform whose files, pictures and clipboard are plain
// records, and a shell whose answers a test scripts and whose events it fires.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/host/host_bridge.h"
#include "editor/host/host_ports.h"

namespace nestrel::editortest {

struct FakeFiles : Files {
  bool savePicker = false;
  bool clipboardImages = false;
  // What readXml answers; none makes it throw as a parser would on a file it cannot read.
  std::optional<XmlNode> xml;
  // The size every picture decodes to; none: it cannot be decoded.
  std::optional<PixelSize> decodes = PixelSize{40, 30};
  std::optional<std::string> rasteriseFails;
  bool pickerCancelled = false;
  std::optional<std::string> writeFails;

  struct Download {
    std::string bytes, name, type;
  };
  std::vector<Download> downloads;
  std::vector<std::string> decoded;  // the sources imageSize was asked about
  std::vector<RasterLayer> layers;   // the last picture rasterised
  std::string svg;                   // its last layer's SVG
  PixelSize canvas;
  std::string accept;
  std::function<void(IncomingFile)> chosen;
  std::map<std::string, std::string> handles;  // what each handle's file holds
  std::vector<std::string> copied;

  bool hasSavePicker() const override { return savePicker; }
  bool hasClipboardImages() const override { return clipboardImages; }
  XmlNode readXml(std::string_view) override {
    if (!xml) throw XmlError("not well-formed");
    return *xml;
  }
  void imageSize(const ImageSource& source, Then<PixelSize> then) override {
    decoded.push_back(source.str());
    if (decodes) {
      then.done(*decodes);
    } else {
      then.failed({"the browser could not decode that image", ""});
    }
  }
  void rasterise(const std::vector<RasterLayer>& drawn, int width, int height,
                 Then<std::string> then) override {
    layers = drawn;
    svg = drawn.empty() ? "" : drawn.back().svg;
    canvas = {width, height};
    if (rasteriseFails) {
      then.failed({*rasteriseFails, ""});
    } else {
      then.done("PNG " + std::to_string(width) + "x" + std::to_string(height));
    }
  }
  void download(const std::string& bytes, std::string_view name, std::string_view type) override {
    downloads.push_back({bytes, std::string(name), std::string(type)});
  }
  void pick(std::string_view filter, std::function<void(IncomingFile)> then) override {
    accept = filter;
    chosen = std::move(then);
  }
  void saveAs(std::string_view name, const std::string& bytes, Then<std::string> then) override {
    if (pickerCancelled) {
      then.failed({"The user aborted a request.", std::string(ABORT_ERROR)});
      return;
    }
    const std::string handle = "handle:" + std::string(name);
    handles[handle] = bytes;
    then.done(handle);
  }
  void writeTo(const std::string& handle, const std::string& bytes, Then<bool> then) override {
    if (writeFails) {
      then.failed({*writeFails, ""});
      return;
    }
    handles[handle] = bytes;
    then.done(true);
  }
  void copyPng(const std::string& png, Then<bool> then) override {
    copied.push_back(png);
    then.done(true);
  }
};

struct FakeShell : Shell {
  struct Call {
    std::string command;
    JsonObject args;
    std::optional<std::string> bytes;
  };
  std::vector<Call> calls;
  // Answers by command: the answer, or a failure text when `fails` names the command.
  std::map<std::string, Json> answers;
  std::map<std::string, std::string> fails;
  std::map<std::string, std::vector<std::function<void(const Json&)>>> handlers;
  int changes = 0;  // change notices received

  void invoke(std::string_view command, const JsonObject& args, const std::string* bytes,
              Then<Json> then) override {
    const std::string name(command);
    calls.push_back({name, args, bytes ? std::optional<std::string>(*bytes) : std::nullopt});
    if (fails.count(name)) {
      then.failed({fails[name], ""});
      return;
    }
    then.done(answers.count(name) ? answers[name] : Json{nullptr});
  }
  std::function<void()> listen(std::string_view event,
                               std::function<void(const Json&)> handler) override {
    handlers[std::string(event)].push_back(std::move(handler));
    return [] {};
  }
  void changed() override { ++changes; }
  void fire(const std::string& event, const Json& payload) {
    for (auto& handler : handlers[event]) handler(payload);
  }
  const Json* arg(const Call& call, std::string_view key) const {
    for (const auto& [name, value] : call.args) {
      if (name == key) return &value;
    }
    return nullptr;
  }
};

}  // namespace nestrel::editortest
