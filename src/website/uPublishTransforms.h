#pragma once
// The rules a web site applies to its HTML documents when it publishes them:
// AutoReplace rules, line-break removal, backslashes in links, extended
// characters, tag-name case and the line-end format. Everything here works
// on files and a headless document server; nothing shows a window.

#include "common/uPublishText.h"
#include "website/uWebSiteFile.h"

#include <QString>
#include <functional>
#include <vector>

namespace tabrix {

class HTMLTextDocument;

/// The publishing settings of a web site, read once per document.
struct TPublishRules {
  bool Publish = false;       ///< the rules apply at all
  bool RemoveCR = false;      ///< join lines
  bool ReplaceSlash = false;  ///< "\" to "/" in links
  bool ExtChar = false;       ///< extended characters to entities
  int TagCase = 0;            ///< 0 leave, 1 upper, 2 lower
  int FileFormat = 0;         ///< line ends: 0 CR LF, 1 LF, 2 CR
  std::vector<TReplaceRule> Replace;

  /// The rules of the web-site file; all off when file is null.
  static TPublishRules FromFile(const TWebSiteFile* file);
};

/// Fills list with the web site's AutoReplace rules (rules without a find
/// text left out) and gives their number.
int LoadReplaceRules(const TWebSiteFile* file, std::vector<TReplaceRule>& list);

/// Turns every "\" into "/" inside the values of the link attributes of the
/// document's tags (HREF, SRC, BACKGROUND and the like); text, scripts and
/// other attributes keep theirs. Gives the number of values changed.
int ReplaceSlashInLinks(HTMLTextDocument& doc);

/// Replaces extended characters of text runs and of image ALT texts by the
/// table's entities, leaving character references as they are. stopped is
/// asked between characters (it may serve events) and ends the walk when
/// true. Gives the number of characters replaced.
int ConvertExtendedChars(HTMLTextDocument& doc, const std::function<bool()>& stopped = {});

/// What a publish asks of its caller: whether to stop (asked often; may
/// serve events) and where to show its steps.
struct TPublishCallbacks {
  std::function<bool()> Stopped;
  std::function<void(const QString&)> Status;
};

/// Applies the rules to source and writes the result to target (which may
/// be source). The text keeps its encoding, and its line ends until the
/// file format applies. False with the reason in error when source cannot
/// be read or target written; a stopped run writes nothing.
bool PublishDocument(const TPublishRules& rules, const QString& source, const QString& target,
                     const TPublishCallbacks& callbacks, QString* error = nullptr);

/// Publishes file into a new file of the program's private temporary folder
/// and gives its name; empty (with error) when that failed.
QString PublishToTempFile(const TPublishRules& rules, const QString& file, const TPublishCallbacks& callbacks,
                          QString* error = nullptr);

}  // namespace tabrix
