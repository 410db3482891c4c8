#pragma once
// The single-instance guard: a well-known name on the session bus, owned
// without queueing. The bus releases it when the owner ends in any way, so
// a crashed copy never blocks later starts.

#include <QDBusConnection>
#include <QString>

namespace tabrix {

class TPrevInstance {
 public:
  explicit TPrevInstance(const QDBusConnection& bus);
  ~TPrevInstance();
  TPrevInstance(const TPrevInstance&) = delete;
  TPrevInstance& operator=(const TPrevInstance&) = delete;

  /// True when another copy owns the name made from InstanceID; otherwise
  /// this object takes the name and the result is false (also when the bus
  /// fails). An empty InstanceID raises std::logic_error.
  bool CheckPrevInstance(const QString& InstanceID);
  /// The bus name this object holds; empty when it holds none.
  QString Atom() const { return atom_; }
  /// The bus name the guard uses for an instance id.
  static QString GuardName(const QString& InstanceID);

 private:
  void Release();
  QDBusConnection bus_;
  QString atom_;
};

}  // namespace tabrix
