// The installed dialogs working on real document windows: the undo list
// clicked with the mouse, the publish-field expander and the page reader
// reached through the document's neighbours, and a ".txe" page opened.

#include "document/DocumentTestSupport.h"
#include "common/uOptions.h"
#include "document/uDocumentFiles.h"
#include "document/uDocumentServices.h"
#include "common/uUIChores.h"
#include "shell/ItemPictures.h"
#include "shell/uCommandTargets.h"
#include "shell/uPictures.h"
#include "tagdialogs/fUndoList.h"
#include "tagdialogs/uByteRecords.h"
#include "tagdialogs/uTagDialogsInstall.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QListWidget>
#include <QTest>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Drives the dialogs from real document windows, the way the program reaches them, instead of
// building the forms directly. The fixture installs the dialog forms after the base set-up, and
// the tests then go through the document, its neighbours or the undo-list call. Results are read
// back from the document's text, undo count and file name, or from the widgets of the dialog while
// it is open.
class DocumentDialogsRoutes : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallTagDialogForms();
  }
};

TEST_F(DocumentDialogsRoutes, UndoListClickedWithTheMouseUndoesDownToTheEntry) {
  TfrmDoc* doc = CreateDocumentWindow();
  ASSERT_TRUE(doc && doc->Setup());
  doc->SetText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  const int before = doc->UndoCount();
  // Each pass is one undo step that turns the letter at i into a digit, giving
  // "012345678901mnop...". The last three steps changed positions 9 to 11, so putting "jkl" back
  // there gives the text expected after three undos.
  for (int i = 0; i < 12; ++i) doc->ReplaceRange(i, 1, QStringLiteral("%1").arg(i % 10));
  ASSERT_EQ(doc->UndoCount(), before + 12);
  const QString afterNine = [&] {
    QString text = doc->Text();
    return text.replace(9, 3, QStringLiteral("jkl"));
  }();
  // The limit is lowered after the twelve edits, so the list shows ten entries although the
  // document holds more steps.
  TabrixOptions().SetUndoLevel(10);

  TfrmUndo* list = ShowUndoList(true, QPoint(10, 10));
  ASSERT_EQ(list->lstUndo->count(), 10);
  QListWidgetItem* third = list->lstUndo->item(2);
  // Item rectangles are in the coordinates of the viewport, so the click has to go there and not
  // to the list widget itself. The third entry stands for three undos: 12 - 3 leaves 9 of the new
  // steps.
  QTest::mouseClick(list->lstUndo->viewport(), Qt::LeftButton, {}, list->lstUndo->visualItemRect(third).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(doc->UndoCount(), before + 9);
  EXPECT_EQ(doc->Text(), afterNine);

  // The redo list now holds the three steps; it is empty with no document.
  TfrmUndo* redo = ShowUndoList(false, QPoint(10, 10));
  EXPECT_EQ(redo->lstUndo->count(), 3);
  redo->close();
}

TEST_F(DocumentDialogsRoutes, NeighboursExpandFieldsAndReadPagesOfTheLighterEdition) {
  // The version field is made of these two settings joined by a dot, so they are fixed here to
  // make "v5.5" certain.
  TabrixOptions().Version = QStringLiteral("5");
  TabrixOptions().Revision = QStringLiteral("5");
  QString expanded, error;
  int count = 0;
  ASSERT_TRUE(DocumentNeighbours().ExpandPublishFields(QStringLiteral("v{{PUBLISH AUTO[[Tabrix Version]]}}"),
                                                       QStringLiteral("PUBLISH"), TempPath("a.html"), expanded, count,
                                                       error));
  EXPECT_EQ(expanded, QStringLiteral("v5.5"));
  EXPECT_EQ(count, 1);
  // A field without its [[...]] part fails the call. The text then comes back as it was given,
  // with a message in error.
  EXPECT_FALSE(DocumentNeighbours().ExpandPublishFields(QStringLiteral("{{PUBLISH AUTO}}"), QStringLiteral("PUBLISH"),
                                                        TempPath("a.html"), expanded, count, error));
  EXPECT_EQ(expanded, QStringLiteral("{{PUBLISH AUTO}}"));
  EXPECT_FALSE(error.isEmpty());

  // The page is put together byte by byte. Its strings "1" and "Welcome" must come out as a level
  // 1 heading, and the document takes the name home.html in place of home.txe.
  QByteArray page = "Tabrix Express File1.00";
  AppendInt32(page, 1);
  AppendInt32(page, 3);
  AppendString(page, QStringLiteral("1"));
  AppendString(page, QStringLiteral("Welcome"));
  AppendInt32(page, 0);
  QFile file(TempPath("home.txe"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(page);
  file.close();
  TfrmDoc* doc = CreateDocumentWindow();
  ASSERT_TRUE(doc && doc->Setup());
  ASSERT_TRUE(doc->LoadFromFile(TempPath("home.txe")));
  EXPECT_EQ(doc->FileName(), TempPath("home.html"));
  EXPECT_TRUE(doc->Text().contains(QStringLiteral("<H1>Welcome</H1>")));
}

// The Document Size page as the document's command shows it: speed, size
// and time each beside its own picture, also where the desktop has no icon
// theme.
TEST_F(DocumentDialogsRoutes, TheDocumentSizePageShowsItsThreePictures) {
  OnDesktopWithoutIconTheme();
  InstallProgramPictures();
  TfrmDoc* doc = CreateDocumentWindow();
  ASSERT_TRUE(doc && doc->Setup());
  int shown = 0;
  // The hook receives the dialog in place of a modal run, so it has to show the form itself and
  // return the result. It returns mrCancel, which keeps the test from accepting the dialog.
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    ++shown;
    form.show();
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pageControl"));
    auto* sizePage = form.findChild<QWidget*>(QStringLiteral("tabDownloads"));
    EXPECT_TRUE(pages && sizePage);
    // A failed EXPECT does not stop the test, so the hook leaves here before it would use a null
    // pointer.
    if (!pages || !sizePage) return int(mrCancel);
    pages->setCurrentWidget(sizePage);
    QCoreApplication::processEvents();
    for (const auto& [control, bitmap] : {std::pair{"imgSpeed", "bmpSpeed"}, std::pair{"imgSize", "bmpSize"},
                                          std::pair{"imgTime", "bmpTime"}}) {
      SCOPED_TRACE(control);
      auto* picture = sizePage->findChild<QLabel*>(QLatin1String(control));
      const QString fault = ControlPictureFault(picture);
      EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
      if (!picture) continue;
      EXPECT_TRUE(picture->text().isEmpty()) << picture->text().toStdString();
      // The expected bitmap also goes through a QPixmap, so both images have the format a pixmap
      // gives and differ just where the picture does.
      EXPECT_EQ(picture->pixmap().toImage(), QPixmap::fromImage(ResourceBitmap(QLatin1String(bitmap))).toImage())
          << "not " << bitmap;
    }
    form.hide();
    return int(mrCancel);
  });
  doc->ShowDocumentProperties();
  // The lambda refers to the local variable shown, so it must not stay installed after the test
  // returns.
  SetModalHook(previous);
  // Without this count the test would pass with no dialog opened, since the picture checks run
  // inside the hook.
  EXPECT_EQ(shown, 1);
  AlsoWithoutIconTheme();
}

}  // namespace
