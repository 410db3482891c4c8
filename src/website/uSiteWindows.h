#pragma once
// The document windows as the multi-file web-site operations see them: a
// file that is open in a window is changed there as well as on disk, and a
// window can be opened on a file for the user to edit by hand. The program's
// own answers go through the document windows; tests install their own.

#include "platform/AtomicSave.h"

#include <QString>

namespace tabrix {

class ISiteWindows {
 public:
  virtual ~ISiteWindows() = default;
  /// True when the file is open in a document window.
  virtual bool IsOpen(const QString& file) = 0;
  /// The window's text from a up to, not including, b.
  virtual QString TextBetween(const QString& file, int a, int b) = 0;
  /// The first position of text from start on in the window; -1 when absent.
  virtual int FindTextFrom(const QString& file, const QString& text, int start, bool matchCase, bool wholeWord) = 0;
  virtual void ReplaceRange(const QString& file, int position, int count, const QString& text) = 0;
  /// The window's text between "<HEAD>" and "</HEAD>", and its replacement.
  virtual QString Head(const QString& file) = 0;
  virtual void SetHead(const QString& file, const QString& head) = 0;
  /// The program has just written file itself, which was as before says
  /// before that write: an open window that knew it so takes it as it is
  /// now, and its next save asks nothing.
  virtual void FileWritten(const QString& file, const TFileStamp& before) = 0;
  /// Opens the file for editing (or brings its window forward) and selects
  /// length characters at position; false when it did not open.
  virtual bool OpenAndSelect(const QString& file, int position, int length) = 0;
};

/// The document windows of the running program.
ISiteWindows& ProgramSiteWindows();

}  // namespace tabrix
