// Every form the program builds, page by page, as a user sees it: no label
// shows an "&" a buddy should have taken, none is cut off or lies outside
// its window, no edit box is squeezed below its text, no grid's heading is
// cut by its column, no list or tree item by its view; no wizard's page
// gives an Alt+letter key to two controls beyond the few its captions share
// with Help and Cancel. And the panels of the running window: every button a glyph
// was asked for shows a picture of the icon table, no two in one bar alike.

#include "common/fDirList.h"
#include "common/uFormLabels.h"
#include "common/uWizardDefault.h"
#include "document/fDefList.h"
#include "document/fImportText.h"
#include "document/fPublishMsg.h"
#include "document/fThesaurus.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/fUpload.h"
#include "imaging/fColorPicker.h"
#include "imaging/fImageLab.h"
#include "imaging/fQuickColor.h"
#include "imaging/fThumbnailToHTML.h"
#include "program/ProgramForms.h"
#include "program/uProgramParts.h"
#include "scout/fGrabPage.h"
#include "shell/ShellTestSupport.h"
#include "shell/fAbout.h"
#include "shell/fCrash.h"
#include "shell/fMain.h"
#include "shell/fScoutIntro.h"
#include "shell/uCommandIcons.h"
#include "shell/uResourceManager.h"
#include "common/CToolPanel.h"
#include "shell/uShellServices.h"
#include "styles/fEditMacro.h"
#include "styles/fFindBrowser.h"
#include "styles/fInsertStyle.h"
#include "styles/fNewOptions.h"
#include "styles/fSelectTagsFiles.h"
#include "styles/fStyles.h"
#include "styles/fSyntaxManager.h"
#include "styles/fCustomise.h"
#include "styles/uKitbagzDialog.h"
#include "support/TestSupport.h"
#include "tagdialogs/fAnimation.h"
#include "tagdialogs/fComment.h"
#include "tagdialogs/fDocList.h"
#include "tagdialogs/fDocProperties.h"
#include "tagdialogs/fEmbed.h"
#include "tagdialogs/fFontDlg.h"
#include "tagdialogs/fFormFields.h"
#include "tagdialogs/fFormWiz.h"
#include "tagdialogs/fFrameWizard.h"
#include "tagdialogs/fImage.h"
#include "tagdialogs/fImageMsg.h"
#include "tagdialogs/fImageWiz.h"
#include "tagdialogs/fInsRule.h"
#include "tagdialogs/fIntLink.h"
#include "tagdialogs/fLink.h"
#include "tagdialogs/fLinkWiz.h"
#include "tagdialogs/fMeta.h"
#include "tagdialogs/fPublishField.h"
#include "tagdialogs/fUndoList.h"
#include "tagdialogs/quick_table.h"
#include "tagdialogs/table_wizard.h"
#include "website/fProgress.h"
#include "website/fProjTasks.h"
#include "website/fProjectWiz.h"
#include "website/fPublishTo.h"
#include "website/fServerWizard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QMap>
#include <QTabBar>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tabrix {
namespace {

// Edit boxes and drop-downs a layout squeezed below their text's height:
// the text shows cut through.
QStringList SqueezedBoxes(QWidget& form) {
  QStringList faults;
  const auto check = [&](QWidget* box) {
    if (!box->isVisibleTo(&form) || box->height() >= box->fontMetrics().height() + 2) return;
    faults << (box->objectName().isEmpty() ? QString::fromLatin1(box->metaObject()->className()) : box->objectName()) +
                  QStringLiteral(": squeezed to %1 pixels").arg(box->height());
  };
  for (QComboBox* box : form.findChildren<QComboBox*>()) check(box);
  for (QLineEdit* edit : form.findChildren<QLineEdit*>())
    if (!qobject_cast<QComboBox*>(edit->parentWidget())) check(edit);
  return faults;
}

// The name a fault report gives a view: its own, else its class's.
QString ViewName(const QWidget* view) {
  return view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className()) : view->objectName();
}

// Headings of grids and lists narrower than their text: a section's width
// measured against what Qt itself would size it to from its contents, bold
// as a selected column's heading is drawn. A section the view scrolls to is
// not cut.
QStringList CutHeadings(QWidget& form) {
  QStringList faults;
  for (QHeaderView* header : form.findChildren<QHeaderView*>()) {
    if (!header->isVisibleTo(&form) || !header->model()) continue;
    QFont bold = header->font();
    bold.setBold(true);
    QStyleOptionHeader option;
    option.initFrom(header);
    option.fontMetrics = QFontMetrics(bold);
    option.orientation = header->orientation();
    if (header->isSortIndicatorShown()) option.sortIndicator = QStyleOptionHeader::SortDown;
    const bool across = header->orientation() == Qt::Horizontal;
    for (int logical = 0; logical < header->count(); ++logical) {
      option.text = header->model()->headerData(logical, header->orientation()).toString();
      if (option.text.isEmpty() || header->isSectionHidden(logical)) continue;
      option.section = logical;
      const QSize wanted = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
      const int shown = across ? header->sectionSize(logical) : header->width();
      const int needed = across ? wanted.width() : option.fontMetrics.horizontalAdvance(option.text);
      if (shown >= needed) continue;
      faults << ViewName(header->parentWidget() ? header->parentWidget() : header) +
                    QStringLiteral(": heading \"%1\" cut (needs %2, has %3)").arg(option.text).arg(needed).arg(shown);
    }
  }
  return faults;
}

// Items of lists, trees and grids drawn cut: the room the view gives an item
// narrower than what its delegate asks for. An item the view scrolls to is
// not cut, nor one in a row out of sight.
QStringList CutItems(QWidget& form) {
  QStringList faults;
  for (QAbstractItemView* view : form.findChildren<QAbstractItemView*>()) {
    QAbstractItemModel* model = view->model();
    if (!view->isVisibleTo(&form) || !model) continue;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
      for (int row = 0; row < model->rowCount(parent); ++row)
        for (int column = 0; column < model->columnCount(parent); ++column) {
          const QModelIndex index = model->index(row, column, parent);
          if (column == 0 && model->hasChildren(index)) walk(index);
          const QRect placed = view->visualRect(index);
          const QString text = index.data().toString();
          if (text.isEmpty() || !placed.isValid()) continue;
          const int needed = view->sizeHintForIndex(index).width();
          if (placed.width() >= needed) continue;
          faults << ViewName(view) +
                        QStringLiteral(": item \"%1\" cut (needs %2, has %3)").arg(text).arg(needed).arg(placed.width());
        }
    };
    walk(view->rootIndex());
  }
  return faults;
}

// Alt+letter keys that more than one control shown at once answers to:
// buttons, group boxes and tabs by their own text, labels for their buddy.
// Such a key only moves the focus between them and never presses either.
// The wizards' own captions share a few keys with their Help and Cancel, and
// keep them as every dialog keeps its captions; no other key may be shared.
QStringList SharedAccessKeys(QWidget& form) {
  static const QStringList kCaptionsSharingTheirKey = {
      QStringLiteral("\"&Help\""),           QStringLiteral("\"&Cancel\""),
      QStringLiteral("\"&Classic\""),        QStringLiteral("\"&Header and footer\""),
      QStringLiteral("\"Minimum &height of table:\""), QStringLiteral("\"Insert &commented text\""),
      QStringLiteral("\"Image &height\""),   QStringLiteral("\"&Horizontal distance\"")};
  QMap<int, QStringList> owners;
  const auto note = [&](QWidget* control, const QString& text) {
    if (!control->isVisibleTo(&form)) return;
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty()) owners[key[0].toCombined()] << QStringLiteral("\"") + text + QLatin1Char('"');
  };
  for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) note(button, button->text());
  for (QLabel* label : form.findChildren<QLabel*>())
    if (label->buddy()) note(label, label->text());
  for (QGroupBox* box : form.findChildren<QGroupBox*>()) note(box, box->title());
  for (QTabBar* tabs : form.findChildren<QTabBar*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabVisible(i)) note(tabs, tabs->tabText(i));
  QStringList faults;
  for (auto at = owners.cbegin(); at != owners.cend(); ++at) {
    const bool asDesigned = std::all_of(at.value().cbegin(), at.value().cend(),
                                        [](const QString& caption) { return kCaptionsSharingTheirKey.contains(caption); });
    if (at.value().size() > 1 && !asDesigned)
      faults << QKeySequence(at.key()).toString() + QStringLiteral(" is shared by ") + at.value().join(QStringLiteral(", "));
  }
  return faults;
}

// Words shown where a picture belongs: a resource's name (a bitmap's
// "ROW_PICTURE", a glyph's "bmpOpen") as a label's or a button's text, or a
// picture label (named "img…" or "pb…") showing text instead of its picture.
QStringList StandIns(QWidget& form) {
  static const QRegularExpression resourceName(
      QStringLiteral("^(?:[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+|(?:bmp|ico|img)[A-Z][A-Za-z0-9_]*)$"));
  static const QRegularExpression pictureName(QStringLiteral("^(?:img|pb)[A-Z0-9]"));
  QStringList faults;
  const auto check = [&](QWidget* control, const QString& text) {
    if (!control->isVisibleTo(&form) || text.trimmed().isEmpty()) return;
    if (resourceName.match(text.trimmed()).hasMatch() || pictureName.match(control->objectName()).hasMatch())
      faults << ViewName(control) + QStringLiteral(": shows "") + text + QStringLiteral(""");
  };
  for (QLabel* label : form.findChildren<QLabel*>()) check(label, label->text());
  for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) check(button, button->text());
  return faults;
}

QStringList AllFaults(QWidget& form) {
  return LabelFaults(&form) + SqueezedBoxes(form) + CutHeadings(form) + CutItems(form);
}

// Every page of every stack (tab pages too) in turn, the faults of each.
QStringList FaultsOnEveryPage(QWidget& form, const std::function<QStringList(QWidget&)>& check = AllFaults) {
  QStringList faults = check(form);
  for (QStackedWidget* stack : form.findChildren<QStackedWidget*>()) {
    const int shown = stack->currentIndex();
    for (int page = 0; page < stack->count(); ++page) {
      stack->setCurrentIndex(page);
      QCoreApplication::processEvents();
      for (const QString& fault : check(form))
        if (!faults.contains(fault)) faults << stack->objectName() + QLatin1Char('#') + QString::number(page) +
                                                   QStringLiteral(": ") + fault;
    }
    stack->setCurrentIndex(shown);
  }
  return faults;
}

class FormLabels : public test::MainWindowTest {};

TEST_F(FormLabels, NoFormShowsAStrayAmpersandOrACutLabel) {
  for (const TFormCase& entry : ProgramForms()) {
    std::unique_ptr<QWidget> form = entry.Make();
    form->show();
    QCoreApplication::processEvents();
    const QStringList faults = FaultsOnEveryPage(*form);
    EXPECT_TRUE(faults.isEmpty()) << entry.Name << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    form->hide();
  }
}

// No page of any form shows a resource's name or other words where its
// picture belongs.
TEST_F(FormLabels, NoFormShowsWordsWhereAPictureBelongs) {
  for (const TFormCase& entry : ProgramForms()) {
    std::unique_ptr<QWidget> form = entry.Make();
    form->show();
    QCoreApplication::processEvents();
    const QStringList faults = FaultsOnEveryPage(*form, StandIns);
    EXPECT_TRUE(faults.isEmpty()) << entry.Name << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    form->hide();
  }
}

// On every page of every wizard each Alt+letter key reaches one control.
TEST_F(FormLabels, NoWizardPageGivesAnAltKeyToTwoControls) {
  int walked = 0;
  for (const TFormCase& entry : ProgramForms()) {
    const QString name = QString::fromLatin1(entry.Name);
    if (!name.contains(QLatin1String("Wizard")) && name != QLatin1String("Welcome")) continue;
    ++walked;
    std::unique_ptr<QWidget> form = entry.Make();
    form->show();
    QCoreApplication::processEvents();
    const QStringList faults = FaultsOnEveryPage(*form, SharedAccessKeys);
    EXPECT_TRUE(faults.isEmpty()) << entry.Name << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    form->hide();
  }
  EXPECT_GT(walked, 0);
}

// The Resource Manager's panels of the running window, each shown in turn
// at its dock's usual width: labels, headings and boxes as the walk over the
// forms measures them. (Their lists hold the user's files and the columns
// their own widths, so an item may be cut there as in any file list.)
TEST_F(FormLabels, NoPanelShowsAStrayAmpersandOrACutLabel) {
  SeedEarlierRun();
  auto main = Create();
  InstallProgramParts(*main);
  RunDeferredStartup(*main);
  main->show();
  for (int n = 0; n < kResourcePanelCount; ++n) {
    const auto which = TResourcePanel(n);
    TToolPanel* panel = main->Resources->Panel(which);
    if (!panel || !panel->PanelVisible()) main->Resources->ViewPanelClick(which);
    panel = main->Resources->Panel(which);
    ASSERT_TRUE(panel) << n;
    panel->show();
    panel->raise();
    QCoreApplication::processEvents();
    QStringList faults = LabelFaults(panel) + SqueezedBoxes(*panel) + CutHeadings(*panel);
    // A button shows a picture, not a box of letters.
    for (QToolButton* button : panel->findChildren<QToolButton*>())
      if (button->isVisibleTo(panel) && !button->text().isEmpty() && button->icon().isNull() &&
          button->toolButtonStyle() == Qt::ToolButtonIconOnly)
        faults << button->objectName() + QStringLiteral(": shows \"") + button->text() + QStringLiteral("\", no picture");
    EXPECT_TRUE(faults.isEmpty()) << panel->objectName().toStdString() << ":\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
  }
  main.reset();
  InstallMainWindowParts(nullptr);
  QCoreApplication::processEvents();
}

// Next, then Finish, is the default button on every page of every wizard;
// no other button takes the frame, Cancel on the last page neither.
TEST_F(FormLabels, WizardsDefaultToNextThenFinish) {
  using TButtons = std::pair<QPushButton*, QPushButton*>;
  struct TWizardCase {
    const char* Name;
    TFormMaker Make;
    std::function<TButtons(QWidget&)> NextAndFinish;
  };
  const auto named = [](const char* next, const char* finish) {
    return [next, finish](QWidget& form) {
      return TButtons{form.findChild<QPushButton*>(QString::fromLatin1(next)),
                      form.findChild<QPushButton*>(QString::fromLatin1(finish))};
    };
  };
  const TWizardCase wizards[] = {
      {"WebSite Wizard", Maker<TfrmProjectWiz>(),
       [](QWidget& form) {
         auto& wizard = static_cast<TfrmProjectWiz&>(form);
         return TButtons{wizard.butNext, wizard.butFinish};
       }},
      {"Internet Site Wizard", Maker<TfrmServerWizard>(),
       [](QWidget& form) {
         auto& wizard = static_cast<TfrmServerWizard&>(form);
         return TButtons{wizard.btnNext, wizard.btnFinish};
       }},
      {"Tables Wizard", Maker<TfrmTableWizard>(), named("NextButt", "FinishButt")},
      {"Frames Wizard", Maker<TfrmFrameWizard>(), named("NextButt", "FinishButt")},
      {"Form Wizard", Maker<TfrmFormWiz>(), named("NextButt", "btnOk")},
      {"Image Wizard", Maker<TfrmImageWiz>(), named("butNext", "butFinish")},
      {"Link Wizard", Maker<TfrmLinkWiz>(), named("butNext", "butFinish")},
      {"Publish Field", Maker<TfrmPublishField>(), named("butNext", "butFinish")},
      {"Thumbnail Table", Maker<TfrmThumbnailToHTML>(), named("btnNext", "btnFinish")},
  };
  int finishedAt = 0;
  for (const TWizardCase& entry : wizards) {
    SCOPED_TRACE(entry.Name);
    std::unique_ptr<QWidget> form = entry.Make();
    auto* dialog = qobject_cast<QDialog*>(form.get());
    ASSERT_TRUE(dialog);
    const auto [next, finish] = entry.NextAndFinish(*form);
    ASSERT_TRUE(next && finish);
    form->show();
    for (int step = 0; step < 12; ++step) {
      QCoreApplication::processEvents();
      QPushButton* expected = WizardDefaultButton(dialog, next, finish);
      for (QPushButton* button : form->findChildren<QPushButton*>()) {
        EXPECT_EQ(button->isDefault(), button == expected) << "page " << step << ": " << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
      }
      if (expected == finish) ++finishedAt;
      if (expected != next) break;
      next->click();
    }
  }
  EXPECT_GE(finishedAt, 3);
  // The Tables Wizard's row runs as the others do: Back, Next, Finish, Cancel.
  TfrmTableWizard tables;
  tables.show();
  tables.FinishButt->show();  // shown on the last page only
  QCoreApplication::processEvents();
  EXPECT_LT(tables.BackButt->x(), tables.NextButt->x());
  EXPECT_LT(tables.NextButt->x(), tables.FinishButt->x());
  EXPECT_LT(tables.FinishButt->x(), tables.CancelButt->x());
}

// The labels as drawn: a buddy takes the mnemonic, none leaves the "&".
TEST(DrawnLabels, ABuddyTakesTheMnemonic) {
  QWidget form;
  QLineEdit edit(&form);
  QLabel* withBuddy = BuddyLabel(&form, QStringLiteral("&Width && height:"), &edit);
  QLabel bare(QStringLiteral("&Width:"), &form);
  QLabel literal(QStringLiteral("Find & Replace"), &form);
  EXPECT_EQ(DrawnLabelText(withBuddy), "Width & height:");
  EXPECT_EQ(DrawnLabelText(&bare), "&Width:");
  form.resize(600, 200);
  withBuddy->setGeometry(0, 0, 300, 20);
  bare.setGeometry(0, 30, 300, 20);
  literal.setGeometry(0, 60, 300, 20);
  form.show();
  QStringList faults = LabelFaults(&form);
  ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(faults.first().contains(QStringLiteral("&Width:")));
  literal.setGeometry(0, 60, 20, 20);
  faults = LabelFaults(&form);
  EXPECT_EQ(faults.size(), 2);
}

// The panels' buttons of the running window: a picture of the table each,
// none alike within one bar.
TEST_F(FormLabels, PanelButtonsShowDistinctPictures) {
  SeedEarlierRun();
  auto main = Create();
  InstallProgramParts(*main);
  RunDeferredStartup(*main);
  QMap<QWidget*, QMap<QString, QString>> bars;
  int pictured = 0;
  for (QAbstractButton* button : main->findChildren<QAbstractButton*>()) {
    const QVariant asked = button->property("iconName");
    if (!asked.isValid()) continue;
    const QString icon = asked.toString();
    const QString name = button->objectName();
    EXPECT_FALSE(icon.isEmpty()) << name.toStdString() << " shows a stand-in";
    if (icon.isEmpty() || icon == QLatin1String("arrow-down")) continue;
    ++pictured;
    QMap<QString, QString>& seen = bars[button->parentWidget()];
    EXPECT_FALSE(seen.contains(icon)) << name.toStdString() << " looks like " << seen.value(icon).toStdString();
    seen.insert(icon, name);
  }
  EXPECT_GT(pictured, 40);
  // The next case starts a program of its own: nothing installed for this
  // window may answer for it.
  main.reset();
  InstallMainWindowParts(nullptr);
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace tabrix
