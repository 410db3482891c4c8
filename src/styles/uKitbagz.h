#pragma once
// The Kitbagz menu: the user's own tools, each a desktop entry ("*.desktop")
// in the folder "kitbags" of the program folder, shown as a top-level menu
// that follows the folder by itself. A tool starts its program with an
// argument list, never through a shell. Also the opener of web pages in the
// desktop's default browser and the tools' download page.

#include "common/uIntegration.h"

#include <QFileSystemWatcher>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tabrix {


/// A failure the Kitbagz routines report with its message.
class EKitbagz : public std::runtime_error {
 public:
  explicit EKitbagz(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

/// One tool.
struct TKitbag {
  QString Name;           ///< the file name without extension; the menu caption
  QString Path;           ///< the program
  QString WorkingFolder;  ///< the folder it starts in
  QStringList Parameters; ///< the words after the program, field codes kept
  int Shortcut = 0;
  QIcon Bitmap;

  void Assign(const TKitbag& other) { *this = other; }
};

/// Writes a tool's desktop entry: Name is the file's name without extension,
/// Exec the target and then the parameters' words, Path the folder. Raises
/// EKitbagz when the file cannot be written.
void CreateShellLink(const QString& target, const QString& workingFolder, const QString& linkFile,
                     const QString& description);
/// Reads a tool's desktop entry; raises EKitbagz when it cannot be read or
/// has no Exec line.
TKitbag ReadShellLink(const QString& linkFile);
/// The names of the entries of a folder matching the mask ("folder/*.desktop"),
/// in name order; empty when there is none or on an error.
QStringList ListMatchingFiles(const QString& mask);

/// "$VAR" and "${VAR}" replaced by the environment's values; references to
/// variables that are not set stay as they are.
QString ExpandEnvironmentStrings(const QString& text);
/// Starts the tool: target and folder expanded, the parameters as arguments
/// (field codes dropped). Raises EKitbagz with the reason it did not start.
void RunTool(const TKitbag& tool);

/// The parameters text of the creation dialog with a token added after a
/// blank, unless the text holds it already.
QString AddParameterToken(const QString& parameters, const QString& token);

/// Opens a web address in the desktop's default browser.
class TpvlUrl {
 public:
  QString Url;
  /// Kept for the settings that name it; the browser decides how it shows.
  int UrlShowCommand = 5;
  /// Raises EKitbagz: "Only web addresses (http or https) can be opened."
  /// for any other address, "Unable to launch your default web browser."
  /// when there is no default browser or it does not start.
  void Open() const;
  /// The program and arguments Open would start for the browser command.
  static QStringList BrowserArguments(const QStringList& exec, const QString& url);
};

/// Opens the tools download page ("DownloadURL") with the suffix appended;
/// without one, and on failures, says why in a "Download Kitbagz" box.
void DownloadKitbagz(const QString& suffix);

/// Watches a folder and reports changes once per turn of the event loop.
class TDiscMonitor : public QObject {
  Q_OBJECT

 public:
  enum TMonitorFilter {
    moFilename = 1,
    moDirName = 2,
    moAttributes = 4,
    moSize = 8,
    moLastWrite = 16,
    moSecurity = 256,
  };
  using TMonitorFilters = int;

  explicit TDiscMonitor(QObject* parent = nullptr);

  QString Directory() const { return directory_; }
  void SetDirectory(const QString& directory);
  TMonitorFilters Filters() const { return filters_; }
  /// An empty set is refused with "Some filter condition must be set."
  void SetFilters(TMonitorFilters filters);
  bool SubTree() const { return subTree_; }
  void SetSubTree(bool subTree);
  bool Active() const { return active_; }
  void SetActive(bool active);

  std::function<void(TDiscMonitor*)> OnChange;
  std::function<void(TDiscMonitor*)> OnInvalid;

 private:
  void Rewatch();
  void Changed();

  QString directory_;
  TMonitorFilters filters_ = moFilename;
  bool subTree_ = true;
  bool active_ = false;
  bool pending_ = false;
  QFileSystemWatcher watcher_;
};

/// The menu manager: the root item "  &Kitbagz" with "&Create Kitbagz ...",
/// "&Download Kitbagz ...", a separator while tools exist and one entry per
/// tool, in the order they were found.
class TKitbagz : public QObject {
  Q_OBJECT

 public:
  /// Builds the menu at the position of the parent (a menu bar or a menu)
  /// and starts watching the folder.
  TKitbagz(QWidget* parent, const QString& folder, int position);
  ~TKitbagz() override;

  QMenu* RootItem() const { return root_; }
  QString Folder() const { return folder_; }
  TDiscMonitor* Monitor() const { return monitor_; }
  /// The tools' names in menu order.
  QStringList ToolNames() const;
  const TKitbag* Tool(const QString& name) const;

  /// Follows the folder: removes the tools gone, adds the new ones at the end.
  void FolderChanged();
  /// The creation dialog, then a new entry in the folder.
  void CreateTool();
  /// Writes the entry of a new tool; false after showing why it could not.
  bool WriteTool(const QString& description, const QString& fileName, const QString& workingFolder,
                 const QString& parameters);
  /// Runs a tool, showing why it did not start.
  static void RunToolShowingErrors(const TKitbag& tool);

 private:
  struct TEntry {
    std::unique_ptr<TKitbag> Tool;
    QPointer<QAction> Action;
  };
  std::vector<TKitbag> ScanFolder() const;
  void RemoveTools(const QStringList& names);
  void AddTools(const std::vector<TKitbag>& tools);

  QString folder_;
  TDiscMonitor* monitor_;
  QPointer<QMenu> root_;
  QAction* separator_ = nullptr;
  std::vector<TEntry> tools_;
};

}  // namespace tabrix
