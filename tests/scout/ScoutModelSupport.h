#pragma once
// A document read from a page in memory, with the fake measurer, a local
// host and a recorder of layout errors, for the reader and model suites.

#include "ScoutTestSupport.h"
#include "scout/uReaderParser.h"
#include "scout/uScoutDump.h"
#include "scout/uScoutModel.h"

#include <QStringList>

namespace tabrix::test {

class TErrorRecorder : public scout::TScoutErrorSink {
 public:
  void ShowError(const QString& message) override { Messages << message; }
  QStringList Messages;
};

/// A document with everything it needs around it.
struct TScoutDoc {
  explicit TScoutDoc(const QString& documentName = QString()) : host(documentName), doc(&host, &measurer) {
    doc.ErrorSink = &errors;
    scout::PrepareDocument(doc);
  }
  /// Reads HTML from memory; an EParseError reaches the caller.
  void Read(const QString& html) {
    scout::THtmlParser parser(doc, anchors);
    parser.ParseHTMLBuffer(html.toUtf8());
    title = parser.Title;
    base = parser.Base;
    baseTarget = parser.BaseTarget;
  }
  QStringList Dump() const { return scout::DumpDocument(doc, title, anchors); }
  /// The section at the index, as the class expected; nullptr otherwise.
  template <typename T>
  T* At(int index) const {
    return index < doc.Count() ? dynamic_cast<T*>(doc[index]) : nullptr;
  }
  /// Every section of one class, in document order (tables not entered).
  template <typename T>
  std::vector<T*> All() const {
    std::vector<T*> found;
    for (const auto& section : doc) {
      if (auto* s = dynamic_cast<T*>(section.get())) found.push_back(s);
    }
    return found;
  }

  scout::TFakeTextMeasurer measurer;
  scout::TLocalScoutHost host;
  scout::TSectionList doc;
  TErrorRecorder errors;
  scout::TAnchorList anchors;
  QString title, base, baseTarget;
};

}  // namespace tabrix::test
