// The program's own open and save dialog: how typed text becomes accepted
// files, and the form previewing what is named in it.

#include "common/uFormLabels.h"
#include "common/uOptions.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "shell/fDlg.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <functional>
#include <map>
#include <QFile>
#include <QHeaderView>
#include <QTreeView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Polls on the calling thread, so the condition may read widgets directly. It is tested before the
// deadline, so one that already holds returns true without any event being processed, and one met
// by the last batch of events still counts. A timeout is just false, so the caller must check the
// result.
bool WaitUntil(const std::function<bool()>& ready, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!ready()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The rows fix how blanks and quotes divide the text. Text without quotes is one name, inner and
// leading blanks kept and trailing ones dropped. A quote ends the name before it even with no
// blank between, and bare text around quoted names loses the blanks next to them. Names that are
// empty or all blanks yield no entry.
TEST(OwnFileDialogNames, SplitFileNamesByQuotes) {
  const struct {
    QString text;
    QStringList names;
  } rows[] = {
      {QStringLiteral("a b.htm  "), {QStringLiteral("a b.htm")}},
      {QStringLiteral("  lead.htm"), {QStringLiteral("  lead.htm")}},
      {QStringLiteral("\"a.htm\" \"b c.htm\""), {QStringLiteral("a.htm"), QStringLiteral("b c.htm")}},
      {QStringLiteral("\"a.htm\"\"b.htm\""), {QStringLiteral("a.htm"), QStringLiteral("b.htm")}},
      {QStringLiteral("x.htm \"y.htm\" z.htm"), {QStringLiteral("x.htm"), QStringLiteral("y.htm"), QStringLiteral("z.htm")}},
      {QStringLiteral("\"\" \"  \""), {}},
      {QStringLiteral("   "), {}},
  };
  for (const auto& row : rows) EXPECT_EQ(SplitFileNames(row.text), row.names) << row.text.toStdString();
}

// A ".." at the root has no effect: from /site/pages two climbs reach "/", the third stays there,
// and the result is /a.gif. A name starting with a slash replaces the folder, doubled slashes
// become one, and "..." is an ordinary part. An empty name gives an empty path, not the folder.
TEST(OwnFileDialogNames, CombinePathClimbsWithinTheRootAndKeepsEveryPartTyped) {
  const struct {
    const char* folder;
    const char* name;
    const char* full;
  } rows[] = {
      {"/site/pages", "../pics/a.gif", "/site/pics/a.gif"},
      {"/site/pages", "../../../a.gif", "/a.gif"},
      {"/site/pages", "/a.htm", "/a.htm"},
      {"/site/pages/", "a//b.htm", "/site/pages/a/b.htm"},
      {"/site/pages", "./x/.../y.htm", "/site/pages/x/.../y.htm"},
      {"/site", "", ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(CombinePath(QString::fromLatin1(row.folder), QString::fromLatin1(row.name)), QString::fromLatin1(row.full))
        << row.name;
  // One slash is left at the seam even when both sides bring their own. An empty folder adds none,
  // so the name stays relative instead of landing at the root.
  EXPECT_EQ(JoinFolderAndName(QStringLiteral("/a/"), QStringLiteral("/b.htm")), QStringLiteral("/a/b.htm"));
  EXPECT_EQ(JoinFolderAndName(QString(), QStringLiteral("b.htm")), QStringLiteral("b.htm"));
  // Captions and masks alternate between the bars. The odd caption at the end, C, still makes an
  // entry, with an empty mask.
  EXPECT_EQ(SplitFilter(QStringLiteral("A|*.a|B|*.b;*.c|C")),
            (QList<TFilterItemRec>{{QStringLiteral("A"), QStringLiteral("*.a")},
                                   {QStringLiteral("B"), QStringLiteral("*.b;*.c")},
                                   {QStringLiteral("C"), QString()}}));
  // The blank after the second semicolon is dropped, since it would otherwise become part of the
  // pattern and match no picture.
  EXPECT_EQ(MaskPatterns(QStringLiteral("*.jpg;*.gif; *.png")),
            (QStringList{QStringLiteral("*.jpg"), QStringLiteral("*.gif"), QStringLiteral("*.png")}));
  // As a wildcard "*.*" asks for a dot in the name, so it becomes "*" to take in names without an
  // extension too.
  EXPECT_EQ(MaskPatterns(QStringLiteral("*.*")), QStringList{QStringLiteral("*")});
}

// Most cases drive the model alone, with no form on screen; the later ones open the form through
// TMyOpenDlg or TFileDialog on the same temporary folder.
class OwnFileDialogTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    ReleaseTabrixOptions();
    folder = TempPath(QStringLiteral("site"));
    // Creates "site" and "pics" in one call. It has to come before the files are written, because
    // opening a QFile does not create missing folders.
    QDir().mkpath(folder + QStringLiteral("/pics"));
    // The two .gif files hold the default HTML text, which is enough where names alone matter. A
    // case that needs a picture to load must write a real one.
    for (const char* name : {"index.htm", "about.html", "notes.txt", "a.gif", "b.gif"}) Touch(QString::fromLatin1(name));
    model.Filters = SplitFilter(HTMLFilesFilter);
    model.Folder = folder;
    model.DefaultExt = QStringLiteral("htm");
  }
  void TearDown() override {
    ReleaseTabrixOptions();
    FreshRegistryTest::TearDown();
  }
  // Writing replaces what the file held. A failed ASSERT here leaves this helper but not the
  // calling test, which runs on with the failure recorded.
  void Touch(const QString& name, const QByteArray& bytes = "<HTML><BODY>hello</BODY></HTML>") {
    QFile file(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Types the text and then asks to close, returning whether the dialog would close. The model
  // keeps its folder, filter and options between calls, so earlier calls in a test affect later
  // ones.
  bool Ok(const QString& typed) {
    model.NameTyped(typed);
    return model.CloseQuery();
  }
  QString In(const QString& name) const { return folder + QLatin1Char('/') + name; }

  QString folder;
  TOpenDlgModel model;
};

// The steps share one model and depend on their order: a folder or a mask typed in one step stays
// in force until it is put back.
TEST_F(OwnFileDialogTest, CloseQueryAcceptsRefusesMovesAndFilters) {
  model.Options = kOpenCustomOptions;
  // Default extensions by type: the first entry adds DefaultExt.
  EXPECT_TRUE(Ok(QStringLiteral("index")));
  EXPECT_EQ(model.Accepted, QStringList{In(QStringLiteral("index.htm"))});
  // Two quoted names.
  EXPECT_TRUE(Ok(QStringLiteral("\"index.htm\" \"about.html\"")));
  EXPECT_EQ(model.Accepted, (QStringList{In(QStringLiteral("index.htm")), In(QStringLiteral("about.html"))}));
  // A folder moves the dialog there and keeps it open.
  EXPECT_FALSE(Ok(QStringLiteral("pics")));
  EXPECT_EQ(model.Folder, In(QStringLiteral("pics")));
  EXPECT_TRUE(model.Accepted.isEmpty());
  // The next names are resolved against Folder, so it is set back after the move into "pics".
  model.Folder = folder;
  // A wildcard filters the list and stays open with the name selected.
  EXPECT_FALSE(Ok(QStringLiteral("*.gif")));
  // The typed mask now stands in for the chosen type's mask. Choosing a type below drops it and
  // also clears it from the name box.
  EXPECT_EQ(model.FileFilter(), QStringLiteral("*.gif"));
  EXPECT_EQ(model.NameText, QStringLiteral("*.gif"));
  EXPECT_TRUE(model.SelectNameText);
  model.ChooseFilter(1);
  EXPECT_TRUE(model.NameText.isEmpty());
  EXPECT_EQ(model.FileFilter(), QStringLiteral("*.tpl"));
  model.ChooseFilter(0);
  // The "All Files" entry adds nothing.
  model.ChooseFilter(4);
  ScopedMessageAnswer boxes;
  EXPECT_FALSE(Ok(QStringLiteral("index")));
  // Asserted rather than expected, because the next line calls front(), which must not run on an
  // empty list.
  ASSERT_EQ(boxes.Asked().size(), 1u);
  // The path in the message ends in "index" without ".htm", which shows that no extension was
  // added for this entry.
  EXPECT_TRUE(boxes.Asked().front().text.startsWith(In(QStringLiteral("index")) + QStringLiteral("\nThis file cannot be found.")));
}

TEST_F(OwnFileDialogTest, TwoNamesMustBothExistWhateverTheOptions) {
  model.Options = {};
  ScopedMessageAnswer boxes;
  EXPECT_FALSE(Ok(QStringLiteral("\"index.htm\" \"missing.htm\"")));
  EXPECT_TRUE(model.Accepted.isEmpty());
  EXPECT_EQ(boxes.Asked().size(), 1u);
  EXPECT_TRUE(Ok(QStringLiteral("missing.htm")));  // one name, no options: taken as it is
}

TEST_F(OwnFileDialogTest, SaveAsksBeforeReplacingAndOpenAsksBeforeCreating) {
  model.Options = kSaveCustomOptions;
  {
    // Each answer lives in its own block, so it is gone before the next one is set up.
    ScopedMessageAnswer no(mrNo);
    EXPECT_FALSE(Ok(QStringLiteral("index.htm")));
    ASSERT_EQ(no.Asked().size(), 1u);
    EXPECT_TRUE(no.Asked().front().text.contains(QLatin1String("Replace existing file?")));
  }
  {
    ScopedMessageAnswer yes(mrYes);
    EXPECT_TRUE(Ok(QStringLiteral("index.htm")));
  }
  // Replaces the whole option set, so the save options no longer apply and the one question left
  // is whether to create the file.
  model.Options = {TPTOpenOption::ptofCreatePrompt};
  {
    ScopedMessageAnswer no(mrNo);
    EXPECT_FALSE(Ok(QStringLiteral("new.htm")));
    // This message starts with the name as typed, unlike the "cannot be found" one, which starts
    // with the full path.
    EXPECT_TRUE(no.Asked().front().text.startsWith(QLatin1String("new.htm\nThis file does not exist.")));
  }
  ScopedMessageAnswer yes(mrYes);
  EXPECT_TRUE(Ok(QStringLiteral("new")));
  EXPECT_EQ(model.Accepted, QStringList{In(QStringLiteral("new.htm"))});
}

// ApplyDefaultExtension changes the path in place and reports through Options. The rows run on one
// model, so the row after photo.png also checks that ptofExtensionDifferent is taken out again. An
// unknown ending counts as part of the name: page.zzqq becomes page.zzqq.htm.
TEST_F(OwnFileDialogTest, DefaultExtensionFollowsTheTypeAndKnownExtensionsStay) {
  const struct {
    int filter;
    const char* typed;
    const char* full;
    bool different;
  } rows[] = {
      {0, "page", "page.htm", false},
      {2, "page", "page.asp", false},       // the chosen entry's mask gives the extension
      {0, "photo.png", "photo.png", true},  // known to the type database: kept, and told
      {0, "page.zzqq", "page.zzqq.htm", false},
      {4, "page", "page", false},  // all files
  };
  for (const auto& row : rows) {
    model.ChooseFilter(row.filter);
    QString full = In(QString::fromLatin1(row.typed));
    model.ApplyDefaultExtension(full);
    EXPECT_EQ(full, In(QString::fromLatin1(row.full))) << row.typed;
    EXPECT_EQ(model.Options.Contains(TPTOpenOption::ptofExtensionDifferent), row.different) << row.typed;
  }
}

TEST_F(OwnFileDialogTest, ALinkStandsForItsTargetUnlessAskedNotTo) {
  ASSERT_TRUE(QFile::link(In(QStringLiteral("about.html")), In(QStringLiteral("shortcut.html"))));
  model.Options = kOpenCustomOptions;
  EXPECT_TRUE(Ok(QStringLiteral("shortcut.html")));
  EXPECT_EQ(model.Accepted, QStringList{In(QStringLiteral("about.html"))});
  // Adds one option to those already set, so the same typed name now gives the link itself.
  model.Options.Include(TPTOpenOption::ptofNoDereferenceLinks);
  EXPECT_TRUE(Ok(QStringLiteral("shortcut.html")));
  EXPECT_EQ(model.Accepted, QStringList{In(QStringLiteral("shortcut.html"))});
}

TEST_F(OwnFileDialogTest, ListSelectionFillsTheNameBoxAndIsWhatIsAccepted) {
  model.Options = kOpenCustomOptions;
  // The folder in the selection is left out of the name box. Two remaining files are written in
  // quotes, the form SplitFileNames takes apart; a single file, as below, is written bare.
  model.GetFiles({In(QStringLiteral("index.htm")), In(QStringLiteral("pics")), In(QStringLiteral("about.html"))});
  EXPECT_EQ(model.NameText, QStringLiteral("\"index.htm\" \"about.html\""));
  model.GetFiles({In(QStringLiteral("notes.txt"))});
  EXPECT_EQ(model.NameText, QStringLiteral("notes.txt"));
  // Called directly rather than through Ok(), which would go through NameTyped and test typed text
  // instead of the selection.
  EXPECT_TRUE(model.CloseQuery());
  EXPECT_EQ(model.Accepted, QStringList{In(QStringLiteral("notes.txt"))});
}

TEST_F(OwnFileDialogTest, FormPreviewsThePageOrPictureNamedAndRemembersItsFolder) {
  // A real JPEG, because the preview has to decode it: the test later asks for a pixmap that is
  // not null.
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(In(QStringLiteral("photo.jpg")), "JPG"));
  TMyOpenDlg dlg;
  dlg.Filter = HTMLFilesFilter;
  dlg.InitialDir = folder;
  dlg.Options = kOpenCustomOptions;
  dlg.Preview = true;
  dlg.DefaultExt = QStringLiteral("htm");
  bool checked = false;
  // Execute hands the form to this hook, whose return value stands for the user's answer. It holds
  // references to locals of this test, so the previous hook must be put back before they go.
  const ModalHook previous = SetModalHook([&](QDialog& dialog) {
    auto& form = static_cast<TMyFrmOpenDlg&>(dialog);
    EXPECT_TRUE(WaitUntil([&] { return form.FolderListed(); }));
    // isVisibleTo asks whether the pane would show if the form did, so the answer does not depend
    // on the form being on screen.
    EXPECT_TRUE(form.PreviewPane->isVisibleTo(&form));
    // Keys are sent one by one, so the preview is reached by the same path as real typing, through
    // every partial name on the way.
    QTest::keyClicks(form.FileNameEdt, QStringLiteral("about.html"));
    EXPECT_EQ(form.ctlHTML()->LoadedFile(), In(QStringLiteral("about.html")));
    // The pane is a stack with one page for HTML and one for pictures; its current page tells
    // which kind of preview was chosen.
    EXPECT_EQ(static_cast<QStackedWidget*>(form.PreviewPane)->currentWidget(), form.ctlHTML()->Widget());
    form.FileNameEdt->clear();
    QTest::keyClicks(form.FileNameEdt, QStringLiteral("photo.jpg"));
    EXPECT_EQ(static_cast<QStackedWidget*>(form.PreviewPane)->currentWidget(), form.pmImgPreview);
    EXPECT_FALSE(form.pmImgPreview->pixmap().isNull());
    form.spdPreview->click();
    EXPECT_FALSE(form.PreviewPane->isVisibleTo(&form));
    form.FileNameEdt->clear();
    QTest::keyClicks(form.FileNameEdt, QStringLiteral("index"));
    form.OpenBtn->click();
    checked = true;
    // Read after the click on Open, so Execute succeeds only if the form itself accepted the name.
    return form.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  });
  const bool ok = dlg.Execute();
  SetModalHook(previous);
  // Without this, a hook that was not called would skip all the checks inside it unnoticed.
  EXPECT_TRUE(checked);
  EXPECT_TRUE(ok);
  EXPECT_EQ(dlg.Files, QStringList{In(QStringLiteral("index.htm"))});
  EXPECT_EQ(TabrixOptions().LastHTMLDir(), folder);
  // The dialog started with Preview set to true; the false stored here comes from the click on
  // spdPreview.
  EXPECT_FALSE(TabrixOptions().DlgPreview());
}

// With the preview pane beside the list, the form at its smallest still
// shows its captions whole and its folder and type boxes as wide as they
// are without the pane.
TEST_F(OwnFileDialogTest, ThePreviewPaneTakesNoRoomFromTheCaptionsAndBoxes) {
  TMyOpenDlg dlg;
  dlg.Filter = HTMLFilesFilter;
  dlg.InitialDir = folder;
  dlg.Options = kOpenCustomOptions;
  dlg.DefaultExt = QStringLiteral("htm");
  // Filled inside the hook, where the form can be reached, and compared once both runs are over.
  std::map<bool, std::pair<int, int>> widths;  // preview: folder box, type box
  for (const bool preview : {false, true}) {
    dlg.Preview = preview;
    const ModalHook previous = SetModalHook([&](QDialog& dialog) {
      auto& form = static_cast<TMyFrmOpenDlg&>(dialog);
      form.show();
      // The events that follow let the layouts settle at the smallest size; widths read before
      // that could still be the old ones.
      form.resize(form.minimumSize());
      QCoreApplication::processEvents();
      const QStringList faults = LabelFaults(&form);
      EXPECT_TRUE(faults.isEmpty()) << preview << ": " << faults.join(QStringLiteral("; ")).toStdString();
      widths[preview] = {form.PTShellCombo1->width(), form.FileTypesCbx->width()};
      // The names listed are whole, the longer ones as the shorter.
      EXPECT_TRUE(WaitUntil([&] { return form.FolderListed(); }));
      QCoreApplication::processEvents();
      QListView* list = form.PTShellList1;
      const QModelIndex root = list->rootIndex();
      // Keeps the loop below from passing on an empty list.
      EXPECT_GT(list->model()->rowCount(root), 2);
      for (int row = 0; row < list->model()->rowCount(root); ++row) {
        const QModelIndex item = list->model()->index(row, 0, root);
        // The cell an item gets must be at least as wide as the width it asks for.
        EXPECT_GE(list->visualRect(item).width(), list->sizeHintForIndex(item).width()) << item.data().toString().toStdString();
      }
      return int(mrCancel);
    });
    dlg.Execute();
    SetModalHook(previous);
  }
  EXPECT_GE(widths[true].first, widths[false].first);
  EXPECT_GE(widths[true].second, widths[false].second);
}

// Opened in the folder given, the details show every modified date whole.
TEST_F(OwnFileDialogTest, DetailsShowEveryDateWholeInTheFolderGiven) {
  // setFileTime needs the file to be open, and ReadWrite opens it without emptying it.
  QFile dated(In(QStringLiteral("index.htm")));
  ASSERT_TRUE(dated.open(QIODevice::ReadWrite) &&
              dated.setFileTime(QDateTime(QDate(2025, 5, 28), QTime(20, 58, 58)), QFileDevice::FileModificationTime));
  dated.close();
  TMyOpenDlg dlg;
  dlg.Filter = HTMLFilesFilter;
  dlg.InitialDir = folder;
  QStringList cut;
  int dates = 0;
  const ModalHook previous = SetModalHook([&](QDialog& dialog) {
    auto& form = static_cast<TMyFrmOpenDlg&>(dialog);
    EXPECT_EQ(form.Model.Folder, folder);
    form.show();
    EXPECT_TRUE(WaitUntil([&] { return form.FolderListed(); }));
    form.DetailsBtn->click();
    QTreeView* list = form.PTShellDetails;
    const QModelIndex root = list->rootIndex();
    // The rows can be there before their dates, so this waits for text in column 3 of the first
    // one. With no rows the index is invalid and its data empty, so the wait goes on until it
    // times out.
    EXPECT_TRUE(WaitUntil([&] { return !list->model()->index(0, 3, root).data().toString().isEmpty(); }));
    QCoreApplication::processEvents();
    dates = list->model()->rowCount(root);
    cut = CutTexts(*list, 3);
    return int(mrCancel);
  });
  dlg.Execute();
  SetModalHook(previous);
  // An empty list would have no cut texts either, so the number of rows is checked first.
  EXPECT_GE(dates, 3);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
}

TEST_F(OwnFileDialogTest, CancelKeepsTheProposedNameAndTheChooserReachesTheOwnDialog) {
  InstallPreviewFileDialog();
  TabrixOptions().SetUseCustomFileDialog(true);
  const ModalHook previous = SetModalHook([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save As"));
    return int(mrCancel);
  });
  TFileDialog chooser;
  // Turns the chooser into a save dialog, which the hook recognises by its "Save As" title.
  chooser.OpenFile = false;
  chooser.Filename = QStringLiteral("proposed.htm");
  chooser.InitialDir = folder;
  EXPECT_FALSE(chooser.Execute());
  EXPECT_TRUE(chooser.Files.isEmpty());
  EXPECT_EQ(chooser.Filename, QStringLiteral("proposed.htm"));
  SetModalHook(previous);
  // Installs an empty dialog in place of the one set at the start, so that cases run afterwards do
  // not reach it.
  InstallOwnFileDialog({});
}

TEST_F(OwnFileDialogTest, ASecondRunWhileOneIsShownIsRefused) {
  TMyOpenDlg dlg;
  dlg.setObjectName(QStringLiteral("dlgOpen"));
  dlg.InitialDir = folder;
  QString message;
  // The hook runs while the outer Execute is still under way, so the call inside it is the second
  // run. The exception is caught here, or it would pass through the outer call, which must still
  // end as an ordinary cancel.
  const ModalHook previous = SetModalHook([&](QDialog&) {
    try {
      dlg.Execute();
    } catch (const std::exception& error) {
      message = QString::fromUtf8(error.what());
    }
    return int(mrCancel);
  });
  EXPECT_FALSE(dlg.Execute());
  SetModalHook(previous);
  // The text names the class, not the object name given above. Had nothing been thrown, the
  // message would still be empty.
  EXPECT_EQ(message, QStringLiteral("TMyOpenDlg already executing"));
}

}  // namespace
