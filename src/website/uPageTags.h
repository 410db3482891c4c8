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
#include <QByteArrayView>
#include <QString>
#include <vector>

class QFile;

namespace tabrix {

class TPageTags {
 public:
  /// Reads the file; false when it cannot be read (the page is then empty).
  bool Load(const QString& fileName);
  /// Load for a worker thread: a file that is not well-formed UTF-8 needs
  /// the document server, which is not for other threads; it is left
  /// unread (false) with needsLoad set, for Load on the main thread.
  bool LoadUtf8(const QString& fileName, bool& needsLoad);

  /// Reads the file's bytes for a walk of its tags on the bytes themselves,
  /// as the link reading of many pages wants: no text is decoded and no
  /// element list is built. False when the file cannot be read, or, with
  /// needsLoad set, when it is not well-formed UTF-8 (Load reads it then).
  bool LoadBytes(const QString& fileName, bool& needsLoad);
  /// The tags of the bytes LoadBytes read, as ForEachTag finds them in the
  /// text Load would hold: visit(tag) with each tag's UTF-8 bytes.
  template <typename Visit>
  void ForEachTagInBytes(Visit&& visit) const {
    QByteArrayView tag;
    for (qsizetype pos = bytesStart_; NextTagInBytes(pos, tag);) visit(tag);
  }
  /// A tag's bytes as the text Load holds them (line ends as CR LF).
  static QString DecodeTag(QByteArrayView tag);

  /// Whether the last read found the file larger than the largest page
  /// (kLargestPageBytes), or reading on to it: nothing of it was read.
  bool TooLarge() const { return tooLarge_; }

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
  /// The tags NextTag walks, in order, without copying them: visit(start,
  /// tag) for each tag element holding more than white space.
  template <typename Visit>
  void ForEachTag(Visit&& visit) const {
    const QStringView text(text_);
    for (const TPlacedElement& e : elements_) {
      if (e.Element.Type != etTag) continue;
      const QStringView tag = text.sliced(e.Start, e.Element.Length);
      if (!tag.trimmed().isEmpty()) visit(e.Start, tag);
    }
  }

 private:
  struct TPlacedElement {
    int Start;
    THTMLElement Element;
  };
  bool Read(const QString& fileName, bool useServer, bool& needsLoad);
  bool ReadBytes(QFile& file);
  /// From the element starting at pos, the next tag element of the bytes:
  /// tag set and pos moved past it; false when there is none.
  bool NextTagInBytes(qsizetype& pos, QByteArrayView& tag) const;
  void Split();

  QByteArray bytes_;
  qsizetype bytesStart_ = 0;  // past a byte-order mark
  bool tooLarge_ = false;
  QString text_;
  std::vector<TPlacedElement> elements_;
};

}  // namespace tabrix
