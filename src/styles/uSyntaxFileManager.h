#pragma once
// What the Syntax File Manager does, without widgets: one syntax file being
// edited and the attribute templates beside it, each in a syntax manager of
// its own (never the program-wide one). Tags, attributes and enumerated
// values are added, updated, renamed and deleted here with the definitions
// kept in step; a template tag's attributes are merged into a file tag; the
// file's named colours are listed and edited. The form only shows the
// results and passes on what the user chose.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tabrix {

class HTMLSyntaxManager;
class THTMLSyntaxLookup;

/// Which tree a node lives in.
enum class TSyntaxTree { File, Template };

/// A node of a tree: its tag, attribute and value names from the top; the
/// level is the number of names less one (0 tag, 1 attribute, 2 value). No
/// names is no node.
struct TSyntaxPath {
  TSyntaxTree Tree = TSyntaxTree::File;
  QStringList Names;
  int Level() const { return static_cast<int>(Names.size()) - 1; }
  bool operator==(const TSyntaxPath&) const = default;
};

/// What a node shows: the value type (-1 for tags and values, else the
/// index into the Type box), its description and, for a tag of the file,
/// whether its closing tag is required.
struct TSyntaxObject {
  int ValueType = -1;
  QString Description;
  bool ClosingRequired = false;
};

/// The edit modes of the name box: update the selected node, or add a tag,
/// an attribute or a value.
enum TSyntaxEditMode : int { semUpdate = -1, semNewTag = 0, semNewAttribute = 1, semNewValue = 2 };

/// The fields of the editing controls.
struct TSyntaxFields {
  QString Name;
  int Type = 0;
  bool Closing = false;
  QString Description;
};

/// What an Add or Update did: an error to show (nothing changed), or the
/// node to select afterwards.
struct TSyntaxEditResult {
  QString Error;
  TSyntaxPath Selection;
  bool ok() const { return Error.isEmpty(); }
};

/// A row of the colour grid.
struct TSyntaxColourRow {
  QString Name;
  int Red = 0, Green = 0, Blue = 0;
  /// The column texts of a component: decimal + " (" + two hex digits + ")".
  static QString ComponentText(int value);
};

/// The captions of the Type box, in value-type order.
const QStringList& SyntaxTypeNames();

/// A name as the name box keeps it: letters upper-cased; digits, "-", "_"
/// and "." kept (H1, HTTP-EQUIV, _blank); everything else dropped.
QString CleanSyntaxName(const QString& text);

class TSyntaxFileManager {
 public:
  /// The template file is read from templatePath when it exists; a damaged
  /// one leaves the templates empty and is reported by TemplateError.
  explicit TSyntaxFileManager(const QString& templatePath);
  ~TSyntaxFileManager();
  TSyntaxFileManager(const TSyntaxFileManager&) = delete;
  TSyntaxFileManager& operator=(const TSyntaxFileManager&) = delete;

  HTMLSyntaxManager& FileManager() { return *file_; }
  HTMLSyntaxManager& TemplateManager() { return *template_; }
  const QString& TemplatePath() const { return templatePath_; }
  const QString& TemplateError() const { return templateError_; }

  // ---- the file

  /// Whether a file is open for editing (loaded, or New chosen).
  bool Editing() const { return editing_; }
  /// The file's full path; empty for a file never saved.
  const QString& FileName() const { return fileName_; }
  /// "Syntax File Manager", with " - " and the file's name once it has one.
  QString Caption() const;
  /// Whether the file has changes that were not saved.
  bool Modified() const { return modified_; }

  /// An empty file to fill.
  void New();
  /// Reads a file in place of the one being edited. On failure the error
  /// (with the file and line) is returned and everything stays as it was.
  QString Load(const QString& path);
  /// The checks Save makes before writing: the description error, or empty.
  QString SaveRefusal() const;
  /// Writes the file to path (its file name from then on); false with the
  /// reason in error.
  bool SaveAs(const QString& path, QString* error = nullptr);
  QString Description() const;
  void SetDescription(const QString& description);

  // ---- the trees

  /// The names of a level's children in the order the file gives them
  /// (tags leave out "/" names); the trees sort what they show.
  QStringList Children(const TSyntaxPath& parent) const;
  /// Whether the node exists.
  bool Exists(const TSyntaxPath& path) const;
  /// What the node shows; a default object for no node.
  TSyntaxObject Object(const TSyntaxPath& path) const;

  /// Add or Update for the mode, with selection the selected node. The
  /// name is cleaned and must not be empty.
  TSyntaxEditResult Apply(int mode, const TSyntaxPath& selection, const TSyntaxFields& fields);
  /// Deletes the node and everything under it (a tag's pair entry stays).
  void Delete(const TSyntaxPath& path);
  /// Gives the file tag at target (any level: its tag is taken) every
  /// attribute of the template tag at source that it lacks, with its values.
  /// The file tag's path, or no names when nothing was merged.
  TSyntaxPath MergeTemplateTag(const TSyntaxPath& target, const TSyntaxPath& source);

  // ---- colours

  std::vector<TSyntaxColourRow> Colours() const;
  /// Adds a named colour; the information to show when the colour or the
  /// name is taken, else empty.
  QString AddColour(const QString& name, int red, int green, int blue);
  void DeleteColour(const QString& name);

 private:
  HTMLSyntaxManager& Manager(TSyntaxTree tree) const;
  THTMLSyntaxLookup* Node(const TSyntaxPath& path) const;
  TSyntaxEditResult AddTag(TSyntaxTree tree, const TSyntaxFields& fields);
  TSyntaxEditResult AddAttribute(const TSyntaxPath& selection, const TSyntaxFields& fields);
  TSyntaxEditResult AddValue(const TSyntaxPath& selection, const TSyntaxFields& fields);
  TSyntaxEditResult Update(const TSyntaxPath& selection, const TSyntaxFields& fields);
  /// Records a change of the tree: the file is marked changed, the
  /// templates written at once. An error when the templates could not be.
  QString Changed(TSyntaxTree tree);

  std::unique_ptr<HTMLSyntaxManager> file_;
  std::unique_ptr<HTMLSyntaxManager> template_;
  QString templatePath_;
  QString templateError_;
  QString fileName_;
  bool editing_ = false;
  bool modified_ = false;
};

}  // namespace tabrix
