// The editor program's recovery copy: the page's document written to disk, off the page's thread,
// soon after it changes while it holds unsaved work, and removed once it is saved or discarded.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/recovery_pace.h"

namespace nestrel {

class RecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  // Asks the page for its document's text; none when it cannot give it.
  using AskText = std::function<void(std::function<void(std::optional<QString>)>)>;

  // `folder` is where copies go; none when the environment names no home, and then no copy is
  // ever taken (said once on standard error).
  RecoveryKeeper(std::optional<std::string> folder, AskText askText, QObject* parent);
  ~RecoveryKeeper() override;

  // The page's document changed.
  void changed();
  // The fingerprint of the document last kept (saved, opened from a file, a screenshot on the
  // clipboard): a document that matches it needs no copy, and a copy of it goes.
  void setKept(std::optional<std::string> fingerprint);
  // Goes on with a copy left by an editor before, as the copy of the document it holds: the
  // person opened it from the recovery offer.
  void continueCopy(const std::string& name);
  // The work was discarded on purpose: the copy goes now, and nothing waits to be copied.
  void discard();
  // Takes the copy that waits, if one does, and runs `then` once every write is done.
  void flush(std::function<void()> then);

  // The copy's path, once it has one.
  std::optional<std::string> path() const;

 private:
  void schedule();
  void take(std::function<void()> then = {});
  void written(bool exists, unsigned discards);

  std::optional<std::string> folder_;
  AskText askText_;
  RecoveryPace pace_;
  QTimer due_;
  QThreadPool worker_;  // one thread: copies and removals reach the disk in the order asked
  std::optional<std::string> kept_;
  std::string name_;
  bool mayExist_ = false;  // a copy was written and not removed since
  // Counts discards: a text asked for before one is no longer this document's to copy.
  unsigned discards_ = 0;
  // Texts asked of the page and not yet handed to the worker, and what waits for them.
  int asking_ = 0;
  std::vector<std::function<void()>> settled_;
  bool failedOnce_ = false;
};

}  // namespace nestrel
