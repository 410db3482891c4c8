#pragma once
// What a document window needs of the pieces built after it: the remote
// files (open and save through an FTP site), the lighter edition's page
// reader, the preview pane and the current web site. Each is reached through
// one installable interface; until the later pieces install theirs, the
// stand-in below answers: remote files report that they are not available
// yet, the page reader reads nothing, and the preview and web site are told
// nothing.

#include <QString>

namespace tabrix {

class HTMLSyntaxManager;
class TfrmDoc;

/// The FTP site a remote document belongs to.
struct TSiteInfo {
  QString SiteFile;
  bool Connected = false;
  QString Server;
  QString Login;
  QString Password;
  QString InitialDir;
  int Port = 21;
  int TimeOut = 30000;  // milliseconds
};

/// The main window's ring of ten clipboard slots (0 to 9).
class IClipboardRing {
 public:
  virtual ~IClipboardRing() = default;
  /// The slot's whole text; false for an empty slot.
  virtual bool SlotText(int slot, QString& text) = 0;
  /// Keeps text in the slot under its title.
  virtual void StoreSlot(int slot, const QString& title, const QString& text) = 0;
};

/// What the remote open dialog hands back.
struct TRemoteChoice {
  QString LocalFile;   // the downloaded working copy
  QString RemotePath;  // "/" separators
  TSiteInfo Site;
};

class IDocumentNeighbours {
 public:
  virtual ~IDocumentNeighbours() = default;

  // --- remote files
  /// Uploads the document's working copy (doc.FileName()) to its remote path;
  /// true when it reached the site. On failure error holds what to show.
  virtual bool UploadDocument(TfrmDoc& doc, QString& error) = 0;
  /// The remote "Save As" dialog: the user picks a site and a path and the
  /// dialog uploads localFile there. False when cancelled or failed (error
  /// says why, empty for a plain cancel).
  virtual bool ChooseRemoteSaveName(const QString& localFile, TRemoteChoice& choice, QString& error) = 0;
  /// The remote "Open" dialog: the chosen file downloaded into a working copy.
  virtual bool ChooseRemoteFileToOpen(TRemoteChoice& choice, QString& error) = 0;

  // --- the lighter edition's pages
  /// The page as one HTML text; empty when it cannot be read.
  virtual QString ReadTXXFile(const QString& fileName) = 0;

  // --- publish fields
  /// Replaces every field of command ("CREATE" or "PUBLISH") in text by its
  /// value, into expanded; count grows by one per field expanded. False when
  /// a field cannot be read: expanded is then text unchanged and error says
  /// why. Until the expander is installed, text comes back as it is.
  virtual bool ExpandPublishFields(const QString& text, const QString& command, const QString& documentPath,
                                   QString& expanded, int& count, QString& error);

  // --- the program-wide tag definitions every document server uses
  virtual HTMLSyntaxManager* SyntaxManager() = 0;

  // --- the preview and the web site
  /// Shows the document's text in the preview now.
  virtual void RefreshPreview(TfrmDoc& doc) = 0;
  virtual void UpdatePreview() = 0;
  virtual void ResetPreviewFile() = 0;
  virtual void DocumentSaved(const QString& fileName) = 0;
  virtual void DocumentSavedAs(const QString& oldName, const QString& newName) = 0;
  virtual void DocumentClosed(const QString& fileName) = 0;

  // --- the main window's panels and help, for the editor's keys; until the
  // panels exist, each says so on the status line
  /// The main window shows the document in a preview pane of its own.
  virtual bool HasPreviewPanel() { return false; }
  /// The preview is refreshed after each tag insertion / after each save.
  virtual bool TagRefresh() { return false; }
  virtual bool SaveRefresh() { return false; }
  /// The preview shows its placeholder page when no document is open (or,
  /// with closing, none will be once the calling one has closed).
  virtual void ShowPlaceholderIfNoDocuments(bool /*closing*/) {}
  virtual void ShowHelpContents();
  /// Finds the last search's text again (the document's own FindNext).
  virtual void FindNext(TfrmDoc& doc, int from);
  virtual void FocusPropertySheet();
  /// The element under the caret changed: handed to the HTML Property Sheet
  /// panel when the main window has one, else nothing.
  virtual void SyntaxObjectChanged(int /*type*/, const QString& /*primary*/, const QString& /*secondary*/) {}
  /// The clipboard ring; none while the main window has no such panel.
  virtual IClipboardRing* ClipboardRing() { return nullptr; }
};

/// The text the stand-in reports for every remote operation.
inline const char* const kRemoteNotAvailable = "Remote documents are not available yet.";

/// The stand-in.
class TNoDocumentNeighbours : public IDocumentNeighbours {
 public:
  bool UploadDocument(TfrmDoc&, QString& error) override;
  bool ChooseRemoteSaveName(const QString&, TRemoteChoice&, QString& error) override;
  bool ChooseRemoteFileToOpen(TRemoteChoice&, QString& error) override;
  QString ReadTXXFile(const QString&) override { return {}; }
  HTMLSyntaxManager* SyntaxManager() override { return nullptr; }
  void RefreshPreview(TfrmDoc&) override {}
  void UpdatePreview() override {}
  void ResetPreviewFile() override {}
  void DocumentSaved(const QString&) override {}
  void DocumentSavedAs(const QString&, const QString&) override {}
  void DocumentClosed(const QString&) override {}
};

/// Neighbours that hand every member on to the neighbours installed before
/// them; a piece that answers a few members derives from it and overrides
/// those, so the members it does not know about still reach their owner.
class TForwardingDocumentNeighbours : public IDocumentNeighbours {
 public:
  explicit TForwardingDocumentNeighbours(IDocumentNeighbours& others) : others_(others) {}

  bool UploadDocument(TfrmDoc& doc, QString& error) override { return others_.UploadDocument(doc, error); }
  bool ChooseRemoteSaveName(const QString& localFile, TRemoteChoice& choice, QString& error) override {
    return others_.ChooseRemoteSaveName(localFile, choice, error);
  }
  bool ChooseRemoteFileToOpen(TRemoteChoice& choice, QString& error) override {
    return others_.ChooseRemoteFileToOpen(choice, error);
  }
  QString ReadTXXFile(const QString& fileName) override { return others_.ReadTXXFile(fileName); }
  bool ExpandPublishFields(const QString& text, const QString& command, const QString& documentPath, QString& expanded,
                           int& count, QString& error) override {
    return others_.ExpandPublishFields(text, command, documentPath, expanded, count, error);
  }
  HTMLSyntaxManager* SyntaxManager() override { return others_.SyntaxManager(); }
  void RefreshPreview(TfrmDoc& doc) override { others_.RefreshPreview(doc); }
  void UpdatePreview() override { others_.UpdatePreview(); }
  void ResetPreviewFile() override { others_.ResetPreviewFile(); }
  void DocumentSaved(const QString& fileName) override { others_.DocumentSaved(fileName); }
  void DocumentSavedAs(const QString& oldName, const QString& newName) override {
    others_.DocumentSavedAs(oldName, newName);
  }
  void DocumentClosed(const QString& fileName) override { others_.DocumentClosed(fileName); }
  bool HasPreviewPanel() override { return others_.HasPreviewPanel(); }
  bool TagRefresh() override { return others_.TagRefresh(); }
  bool SaveRefresh() override { return others_.SaveRefresh(); }
  void ShowPlaceholderIfNoDocuments(bool closing) override { others_.ShowPlaceholderIfNoDocuments(closing); }
  void ShowHelpContents() override { others_.ShowHelpContents(); }
  void FindNext(TfrmDoc& doc, int from) override { others_.FindNext(doc, from); }
  void FocusPropertySheet() override { others_.FocusPropertySheet(); }
  void SyntaxObjectChanged(int type, const QString& primary, const QString& secondary) override {
    others_.SyntaxObjectChanged(type, primary, secondary);
  }
  IClipboardRing* ClipboardRing() override { return others_.ClipboardRing(); }

 protected:
  IDocumentNeighbours& Others() const { return others_; }

 private:
  IDocumentNeighbours& others_;
};

/// The installed neighbours, or the stand-in.
IDocumentNeighbours& DocumentNeighbours();
/// Installs neighbours the caller keeps alive; nullptr puts the stand-in back.
void InstallDocumentNeighbours(IDocumentNeighbours* neighbours);

}  // namespace tabrix
