// The picture port in the page: the adapter decodes with the browser and reports the natural
// size; the editor answers which pixels to keep or rewrite; for a cut the adapter copies them onto
// a canvas, for an edit it hands them over here to be rewritten and puts them back; either way it
// encodes a PNG and reports it. The arithmetic stays here, on the editor's side.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/pictures/crop.h"
#include "editor/pictures/redact.h"
#include "page_editor.h"

namespace nestrel {
namespace {

using emscripten::val;

// A picture's text as a view of its bytes: a screenshot is megabytes, which the page decodes at
// once rather than through the string conversion's byte-by-byte scans.
val bytesOf(const ImageSource& source) {
  const std::string& text = source.str();
  return val(emscripten::typed_memory_view(text.size(),
                                           reinterpret_cast<const unsigned char*>(text.data())));
}

class PagePictures : public Pictures {
 public:
  explicit PagePictures(val adapter) : adapter_(std::move(adapter)) {}

  void cut(const ImageSource& source, Plan plan, Done done) override {
    const int job = next_++;
    jobs_[job] = Job{std::move(plan), {}, {}, std::move(done)};
    adapter_.call<void>("cutPicture", job, bytesOf(source));
  }

  void edit(const ImageSource& source, EditPlan plan, Done done) override {
    const int job = next_++;
    jobs_[job] = Job{{}, std::move(plan), {}, std::move(done)};
    adapter_.call<void>("editPicture", job, bytesOf(source));
  }

  void hold(const ImageSource& source) override {
    adapter_.call<void>("holdPicture", source ? bytesOf(source) : val::null());
  }

  // The picture is decoded: [left, top, width, height] of the pixels to keep or rewrite, or null
  // when the plan declined (the job is then over).
  val decoded(int job, double width, double height) {
    auto found = jobs_.find(job);
    if (found == jobs_.end()) return val::null();
    Job& j = found->second;
    const PixelSize natural{static_cast<std::int64_t>(width), static_cast<std::int64_t>(height)};
    std::optional<PixelCut> area;
    if (j.plan) {
      area = j.plan(natural);
    } else if (std::optional<PixelEdit> edit = j.editPlan(natural)) {
      area = edit->area;
      j.rewrite = std::move(edit->rewrite);
      j.pixels.assign(static_cast<std::size_t>(area->width * area->height * 4), 0);
    }
    if (!area) {
      finish(job, PictureCut{PictureCut::Status::Failed, {}});
      return val::null();
    }
    val out = val::array();
    out.set(0, static_cast<double>(area->left));
    out.set(1, static_cast<double>(area->top));
    out.set(2, static_cast<double>(area->width));
    out.set(3, static_cast<double>(area->height));
    return out;
  }

  // An edit's pixels as a view of the editor's memory, for the page to fill and to read back.
  // Good only until the editor next runs, so it is asked for again after the rewrite.
  val pixels(int job) {
    auto found = jobs_.find(job);
    if (found == jobs_.end()) return val::null();
    std::vector<std::uint8_t>& p = found->second.pixels;
    return val(emscripten::typed_memory_view(p.size(), p.data()));
  }

  void rewrite(int job) {
    auto found = jobs_.find(job);
    if (found == jobs_.end() || !found->second.rewrite) return;
    found->second.rewrite(found->second.pixels);
  }

  void finish(int job, PictureCut outcome) {
    auto found = jobs_.find(job);
    if (found == jobs_.end()) return;
    Done done = std::move(found->second.done);
    jobs_.erase(found);
    done(outcome);
  }

 private:
  struct Job {
    Plan plan;  // a cut's
    EditPlan editPlan;
    std::function<void(std::span<std::uint8_t>)> rewrite;
    Done done;
    std::vector<std::uint8_t> pixels;  // an edit's pixels while the page hands them over
  };
  val adapter_;
  std::unordered_map<int, Job> jobs_;
  int next_ = 1;
};

std::unique_ptr<PagePictures> pictures;

val pictureDecoded(int job, double width, double height) {
  val plan = val::null();
  withPageEditor([&](Editor&) { plan = pictures->decoded(job, width, height); });
  return plan;
}

val picturePixels(int job) {
  return pictures->pixels(job);
}

void pictureRewrite(int job) {
  withPageEditor([&](Editor&) { pictures->rewrite(job); });
}

void pictureCut(int job, std::string uri) {
  withPageEditor([&](Editor&) {
    pictures->finish(job, {PictureCut::Status::Done, std::move(uri)});
  });
}

void pictureFailed(int job, bool undecodable, std::string reason) {
  withPageEditor([&](Editor&) {
    pictures->finish(job,
                     {undecodable ? PictureCut::Status::Undecodable : PictureCut::Status::Failed,
                      std::move(reason)});
  });
}

// What the crop tool's release does with its rectangle (document units).
void cropDocument(double x, double y, double width, double height) {
  withPageEditor([&](Editor& e) { cropTo(e, Box{x, y, width, height}); });
}

// What the redact tool's release does with its rectangle (document units).
void redactDocument(double x, double y, double width, double height) {
  withPageEditor([&](Editor& e) { redactTo(e, Box{x, y, width, height}); });
}

}  // namespace

Pictures* pagePictures(val adapter) {
  pictures = std::make_unique<PagePictures>(std::move(adapter));
  return pictures.get();
}

}  // namespace nestrel

EMSCRIPTEN_BINDINGS(nestrel_pictures) {
  using namespace emscripten;
  function("pictureDecoded", &nestrel::pictureDecoded);
  function("picturePixels", &nestrel::picturePixels);
  function("pictureRewrite", &nestrel::pictureRewrite);
  function("pictureCut", &nestrel::pictureCut);
  function("pictureFailed", &nestrel::pictureFailed);
  function("crop", &nestrel::cropDocument);
  function("redact", &nestrel::redactDocument);
}
