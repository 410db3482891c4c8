#include "website/uSiteWindows.h"

#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"

namespace tabrix {

namespace {

// The window open on a page, under the name given or under another name of
// the same file (a link): a site-wide change reaches each page once, under
// whichever name its walk met first.
TfrmDoc* WindowOf(const QString& file) { return MDI() ? MDI()->FindByFileName(file) : nullptr; }

class TProgramSiteWindows final : public ISiteWindows {
 public:
  bool IsOpen(const QString& file) override { return WindowOf(file) != nullptr; }
  QString TextBetween(const QString& file, int a, int b) override {
    TfrmDoc* doc = WindowOf(file);
    return doc ? doc->GetTextBetween(a, b) : QString();
  }
  int FindTextFrom(const QString& file, const QString& text, int start, bool matchCase, bool wholeWord) override {
    TfrmDoc* doc = WindowOf(file);
    return doc ? doc->FindTextFrom(text, start, matchCase, wholeWord) : -1;
  }
  void ReplaceRange(const QString& file, int position, int count, const QString& text) override {
    if (TfrmDoc* doc = WindowOf(file)) doc->ReplaceRange(position, count, text);
  }
  QString Head(const QString& file) override {
    TfrmDoc* doc = WindowOf(file);
    return doc ? doc->Head() : QString();
  }
  void SetHead(const QString& file, const QString& head) override {
    if (TfrmDoc* doc = WindowOf(file)) doc->SetHead(head);
  }
  void FileWritten(const QString& file, const TFileStamp& before) override {
    if (TfrmDoc* doc = WindowOf(file)) doc->FileWrittenHere(before);
  }
  bool OpenAndSelect(const QString& file, int position, int length) override {
    TfrmDoc* doc = tabrix::FindOrOpenDocument(file);
    if (!doc) return false;
    doc->SelectRange(position, length);
    return true;
  }
};

}  // namespace

ISiteWindows& ProgramSiteWindows() {
  static TProgramSiteWindows windows;
  return windows;
}

}  // namespace tabrix
