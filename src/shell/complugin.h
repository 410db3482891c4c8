#pragma once
// The automation object other programs drive the editor through: seventy
// numbered methods over the open documents and the settings. TPlugin holds
// the behaviour and knows nothing of the bus; TPluginBus serves it on the
// session bus under the program's name. One table names every method, its
// arguments, its result and, for the older methods, the one it stands for;
// dispatch and the bus's description of the interface both read it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

namespace tabrix {

inline constexpr char PluginBusInterface[] = "net.tabrix.Plugin";
inline constexpr char PluginBusPath[] = "/net/tabrix/Plugin";

/// One automation method. Args holds one letter per argument ("s" text,
/// "i" 32-bit integer); Result is 's', 'i' or 0 for none. Target is the id
/// of the method an older one forwards to, 0 when it acts itself.
struct TPluginMethod {
  int Id;
  const char* Name;
  const char* Args;
  char Result;
  int Target;
};

/// The seventy methods, in id order (ids 1 to 70).
std::span<const TPluginMethod> PluginMethods();
/// The row of a method by its exact name; null when there is none.
const TPluginMethod* FindPluginMethod(const QString& name);
/// The interface's description as the bus's introspection gives it.
QString PluginIntrospection();

/// A refusal or failure of a method; its text goes back to the caller.
class EPluginError : public std::runtime_error {
 public:
  explicit EPluginError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

/// One open document as the automation methods see it; positions are
/// 0-based character offsets.
class IPluginDocument {
 public:
  virtual ~IPluginDocument() = default;
  virtual QString FileName() = 0;
  virtual QString Text() = 0;
  virtual void SetText(const QString& text) = 0;
  virtual QString SelText() = 0;
  virtual void SetSelText(const QString& text) = 0;
  virtual int GetSelStart() = 0;
  virtual int GetSelEnd() = 0;
  virtual int GetSelLength() = 0;
  virtual void SetCaretPos(int position) = 0;
  virtual void SelectRange(int start, int length) = 0;
  virtual void SelectAllText() = 0;
  /// The position of text from start on, ignoring case; negative when absent.
  virtual int FindText(const QString& text, int start) = 0;
  virtual void InsertTextAt(const QString& text, int position) = 0;
  /// Saves, asking for a name when untitled; false when not saved.
  virtual bool Save() = 0;
};

/// The document list and what else the methods start.
class IPluginHost {
 public:
  virtual ~IPluginHost() = default;
  virtual int Count() = 0;
  /// The active document, held for one call: what else happens while the
  /// call waits (another call, the user switching windows) leaves it on
  /// this document. Null when none is open.
  virtual std::shared_ptr<IPluginDocument> ActiveDocument() = 0;
  virtual void BringToFront(int index) = 0;
  virtual void NewDocument() = 0;
  /// Starts the browser program on the file; false when it did not start.
  virtual bool LaunchBrowser(const QString& program, const QString& fileName) = 0;
};

/// The documents of the running program.
IPluginHost& ProgramPluginHost();

class TPlugin {
 public:
  explicit TPlugin(IPluginHost& host) : host_(host) {}

  /// Runs method id with its arguments (texts and integers as the table
  /// says); the result is a text, an integer or invalid for none. A refusal
  /// raises EPluginError.
  QVariant Call(int id, const QVariantList& args);

 private:
  QVariant Run(int id, const QVariantList& args);
  void CopyFiles(IPluginDocument& doc, const QString& fileList);
  QString GetHTMLTitle(IPluginDocument& doc);
  void InsertAfterBodyTag(IPluginDocument& doc, const QString& text);
  void InsertAfterHeadTag(IPluginDocument& doc, const QString& text);
  void InsertBeforeSlashBodyTag(IPluginDocument& doc, const QString& text);
  void InsertInsideBodyTag(IPluginDocument& doc, const QString& text);
  void PreviewWith(const QString& fileName, const QString& program);

  IPluginHost& host_;
};

/// Serves a TPlugin on a bus connection. Calls that arrive before the
/// start-up has finished wait for it; each call runs from the event loop
/// after its message was taken, so a method that asks the user keeps only
/// its own caller waiting while other calls are answered.
class TPluginBus : public QDBusVirtualObject {
  Q_OBJECT

 public:
  explicit TPluginBus(IPluginHost& host, QObject* parent = nullptr);
  ~TPluginBus() override;

  /// Registers the object on bus and tries to own serviceName.
  bool Publish(const QDBusConnection& bus, const QString& serviceName);
  /// Lets the waiting calls and every later one run.
  void StartupComplete();

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void Answer(const QDBusMessage& message);

  TPlugin plugin_;
  QDBusConnection bus_{QString()};
  QString serviceName_;
  bool published_ = false;
  bool started_ = false;
  QList<QDBusMessage> waiting_;
};

}  // namespace tabrix
