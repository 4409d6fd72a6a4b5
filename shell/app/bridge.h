// The object each page reaches the shell through: commands in, answers and events out.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

namespace nestrel {

class Bridge : public QObject {
  Q_OBJECT

 public:
  // Runs a command for this page; the answer comes back through answer().
  using Dispatch = std::function<void(Bridge*, int id, const QString& name, const QString& args)>;

  explicit Bridge(Dispatch dispatch, QObject* parent = nullptr);

  // UI thread only. Events wait until the page has subscribed, then arrive in the order sent.
  void send(const QString& name, const QString& payloadJson);
  void answer(int id, bool ok, const QString& text);
  // A new document in the page: it subscribes again, and events wait for it.
  void restart();

 public Q_SLOTS:
  // Called by the page.
  void invoke(int id, const QString& name, const QString& argumentsJson);
  void ready();

 Q_SIGNALS:
  void answered(int id, bool ok, const QString& text);
  void event(const QString& name, const QString& payloadJson);

 private:
  Dispatch dispatch_;
  bool ready_ = false;
  QVector<QPair<QString, QString>> waiting_;
};

}  // namespace nestrel
