#pragma once
// The HEAD contents the "Document Information (Meta Tags)" dialog edits:
// TITLE, BASE, the refresh entry and the author, description, keywords and
// distribution META entries, plus the resource-type and generator entries
// every page gets.

#include <QString>
#include <QStringList>

namespace tabrix {

class TMetaModel {
 public:
  QString HeadText;          ///< the text between "<HEAD>" and "</HEAD>"
  bool WebSiteMode = false;  ///< TITLE, BASE and refresh are neither read nor written

  QString Title;
  QString Base;
  bool Redirection = false;
  QString Delay = QStringLiteral("0");  ///< as typed; not a whole number counts as 0
  QString RedirectionURL;
  QString Author;
  QString Description;
  QStringList Keywords;  ///< the lines of the keywords box
  bool KeywordsAsTyped = true;
  bool KeywordsLower = false;
  bool KeywordsUpper = false;
  bool UseName = false;  ///< NAME in place of HTTP-EQUIV
  QString Distribution = QStringLiteral("Global");
  /// The user chose a distribution, perhaps the one the box showed: over a
  /// whole site that choice is written even where it is the start value.
  bool DistributionChosen = false;

  /// Reads HeadText into the fields.
  void ReadHead();
  /// HeadText rewritten from the fields.
  QString BuildHeadText() const { return BuildHeadText(HeadText); }
  /// head rewritten from the fields (the web-site code runs this per file).
  QString BuildHeadText(const QString& head) const;
  /// The keywords value the case boxes make of the lines.
  QString KeywordsValue() const;

 private:
  /// The fields as ReadHead found them in a page's own head: an entry whose
  /// field still holds that stays as the page wrote it.
  struct TReadFields {
    QString Title, Base, Delay, RedirectionURL, Author, Description, Distribution;
    QStringList Keywords;
    bool Redirection = false, UseName = false;
    bool KeywordsAsTyped = true, KeywordsLower = false, KeywordsUpper = false;
  };
  TReadFields read_;
  bool hasRead_ = false;
  bool Untouched(const char* entry) const;
  /// Over a whole site: whether each page keeps its own entry, the user
  /// having set nothing for it.
  bool KeptOverSite(const QString& entry, bool empty) const;
};

/// The folder of the keyword files: "keywords" in the program folder.
QString KeywordsFolder();

}  // namespace tabrix
