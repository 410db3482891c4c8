#pragma once
// Publish fields: markers in templates and documents, "{{" + command + " " +
// kind + one or more "[[" argument "]]" groups + "}}", that the program
// replaces by a value when a document is made from a template (command
// "CREATE") or published ("PUBLISH"). The value is typed by the user (INPUT),
// computed (AUTO) or read from a file (FILE).

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace tabrix {

/// One field, parsed.
struct TPublishField {
  QString Command;
  QString Kind;
  QString Argument1;
  QString Argument2;  ///< empty when the field has one group
};

/// Parses the text of one field (from "{{" to "}}"). False when it holds no
/// "[[" ... "]]" group: such a field cannot be expanded.
bool ParsePublishField(const QString& fieldText, TPublishField& field);

/// What the expansion asks of its surroundings; each has a working default.
struct TPublishFieldServices {
  /// The input box ("Please Enter Information"): the text entered, nothing
  /// when cancelled.
  std::function<std::optional<QString>(const QString& prompt, const QString& preset)> Input;
  std::function<QDateTime()> Now;
  /// The running system's version, "major.minor.patch".
  std::function<QString()> SystemVersion;
  QString Version;   ///< the program's version ("5")
  QString Revision;  ///< and its revision ("5"); may be empty
  QString RegisteredUser;
  QString RegisteredCompany;

  /// The program's input box, clock, kernel version and settings.
  static TPublishFieldServices Standard();
};

/// The kernel's release as "major.minor.patch" (missing parts 0); empty when
/// it cannot be read.
QString KernelVersionText();

/// How deep a field's value may hold further fields: a field still found at
/// this depth is left as written.
inline constexpr int kPublishFieldDepth = 8;
/// What one expansion may do at the most: fields expanded (nested ones
/// included), and characters of text put together (the page and every
/// nested value). A FILE larger than that cannot be read.
inline constexpr int kPublishFieldMaxFields = 10000;
inline constexpr qsizetype kPublishFieldMaxOutput = qsizetype(16) * 1024 * 1024;

/// The result of one expansion.
struct TPublishExpansion {
  bool Ok = true;
  QString Text;   ///< the expanded text; the text unchanged when !Ok
  QString Error;  ///< why it stopped, for the user
};

/// Replaces every field of command ("CREATE" or "PUBLISH", found in any case)
/// by its value; count grows by one per field expanded, nested ones included.
/// documentPath is the full path of the document the text belongs to: FILE
/// names and "relative" targets are taken against it. A field that cannot
/// be parsed stops the whole expansion: nothing is replaced and Error says
/// which field. So does an expansion that would go beyond the bounds above
/// ("The publish fields of this page expand too far to finish."). Each FILE
/// is read once per expansion.
TPublishExpansion ExpandPublishFields(const QString& text, const QString& command, const QString& documentPath,
                                      int& count, const TPublishFieldServices& services);

/// The value of one field (parsed already).
QString ExpandPublishField(const TPublishField& field, const QString& documentPath,
                           const TPublishFieldServices& services);

/// The markup the builder writes: "{{" + CREATE/PUBLISH + " " + the kind and
/// its groups + "}}". how: 0 INPUT (prompt, preset), 1 AUTO (item), 2 FILE
/// (file name, field).
QString BuildPublishField(bool onPublish, int how, const QString& first, const QString& second);

/// The AUTO items the builder offers.
QStringList PublishAutoItems();

}  // namespace tabrix
