// The page hands its text over once per copy; the fingerprint, the UTF-8 bytes and the write all
// happen on the worker, so the window never waits for a disk. The text is shared with the worker,
// not copied, until it is encoded for the disk.
#include "editor/recovery_keeper.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <chrono>

#include "common/diagnostics.h"
#include "core/failure.h"
#include "core/recovery.h"

namespace nestrel {

RecoveryKeeper::RecoveryKeeper(std::optional<std::string> folder, AskText askText, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), askText_(std::move(askText)) {
  worker_.setMaxThreadCount(1);
  due_.setSingleShot(true);
  connect(&due_, &QTimer::timeout, this, [this] { take(); });
  if (!folder_) {
    say("no recovery copies of unsaved work: neither XDG_STATE_HOME nor HOME names a folder");
  }
}

RecoveryKeeper::~RecoveryKeeper() {
  worker_.waitForDone();
}

std::optional<std::string> RecoveryKeeper::path() const {
  if (!folder_ || name_.empty()) return std::nullopt;
  return *folder_ + "/" + name_;
}

void RecoveryKeeper::changed() {
  if (!folder_) return;
  pace_.changed(RecoveryPace::Clock::now());
  schedule();
}

void RecoveryKeeper::schedule() {
  const auto due = pace_.dueAt();
  if (!due) return;
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(*due - RecoveryPace::Clock::now());
  due_.start(static_cast<int>(std::max<long long>(0, wait.count())));
}

void RecoveryKeeper::setKept(std::optional<std::string> fingerprint) {
  kept_ = std::move(fingerprint);
  // A copy written meanwhile may be of what is now kept: look again at once.
  if (mayExist_) {
    pace_.changed(RecoveryPace::Clock::now() - RECOVERY_LIMIT);
    schedule();
  }
}

void RecoveryKeeper::continueCopy(const std::string& name) {
  if (!isRecoveryFileName(name)) return;
  name_ = name;
  mayExist_ = true;
}

void RecoveryKeeper::discard() {
  pace_.taking();
  due_.stop();
  ++discards_;
  const std::optional<std::string> copy = path();
  if (!copy || !mayExist_) return;
  mayExist_ = false;
  worker_.start([copy = *copy] {
    try {
      discardRecoveryCopy(copy);
    } catch (const CommandFailure& failure) {
      say("could not remove the recovery copy " + copy + ": " + failure.what());
    }
  });
}

void RecoveryKeeper::flush(std::function<void()> then) {
  if (pace_.waiting()) {
    due_.stop();
    take(std::move(then));
    return;
  }
  if (asking_ > 0) {
    // A copy is on its way from the page: it is written before `then` runs.
    settled_.push_back(std::move(then));
    return;
  }
  worker_.waitForDone();
  then();
}

void RecoveryKeeper::take(std::function<void()> then) {
  if (!folder_) {
    if (then) then();
    return;
  }
  pace_.taking();
  ++asking_;
  QPointer<RecoveryKeeper> self(this);
  askText_([self, then = std::move(then), discards = discards_](std::optional<QString> text) {
    if (!self) return;
    --self->asking_;
    // Whatever waited for this text runs once what it brings is written.
    std::vector<std::function<void()>> after;
    if (self->asking_ == 0) after.swap(self->settled_);
    if (then) after.push_back(then);
    if (!text || discards != self->discards_) {
      // The page cannot give its text (still starting, or its writer refuses the document):
      // whatever copy there is stays as it is.
      self->worker_.waitForDone();
      for (const auto& next : after) next();
      return;
    }
    if (self->name_.empty()) {
      self->name_ = recoveryFileName(std::chrono::system_clock::now(),
                                     static_cast<long>(QCoreApplication::applicationPid()));
    }
    const std::string folder = *self->folder_;
    const std::string name = self->name_;
    const std::optional<std::string> kept = self->kept_;
    const bool mayExist = self->mayExist_;
    // The keeper outlives its worker's jobs: its destructor waits for them.
    RecoveryKeeper* keeper = self;
    keeper->worker_.start([keeper, text = std::move(*text), folder, name, kept, mayExist,
                           discards] {
      const std::string fingerprint = documentFingerprint(
          reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
      bool exists = mayExist;
      std::string failure;
      try {
        if (kept && fingerprint == *kept) {
          if (mayExist) discardRecoveryCopy(folder + "/" + name);
          exists = false;
        } else {
          const QByteArray bytes = text.toUtf8();
          writeRecoveryCopy(
              folder, name,
              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
          exists = true;
        }
      } catch (const CommandFailure& e) {
        failure = e.what();
      }
      QMetaObject::invokeMethod(
          keeper,
          [keeper, exists, failure, discards] {
            if (!failure.empty() && !keeper->failedOnce_) {
              // Said once: a full disk would otherwise say it every few seconds.
              keeper->failedOnce_ = true;
              say("could not keep a recovery copy in " + *keeper->folder_ + ": " + failure);
            }
            keeper->written(exists, discards);
          },
          Qt::QueuedConnection);
    });
    for (auto& next : after) {
      // Runs once the write above is done: the worker keeps the order.
      keeper->worker_.start([keeper, next = std::move(next)] {
        QMetaObject::invokeMethod(keeper, next, Qt::QueuedConnection);
      });
    }
  });
}

void RecoveryKeeper::written(bool exists, unsigned discards) {
  // A discard asked for after this write was queued has removed the copy since.
  if (discards == discards_) mayExist_ = exists;
}

}  // namespace nestrel
