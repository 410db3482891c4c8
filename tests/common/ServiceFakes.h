#pragma once
// Fakes of the services the shared routines reach in later layers, each
// installed for the lifetime of the fake.

#include <QStringList>
#include <utility>
#include <vector>

#include "common/DocumentListQuery.h"
#include "common/MainWindowServices.h"
#include "common/PreferencesServices.h"
#include "common/SortOrderQuery.h"

namespace tabrix::test {

class FakeMainWindow final : public IMainWindowServices {
 public:
  FakeMainWindow() { InstallMainWindowServices(this); }
  ~FakeMainWindow() override { InstallMainWindowServices(nullptr); }
  void SetStatusPanelText(const QString& text) override { statusTexts.append(text); }
  void ShowCaretPosition(int column, int line) override { caret = {column, line}; }
  void EnableToolbarCommand(int command, bool enabled) override {
    // Throws before recording, so a failed call leaves no entry in toolbar.
    if (throwOnToolbar) throw std::runtime_error("no toolbar");
    toolbar.emplace_back(command, enabled);
  }
  // Returns the field by reference, so changes made by the code under test show up in recentFiles.
  QStringList& RecentFiles() override { return recentFiles; }
  QWidget* MainWidget() override { return nullptr; }

  QStringList statusTexts;
  // The start value -1, -1 shows that no position has been reported yet.
  std::pair<int, int> caret{-1, -1};
  std::vector<std::pair<int, bool>> toolbar;
  bool throwOnToolbar = false;
  QStringList recentFiles;
};

class FakeDocumentList final : public IDocumentListQuery {
 public:
  FakeDocumentList() { InstallDocumentListQuery(this); }
  ~FakeDocumentList() override { InstallDocumentListQuery(nullptr); }
  int Count() const override { return count; }
  QString ActiveText() const override { return text; }
  int SelStart() const override { return selStart; }
  int SelLength() const override { return selLength; }
  // Stored without checking against the text; SelStart and SelLength then report it back.
  void SetSelection(int start, int length) override {
    selStart = start;
    selLength = length;
  }

  int count = 1;
  QString text;
  int selStart = 0;
  int selLength = 0;
};

// Column orders given as a list, one text per column.
class FakeSortOrder final : public ISortOrderQuery {
 public:
  // A column outside the list counts as Normal, so a test fills in orders only as far as it needs.
  QString GetSortOrder(int column) const override { return orders.value(column, QStringLiteral("Normal")); }
  QStringList orders;
};

class FakePreferences final : public IPreferencesServices {
 public:
  FakePreferences() { InstallPreferencesServices(this); }
  ~FakePreferences() override { InstallPreferencesServices(nullptr); }
  void DownloadKitbagz(const QString& suffix) override { downloads.append(suffix); }
  void ShowBrowsersPage() override { ++browserPages; }
  void ShowPreferences() override { ++preferences; }
  QStringList downloads;
  int browserPages = 0;
  int preferences = 0;
};

}  // namespace tabrix::test
