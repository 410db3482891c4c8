#pragma once
// What the shared routines need of the document list: how many documents are
// open and the active one's text and selection. The document list installs
// the real answer; until then a stand-in says that no document is open.

#include <QString>

namespace tabrix {

class IDocumentListQuery {
 public:
  virtual ~IDocumentListQuery() = default;
  /// The number of open documents.
  virtual int Count() const = 0;
  /// The active document's text (CR LF line ends); empty with none open.
  virtual QString ActiveText() const = 0;
  /// The active document's selection: start offset and length.
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  /// Selects length characters of the active document from start.
  virtual void SetSelection(int start, int length) = 0;
  /// The active document's file name; empty when it is untitled or none is
  /// open.
  virtual QString ActiveFileName() const { return {}; }
};

/// The stand-in: no document.
class TNoDocumentList final : public IDocumentListQuery {
 public:
  int Count() const override { return 0; }
  QString ActiveText() const override { return {}; }
  int SelStart() const override { return 0; }
  int SelLength() const override { return 0; }
  void SetSelection(int, int) override {}
};

/// The installed document list, or the stand-in when none is installed.
IDocumentListQuery& DocumentListQuery();
/// Installs a document list the caller keeps alive; nullptr puts the stand-in back.
void InstallDocumentListQuery(IDocumentListQuery* query);

}  // namespace tabrix
