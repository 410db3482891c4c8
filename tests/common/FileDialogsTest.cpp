/*
 * Checks how typed names become paths, when the file dialog accepts, refuses or asks again, and
 * how the folder chooser starts, creates and returns folders. No user takes part: a dialog hook
 * answers in place of the file dialog, a modal hook acts on a form that would otherwise wait for
 * input, and a scoped message answer replies to message boxes and records what they asked. These
 * hooks are shared program state, so a test holds them in scope objects or puts the earlier one
 * back by hand. The fixtures start from a fresh registry and work under temporary paths.
 */
#include "common/DocumentListQuery.h"
#include "common/fDirList.h"
#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/brinedit.h"
#include "platform/MessageDlg.h"
#include "support/TestSupport.h"

#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <stdexcept>

namespace tabrix {
namespace {

using test::FreshRegistryTest;
using test::ScopedMessageAnswer;

// The name is joined to the folder and the result tidied without looking at the disk.
// "/site/pages" is two levels deep, so in "../../../a.gif" the third step up has nowhere to go and
// is dropped. A name that starts with a slash ignores the folder, doubled slashes count as one,
// and a blank name gives an empty path rather than the folder itself.
TEST(ChosenPathTest, TypedNamesBecomeThePathsTheFileSystemReads) {
  const struct {
    const char* folder;
    const char* name;
    const char* expected;
  } rows[] = {
      {"/site/pages", "a.htm", "/site/pages/a.htm"},
      {"/site/pages/", "../pics/a.gif", "/site/pics/a.gif"},
      {"/site/pages", "../../../a.gif", "/a.gif"},  // never above the root
      {"/site/pages", "/a.htm", "/a.htm"},
      {"/site/pages", "a//b.htm", "/site/pages/a/b.htm"},
      {"/site/pages", "//srv//x.htm", "/srv/x.htm"},
      {"/site/pages", "./a.htm", "/site/pages/a.htm"},
      {"/site/pages", ".../a.htm", "/site/pages/.../a.htm"},  // a name like any other
      {"/site/pages", "sub/", "/site/pages/sub"},
      {"/site/pages", "", ""},
      {"/site/pages", "  ", ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ChosenPath(QString::fromUtf8(row.folder), QString::fromUtf8(row.name)), QString::fromUtf8(row.expected))
        << row.folder << " + " << row.name;
}

// The default may be given with or without its dot and still yields exactly one. Only the last
// part of the path is searched for an extension, so the dot in "/w.d" does not count. An existing
// extension stays even when it differs, as "html" does here.
TEST(ChosenPathTest, DefaultExtensionOnlyForNamesWithout) {
  EXPECT_EQ(WithDefaultExtension("/w/index", "htm"), "/w/index.htm");
  EXPECT_EQ(WithDefaultExtension("/w/index", ".htm"), "/w/index.htm");
  EXPECT_EQ(WithDefaultExtension("/w/index.html", "htm"), "/w/index.html");
  EXPECT_EQ(WithDefaultExtension("/w.d/index", "htm"), "/w.d/index.htm");
  EXPECT_EQ(WithDefaultExtension("/w/index", ""), "/w/index");
}

// Works in a temporary folder "site" with a subfolder "a". The hook from Answer counts its askings
// through seen_, so a test that installs it more than once with fresh answers must clear seen_
// first.
class FileDialogTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    folder_ = TempPath("site");
    // Creates "site" and "a" in one call. Make relies on both, because opening a file for writing
    // does not create its folder.
    QDir().mkpath(folder_ + "/a");
  }
  // Leaves an empty file on disk, closed when f goes out of scope, and returns its full path for
  // comparing with what the dialog reports.
  QString Make(const QString& relative) {
    QFile f(folder_ + "/" + relative);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return f.fileName();
  }
  // Answers with each of the given answers in turn, then cancels.
  TScopedDialogHook<TFileDialogHook> Answer(std::vector<QStringList> answers) {
    // The answers are copied into the hook because the argument is gone by the time the dialog
    // asks. The fixture is captured by pointer, so the hook must not outlive the test.
    return TScopedDialogHook<TFileDialogHook>(FileDialogHook(), [this, answers](const TFileDialog& d) {
      seen_.push_back(d.Filename);
      // The number of this asking, from 0, picks the answer. With one answer given, the second
      // asking has n = 1 and falls through to the cancel, which ends a dialog that keeps asking
      // after a refusal.
      const size_t n = seen_.size() - 1;
      // A default answer counts as a cancel.
      if (n >= answers.size()) return TFileDialogAnswer{};
      return TFileDialogAnswer{true, folder_, answers[n]};
    });
  }

  QString folder_;
  std::vector<QString> seen_;  // the proposed name at each asking
};

// One answer is a bare name and the other a full path. The bare one is completed with the folder
// the hook reports, the full one is kept, and the order of choosing decides which becomes
// Filename.
TEST_F(FileDialogTest, OpenGivesEveryChosenFileAndTheFirstAsFilename) {
  const QString a = Make("a.htm"), b = Make("b.htm");
  auto hook = Answer({{"a.htm", b}});
  TFileDialog d;
  d.WinOptions = {TOpenOption::ofAllowMultiSelect, TOpenOption::ofFileMustExist};
  d.FilterIndex = 2;
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.Files, QStringList({a, b}));
  EXPECT_EQ(d.Filename, a);
}

// A starting folder that is not there opens its parent, and the name box
// never proposes the missing folder's name as a file.
TEST_F(FileDialogTest, MissingStartFolderOpensItsParentWithAnEmptyName) {
  QString folder, name;
  // The hook receives the dialog already set up, so its folder and name box can be read before it
  // is cancelled. The name box is found by the object name Qt gives it in its own file dialog.
  const ModalHook before = SetModalHook([&](QDialog& dialog) {
    if (auto* chooser = qobject_cast<QFileDialog*>(&dialog)) {
      folder = chooser->directory().absolutePath();
      if (auto* box = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name = box->text();
    }
    return int(mrCancel);
  });
  TFileDialog d;
  d.OpenFile = false;
  d.InitialDir = folder_ + QStringLiteral("/HTMLFiles");
  EXPECT_FALSE(d.Execute());
  // The hook refers to this test's local variables, so it must not stay installed after they are
  // gone.
  SetModalHook(before);
  EXPECT_EQ(folder, QDir(folder_).absolutePath());
  EXPECT_EQ(name, QString());
}

// Every chooser of the system file dialog the program opens shows each
// modified date of its details whole, the widest a month's name and a
// two-digit day and hour give as well, and opens in the folder it is given.
TEST_F(FileDialogTest, EveryChooserShowsEveryDateWholeInTheFolderGiven) {
  // Long and short forms of day and hour are mixed, so a column sized for one row only would cut
  // another.
  const struct {
    const char* name;
    QDateTime when;
  } files[] = {
      {"may.htm", QDateTime(QDate(2025, 5, 28), QTime(20, 58, 58))},
      {"dec.htm", QDateTime(QDate(2026, 12, 18), QTime(8, 3, 47))},
      {"sep.htm", QDateTime(QDate(2024, 9, 1), QTime(23, 59, 59))},
  };
  for (const auto& file : files) {
    // Make has already closed the file. It is opened again because setFileTime needs an open file,
    // and as nothing is written, closing it leaves the date as set.
    QFile f(Make(QString::fromLatin1(file.name)));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(file.when, QFileDevice::FileModificationTime));
  }
  const auto filter = QStringLiteral("HTML Files (*.htm);;All Files (*)");
  TBrinEdit browsed;
  // A chooser of folders lists no files, so only "a" is dated there and the expected count is 1
  // instead of 4.
  const struct {
    const char* name;
    int dated;  // rows with a date: the three files and the folder
    std::function<void()> open;
  } choosers[] = {
      {"Open and Save", 4,
       [&] {
         TFileDialog d;
         // Set outright, so that the system dialog opens whatever the stored option says.
         d.UseWinDialog = true;
         d.InitialDir = folder_;
         d.Filter = QStringLiteral("All Files (*.*)|*.*");
         d.Execute();
       }},
      {"a file to open", 4, [&] { ChooseFileToOpen(nullptr, "Open WebSite", folder_, filter); }},
      {"files to open", 4, [&] { ChooseFilesToOpen(nullptr, "Add Documents", folder_, filter); }},
      {"a file to save", 4, [&] { ChooseFileToSave(nullptr, {}, folder_ + "/may.htm", filter); }},
      {"a folder", 1, [&] { ChooseExistingFolder(nullptr, "Choose Directory", folder_); }},
      {"a box's browse button", 4,
       [&] {
         // The browse button takes its starting folder from the path in the box, so the text must
         // be set before the click.
         browsed.setText(folder_ + "/may.htm");
         browsed.BrowseClick();
       }},
  };
  for (const auto& c : choosers) {
    SCOPED_TRACE(c.name);
    QString shown;
    QStringList cut;
    int dates = 0;
    // Runs inside c.open() below and fills shown, dates and cut. If no file dialog appears, they
    // keep their starting values and the checks after the call fail.
    const ModalHook before = SetModalHook([&](QDialog& dialog) {
      auto* chooser = qobject_cast<QFileDialog*>(&dialog);
      if (!chooser) return int(mrCancel);
      shown = chooser->directory().absolutePath();
      // Dates are listed only in the detail view, and columns get real widths only once the dialog
      // is shown, so both come before anything is measured.
      chooser->setViewMode(QFileDialog::Detail);
      chooser->show();
      QTreeView* list = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
      if (!list) return int(mrCancel);
      QAbstractItemModel* model = list->model();
      // The file system model reads folders in the background, and a row can appear before its
      // details do. Counting rows whose column 3 has text tells when the dates have arrived.
      const auto dated = [&] {
        int count = 0;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
          if (!model->index(row, 3, root).data().toString().isEmpty()) ++count;
        return count >= c.dated;
      };
      EXPECT_TRUE(test::WaitUntil(dated, 5000));
      // Lets resizing caused by the last rows take place before the texts are measured against the
      // column.
      QCoreApplication::processEvents();
      dates = model->rowCount(list->rootIndex());
      // Collects the texts of the date column that do not fit; an empty list means each is shown
      // whole.
      cut = test::CutTexts(*list, 3);
      return int(mrCancel);
    });
    c.open();
    // The hook captures variables of this pass by reference, so it is taken out before the next
    // pass declares its own.
    SetModalHook(before);
    EXPECT_EQ(shown, QDir(folder_).absolutePath());
    EXPECT_GE(dates, c.dated);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
  }
}

// With no answers prepared, the first asking is already a cancel. Files is emptied so that a
// caller cannot take an old selection for a new one, while the proposed Filename survives.
TEST_F(FileDialogTest, CancelLeavesFilenameAndEmptiesFiles) {
  auto hook = Answer({});
  TFileDialog d;
  d.Files = QStringList{"stale"};
  d.Filename = "proposed.htm";
  EXPECT_FALSE(d.Execute());
  EXPECT_TRUE(d.Files.isEmpty());
  EXPECT_EQ(d.Filename, "proposed.htm");
}

// "a//b.htm" and "a/b.htm" name the same file, so the overwrite check has to work on the tidied
// path. With Yes the dialog ends after one asking; with No the second asking is cancelled and
// Execute returns false.
TEST_F(FileDialogTest, EmptyComponentMeansOneFolderInEveryCheck) {
  const QString existing = Make("a/b.htm");
  for (const int answer : {mrYes, mrNo}) {
    // The askings of the first pass would otherwise be counted, and the new hook would skip its
    // only answer.
    seen_.clear();
    auto hook = Answer({{"a//b.htm"}});
    ScopedMessageAnswer box(answer);
    TFileDialog d;
    d.OpenFile = false;
    d.WinOptions = {TOpenOption::ofOverwritePrompt, TOpenOption::ofHideReadOnly};
    const bool chosen = d.Execute();
    // Must hold before Asked()[0] is read below.
    ASSERT_EQ(box.Asked().size(), 1u) << "the existing file is found through the doubled separator";
    EXPECT_TRUE(box.Asked()[0].text.startsWith(existing + "\n"));
    EXPECT_TRUE(box.Asked()[0].text.contains("Replace existing file?"));
    EXPECT_EQ(chosen, answer == mrYes);
    if (chosen) {
      EXPECT_EQ(d.Filename, existing);
    }
    // No keeps the dialog open: it is asked again.
    EXPECT_EQ(seen_.size(), answer == mrYes ? 1u : 2u);
  }
}

// A refusal shows one message and asks again; the second asking finds no answer left and cancels.
// That makes two askings, a false result and an empty Files, even in the row where one of the two
// names exists.
TEST_F(FileDialogTest, RefusedNamesKeepTheDialogOpen) {
  Make("there.htm");
  const struct {
    bool multi;
    QStringList names;
    const char* message;
  } rows[] = {
      {false, {"missing.htm"}, "This file cannot be found."},
      // Of several names each must exist, even without the option.
      {true, {"there.htm", "missing.htm"}, "This file cannot be found."},
  };
  for (const auto& row : rows) {
    seen_.clear();
    auto hook = Answer({row.names});
    ScopedMessageAnswer box(mrOk);
    TFileDialog d;
    d.WinOptions = row.multi ? TWinOptions{TOpenOption::ofAllowMultiSelect} : TWinOptions{TOpenOption::ofFileMustExist};
    EXPECT_FALSE(d.Execute());
    EXPECT_TRUE(d.Files.isEmpty());
    ASSERT_EQ(box.Asked().size(), 1u);
    EXPECT_TRUE(box.Asked()[0].text.contains(row.message));
    EXPECT_EQ(seen_.size(), 2u);
  }
}

// A hook that never changes its answer would keep the dialog asking without end. The second
// refusal of the same answer is therefore taken as a cancel, which gives exactly two askings.
TEST_F(FileDialogTest, HookRepeatingARefusedAnswerCancels) {
  int asked = 0;
  TScopedDialogHook<TFileDialogHook> hook(FileDialogHook(), [this, &asked](const TFileDialog&) {
    ++asked;
    return TFileDialogAnswer{true, folder_, {"missing.htm"}};
  });
  ScopedMessageAnswer box;
  TFileDialog d;
  d.WinOptions = {TOpenOption::ofFileMustExist};
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(asked, 2);
}

// Each row pairs a reply with the result it should lead to. Replying Yes does not help where the
// check is a plain refusal: a read-only file under noReadOnlyReturn, or a missing one under
// fileMustExist, which also wins over createPrompt. Without checks, both a present and a missing
// file pass and nothing is asked.
TEST_F(FileDialogTest, ValidateFileNameAsksAndRefusesByTheChecks) {
  const QString present = Make("present.htm");
  const QString readOnly = Make("locked.htm");
  // Leaves only the owner's right to read, which makes the file read-only for the check.
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
  const QString missing = folder_ + "/missing.htm";
  const struct {
    QString path;
    TNameChecks checks;
    int answer;
    bool ok;
    const char* message;  // empty: nothing asked
  } rows[] = {
      {readOnly, {.overwritePrompt = true, .noReadOnlyReturn = true}, mrYes, false, "exists and is read-only"},
      {present, {.overwritePrompt = true}, mrNo, false, "already exists"},
      {present, {}, mrNo, true, ""},
      {missing, {.fileMustExist = true, .createPrompt = true}, mrYes, false, "cannot be found"},
      {missing, {.createPrompt = true}, mrYes, true, "does not exist"},
      {missing, {.createPrompt = true}, mrNo, false, "does not exist"},
      {missing, {}, mrNo, true, ""},
  };
  for (const auto& row : rows) {
    ScopedMessageAnswer box(row.answer);
    EXPECT_EQ(ValidateFileName(row.path, row.checks), row.ok) << row.message;
    // The first character of the message tells whether a question is expected; for an empty string
    // it is the closing zero, so the count must be 0.
    ASSERT_EQ(box.Asked().size(), *row.message ? 1u : 0u) << row.message;
    if (*row.message) {
      EXPECT_TRUE(box.Asked()[0].text.contains(row.message));
    }
  }
  // The create question names the file only.
  ScopedMessageAnswer box(mrYes);
  // The result is of no interest here, only the text of the question. The overwrite question, by
  // contrast, starts with the whole path.
  ValidateFileName(missing, {.createPrompt = true});
  EXPECT_TRUE(box.Asked()[0].text.startsWith("missing.htm\n"));
}

// The extension is added to the typed name and the folder put in front, so "index" comes back as a
// full path ending in "index.htm".
TEST_F(FileDialogTest, TypedNameWithoutExtensionGetsTheDefault) {
  auto hook = Answer({{"index"}});
  TFileDialog d;
  d.OpenFile = false;
  d.DefaultExt = "htm";
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.Filename, folder_ + "/index.htm");
}

TEST_F(FileDialogTest, DialogWithPreviewFollowsTheSettingAndReportsItsFailure) {
  // The setting is read when a dialog is constructed. This one is made before the change and d
  // after it, so their order matters.
  EXPECT_TRUE(TFileDialog().UseWinDialog);
  TabrixOptions().SetUseCustomFileDialog(true);
  TFileDialog d;
  EXPECT_FALSE(d.UseWinDialog);
  TScopedDialogHook<TFileDialogHook> hook(FileDialogHook(), [](const TFileDialog&) -> TFileDialogAnswer {
    // Stands in for a preview form that fails. Execute must catch the exception, show it as an
    // error message and return false, not let it reach the caller.
    throw std::runtime_error("broken form");
  });
  ScopedMessageAnswer box;
  EXPECT_FALSE(d.Execute());
  ASSERT_EQ(box.Asked().size(), 1u);
  EXPECT_EQ(box.Asked()[0].type, mtError);
  EXPECT_TRUE(box.Asked()[0].text.startsWith("An error occured while using File Dialogs with Preview"));
}

// UseWinDialog picks which set of options the checks come from, and the two sets are not merged.
// After the switch fileMustExist is false although WinOptions still holds it.
TEST_F(FileDialogTest, OwnDialogOptionsDecideTheChecks) {
  TFileDialog d;
  d.WinOptions = {TOpenOption::ofFileMustExist};
  d.CustomOptions = {TPTOpenOption::ptofOverwritePrompt};
  EXPECT_TRUE(d.Checks().fileMustExist);
  d.UseWinDialog = false;
  EXPECT_FALSE(d.Checks().fileMustExist);
  EXPECT_TRUE(d.Checks().overwritePrompt);
}

// ---- choosing a file for a link

class OneDocument : public IDocumentListQuery {
 public:
  // Registers its own address as the program's document list and clears it again on destruction.
  // It does not restore an earlier one, so two must not overlap: the first to go would leave the
  // other unregistered.
  explicit OneDocument(QString fileName) : fileName_(std::move(fileName)) { InstallDocumentListQuery(this); }
  ~OneDocument() override { InstallDocumentListQuery(nullptr); }
  // One document is open even when its file name is empty, which is how a test gets an untitled
  // document.
  int Count() const override { return 1; }
  QString ActiveText() const override { return {}; }
  int SelStart() const override { return 0; }
  int SelLength() const override { return 0; }
  void SetSelection(int, int) override {}
  QString ActiveFileName() const override { return fileName_; }

 private:
  QString fileName_;
};

// Each row gives the open document, the link in the box and the name the dialog should propose.
// For "../img/a.gif" the quotes are removed and the path is taken from /w/docs, giving
// /w/img/a.gif. A file URL turns into its local path, a web address proposes nothing, and without
// a document folder a relative link stays as it is.
TEST_F(FileDialogTest, ChooseFileAsUrlPreselectsTheFileTheLinkPointsTo) {
  const struct {
    const char* document;
    const char* value;
    const char* preselected;
  } rows[] = {
      {"/w/docs/page.htm", "img/a.gif", "/w/docs/img/a.gif"},
      {"/w/docs/page.htm", "\"../img/a.gif\"", "/w/img/a.gif"},
      {"/w/docs/page.htm", "file:///x/y.gif", "/x/y.gif"},
      {"/w/docs/page.htm", "http://host/x", ""},
      {"/w/docs/page.htm", "", ""},
      {"", "img/a.gif", "a.gif"},
      {"", "file:///x/y.gif", "/x/y.gif"},
  };
  for (const auto& row : rows) {
    OneDocument doc(QString::fromUtf8(row.document));
    // Differs from an empty proposal, so a dialog that never opened cannot pass for one that
    // proposed nothing.
    QString seen = "not asked";
    TScopedDialogHook<TFileDialogHook> hook(FileDialogHook(), [&seen](const TFileDialog& d) {
      seen = d.Filename;
      EXPECT_EQ(d.Title, "Choose File");
      return TFileDialogAnswer{};
    });
    QString result = "old", last = "/last";
    EXPECT_FALSE(ChooseFileAsUrl(nullptr, "All Files (*.*)|*.*", QString::fromUtf8(row.value), result, last));
    EXPECT_EQ(seen, QString::fromUtf8(row.preselected)) << row.document << " " << row.value;
    // Cancelling empties the result, whatever it held before, but leaves the remembered folder
    // alone.
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(last, "/last");
  }
}

// From docs/page.htm the image is one step up and down into "a", hence "../a/pic.gif". An untitled
// document has no folder to start from, so it gets a full file URL and the remembered folder is
// not changed.
TEST_F(FileDialogTest, ChooseFileAsUrlGivesALinkRelativeToTheDocumentOrAFileUrl) {
  const QString image = Make("a/pic.gif");
  // Two answers for the two calls that ask. The last call must return before the dialog, which the
  // count of askings confirms at the end.
  auto hook = Answer({{"a/pic.gif"}, {"a/pic.gif"}});
  QString result, last = "/last";
  {
    // Lives only in this block, so that it has unregistered itself before the untitled one
    // registers.
    OneDocument doc(folder_ + "/docs/page.htm");
    ASSERT_TRUE(ChooseFileAsUrl(nullptr, "", "", result, last));
    EXPECT_EQ(result, "../a/pic.gif");
    EXPECT_EQ(last, folder_ + "/a/");
  }
  {
    OneDocument untitled("");
    last = "/last";
    ASSERT_TRUE(ChooseFileAsUrl(nullptr, "", "", result, last));
    EXPECT_EQ(result, QString::fromUtf8(QUrl::fromLocalFile(image).toEncoded()));
    EXPECT_EQ(last, "/last");
  }
  // With no document open nothing is asked.
  EXPECT_FALSE(ChooseFileAsUrl(nullptr, "", "", result, last));
  EXPECT_EQ(seen_.size(), 2u);
}

// ---- the folder chooser

class DirListTest : public FreshRegistryTest {
 protected:
  // Drives the form as the user would: act, then close with OK or Cancel.
  ModalHook Drive(std::function<void(TfrmDirList&)> act, int result) {
    // Returns the hook that was installed before, for the test to put back. The cast in it is
    // unchecked, so no dialog other than TfrmDirList may open while it is in place. The action
    // runs first because the form still exists then and can be read or changed.
    return SetModalHook([act, result](QDialog& form) {
      act(static_cast<TfrmDirList&>(form));
      return result;
    });
  }
};

TEST_F(DirListTest, PreselectedFolderComesBackOnOkAndNothingChangesOnCancel) {
  const QString folder = TempPath("docs");
  QDir().mkpath(folder);
  QLineEdit edit;
  QString shown;
  ModalHook previous = Drive([&shown](TfrmDirList& f) { shown = f.SelectedPath(); }, mrOk);
  edit.setText(folder);
  TfrmDirList().ChooseDirectory(edit);
  EXPECT_EQ(shown, folder);
  EXPECT_EQ(edit.text(), folder);

  // The hook returned here is the one from the first Drive, so it is not kept; previous still
  // holds the one to restore.
  Drive([&shown](TfrmDirList& f) { shown = f.SelectedPath(); }, mrCancel);
  // A folder that does not exist selects nothing in the tree, and Cancel leaves the text as typed.
  edit.setText(TempPath("nowhere"));
  TfrmDirList().ChooseDirectory(edit);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(edit.text(), TempPath("nowhere"));
  SetModalHook(previous);
}

TEST_F(DirListTest, CreateThenOkGivesTheNewFolder) {
  const QString folder = TempPath("docs");
  // "New Folder" is already taken, so the create button has to find the next free name, "New
  // Folder (2)".
  QDir().mkpath(folder + "/New Folder");
  QString created;
  // Creating a folder also selects it, which is why OK returns the new folder and not the one the
  // form started with.
  ModalHook previous = Drive([&created](TfrmDirList& f) { created = f.butCreateClick(); }, mrOk);
  const auto chosen = TfrmDirList().ChooseDirectory(folder);
  SetModalHook(previous);
  EXPECT_EQ(created, folder + "/New Folder (2)");
  EXPECT_TRUE(QFileInfo(created).isDir());
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, created);
}

// The chooser starts at the folder its box names when that folder exists.
TEST_F(DirListTest, StartsAtTheFolderTheBoxNamesWhenItExists) {
  const QString folder = TempPath("docs");
  QDir().mkpath(folder);
  // Has to exist, so that its row shows a file being turned down for not being a folder and not
  // for being missing.
  QFile(TempPath("page.htm")).open(QIODevice::WriteOnly);
  const struct {
    const char* name;
    QString text, start;
  } cases[] = {
      {"a folder", folder, folder},
      {"with a closing slash", folder + "/", folder},
      {"with a step back", folder + "/../docs", folder},
      {"a file", TempPath("page.htm"), {}},
      {"missing", TempPath("nowhere"), {}},
      {"empty", {}, {}},
  };
  // The path comes back tidied, without a closing slash or steps back. An empty result means there
  // is no folder to start at.
  for (const auto& c : cases) EXPECT_EQ(DirListStartFolder(c.text), c.start) << c.name;
}

// A folder inside a hidden folder, as the program's own folders are, is
// where the tree starts, chosen and in sight; other hidden folders stay
// out of the tree.
TEST_F(DirListTest, AFolderInsideAHiddenFolderIsChosenAndInSight) {
  const QString folder = TempPath(".local/share/tabrix/HTMLFiles");
  QDir().mkpath(folder);
  QDir().mkpath(TempPath(".cache"));
  // Adds a00 to a39, so that the start is one entry among many. Together with the shown hidden
  // folder they make 41 rows, which the wait for more than 40 below depends on.
  for (int i = 0; i < 40; ++i) QDir().mkpath(TempPath(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))));
  QString chosen;
  // Both begin with the value that fails, so the test cannot pass if the hook never runs.
  bool inSight = false, otherHidden = true;
  ModalHook previous = Drive(
      [&](TfrmDirList& form) {
        form.show();
        QTreeView* tree = form.ptDirTree;
        // The rectangle is invalid when a parent is collapsed, and may lie outside the viewport
        // when the tree is scrolled away. Only a row wholly inside counts as in sight.
        const auto sight = [&] {
          const QRect place = tree->visualRect(tree->currentIndex());
          return place.isValid() && tree->viewport()->rect().contains(place);
        };
        // The case's folder, four above the start.
        const auto top = [&] { return tree->currentIndex().parent().parent().parent().parent(); };
        // Until the case's folder is read in, and a little after.
        test::WaitUntil([&] { return tree->model()->rowCount(top()) > 40; });
        // Rows read in late can push the current one out of view, so being in sight is judged
        // after they settle.
        QTest::qWait(300);
        chosen = form.SelectedPath();
        inSight = sight();
        otherHidden = false;
        for (int row = 0; row < tree->model()->rowCount(top()); ++row)
          if (tree->model()->index(row, 0, top()).data().toString() == ".cache") otherHidden = true;
      },
      mrOk);
  QLineEdit edit(folder);
  TfrmDirList().ChooseDirectory(edit);
  SetModalHook(previous);
  EXPECT_EQ(chosen, folder);
  EXPECT_TRUE(inSight);
  EXPECT_FALSE(otherHidden) << "a hidden folder off the way shows";
  EXPECT_EQ(edit.text(), folder);
}

// The hook is given the folder that would be preselected, and its answer goes straight into the
// box without the form opening.
TEST_F(DirListTest, HookAnswersInPlaceOfTheForm) {
  QString preset = "not asked";
  TScopedDialogHook<TDirListHook> hook(DirListHook(), [&preset](const QString& p) -> std::optional<QString> {
    preset = p;
    return QStringLiteral("/chosen");
  });
  QLineEdit edit(TempPath("nowhere"));
  TfrmDirList().ChooseDirectory(edit);
  EXPECT_TRUE(preset.isEmpty()) << "a missing folder is not preselected";
  EXPECT_EQ(edit.text(), "/chosen");
}

}  // namespace
}  // namespace tabrix
