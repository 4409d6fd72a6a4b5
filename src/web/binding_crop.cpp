// Cutting pictures in the page: the adapter's cutPicture decodes with the browser and reports the
// natural size; the editor answers which pixels to keep; the adapter copies them onto a canvas,
// encodes a PNG and reports it. The arithmetic stays here, on the editor's side.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "editor/crop.h"
#include "page_editor.h"

namespace nestrel {
namespace {

using emscripten::val;

class PagePictures : public Pictures {
 public:
  explicit PagePictures(val adapter) : adapter_(std::move(adapter)) {}

  void cut(const ImageSource& source, Plan plan, Done done) override {
    const int job = next_++;
    jobs_[job] = Job{std::move(plan), std::move(done)};
    // A screenshot's text is megabytes: it crosses as a view of its bytes, which the page decodes
    // at once, rather than through the string conversion's byte-by-byte scans.
    const std::string& text = source.str();
    adapter_.call<void>("cutPicture", job,
                        val(emscripten::typed_memory_view(
                            text.size(), reinterpret_cast<const unsigned char*>(text.data()))));
  }

  // The picture is decoded: [left, top, width, height], or null when the plan declined (the job
  // is then over).
  val decoded(int job, double width, double height) {
    auto found = jobs_.find(job);
    if (found == jobs_.end()) return val::null();
    const std::optional<PixelCut> cut = found->second.plan(
        PixelSize{static_cast<std::int64_t>(width), static_cast<std::int64_t>(height)});
    if (!cut) {
      finish(job, PictureCut{PictureCut::Status::Failed, {}});
      return val::null();
    }
    val out = val::array();
    out.set(0, static_cast<double>(cut->left));
    out.set(1, static_cast<double>(cut->top));
    out.set(2, static_cast<double>(cut->width));
    out.set(3, static_cast<double>(cut->height));
    return out;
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
    Plan plan;
    Done done;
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

}  // namespace

Pictures* pagePictures(val adapter) {
  pictures = std::make_unique<PagePictures>(std::move(adapter));
  return pictures.get();
}

}  // namespace nestrel

EMSCRIPTEN_BINDINGS(nestrel_crop) {
  using namespace emscripten;
  function("pictureDecoded", &nestrel::pictureDecoded);
  function("pictureCut", &nestrel::pictureCut);
  function("pictureFailed", &nestrel::pictureFailed);
  function("crop", &nestrel::cropDocument);
}
