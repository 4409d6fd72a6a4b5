// The object each page reaches the shell through: commands in, answers and events out.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace nestrel {

class Bridge : public QObject {
  Q_OBJECT

 public:
  // Runs a command for this page; the answer comes back through answer().
  using Dispatch = std::function<void(Bridge*, int id, const QString& name, const QString& args)>;

  explicit Bridge(Dispatch dispatch, QObject* parent = nullptr);
  ~Bridge() override;

  // UI thread only. Events wait until the page has subscribed, then arrive in the order sent.
  // Texts are UTF-8; long ones reach the page as parcels (page_scheme.h), which its side of the
  // bridge reads before it hands on anything that came after them.
  void send(const QString& name, const QByteArray& payloadJson);
  void answer(int id, bool ok, const QByteArray& text);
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
  QString carried(const QByteArray& text);

  Dispatch dispatch_;
  bool ready_ = false;
  QVector<QPair<QString, QByteArray>> waiting_;
  QStringList parcels_;  // sent to this page; those it never read go with it
};

}  // namespace nestrel
