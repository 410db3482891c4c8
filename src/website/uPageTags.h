#pragma once
// A page read only to walk its tags: the link check and the publisher look
// at every tag of thousands of pages and change none, so they read the text
// and split it into elements once, without the document server's editing
// machinery (block store, element index, undo). The text and the elements
// are exactly what the document server holds for the same file: CR LF line
// ends, no byte-order mark, the same element boundaries, so positions found
// here point at the same characters when the page is later opened to be
// changed.

#include "components/uHTMLElements.h"

#include <QByteArray>
#include <QString>
#include <vector>

class QFile;

namespace tabrix {

class TPageTags {
 public:
  /// Reads the file; false when it cannot be read (the page is then empty).
  bool Load(const QString& fileName);

  const QString& Text() const { return text_; }
  int Length() const { return int(text_.size()); }
  /// The characters from start up to, not including, end (clamped).
  QString Range(int start, int end) const;
  /// The element holding index and its first position; etNone (start -1)
  /// outside the text.
  THTMLElement ElementAt(int index, int& start) const;
  /// The next tag element at or after position, as
  /// TWebSitePublisher::NextTag finds it in a document holding this text.
  void NextTag(int& elementLength, QString& tagText, int& position) const;

 private:
  struct TPlacedElement {
    int Start;
    THTMLElement Element;
  };
  bool ReadBytes(QFile& file);
  void Split();

  QByteArray bytes_;
  QString text_;
  std::vector<TPlacedElement> elements_;
};

}  // namespace tabrix
