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
#include "program/PicturedControls.h"
#include "program/ProgramForms.h"
#include "program/uProgramParts.h"
#include "scout/fGrabPage.h"
#include "shell/ShellTestSupport.h"
#include "shell/fAbout.h"
#include "shell/fCrash.h"
#include "shell/fMain.h"
#include "shell/fScoutIntro.h"
#include "shell/uCommandIcons.h"
#include "shell/uPictures.h"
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
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <map>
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
// The wizards' own captions share a few keys with their Help, Cancel and
// Finish, and keep them as every dialog keeps its captions; no other key may
// be shared.
QStringList SharedAccessKeys(QWidget& form) {
  static const QStringList kCaptionsSharingTheirKey = {
      QStringLiteral("\"&Help\""),           QStringLiteral("\"&Cancel\""),
      QStringLiteral("\"&Classic\""),        QStringLiteral("\"&Header and footer\""),
      QStringLiteral("\"Minimum &height of table:\""), QStringLiteral("\"Insert &commented text\""),
      QStringLiteral("\"Image &height\""),   QStringLiteral("\"&Horizontal distance\""),
      QStringLiteral("\"&Finish\""),         QStringLiteral("\"Target &frame:\""),
      QStringLiteral("\"&Checked\""),        QStringLiteral("\"&Caption:\""),
      QStringLiteral("\"Maximum number of &characters:\""), QStringLiteral("\"Number of &characters long: \"")};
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

// A control's text as drawn: "&&" is one "&", any other "&" marks a key.
QString DrawnText(const QString& text) {
  QString drawn = text;
  drawn.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  drawn.remove(QLatin1Char('&'));
  drawn.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return drawn;
}

// A picture button beside a box draws its picture only, a button of words
// its text only.
bool DrawsIcon(const QAbstractButton* button) {
  const auto* tool = qobject_cast<const QToolButton*>(button);
  return !button->icon().isNull() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly);
}
bool DrawsText(const QAbstractButton* button) {
  const auto* tool = qobject_cast<const QToolButton*>(button);
  return !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull());
}

// Tabs, buttons, check boxes and group boxes whose text is cut: tabs run
// behind scroll arrows or out of their bar, a text wider than its control,
// a control partly outside the widget around it.
QStringList CutControls(QWidget& form) {
  QStringList faults;
  for (QTabBar* bar : form.findChildren<QTabBar*>()) {
    if (!bar->isVisibleTo(&form)) continue;
    bool arrows = false;
    for (QToolButton* arrow : bar->findChildren<QToolButton*>()) arrows = arrows || arrow->isVisibleTo(&form);
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i)) continue;
      const QString text = DrawnText(bar->tabText(i));
      const QRect placed = bar->tabRect(i);
      if (arrows || !bar->rect().contains(placed) || placed.width() < bar->fontMetrics().horizontalAdvance(text))
        faults << ViewName(bar->parentWidget()) + QStringLiteral(": tab \"%1\" cut").arg(text);
    }
  }
  for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(&form) || button->text().isEmpty() || qobject_cast<QTabBar*>(button->parentWidget()))
      continue;
    if (!DrawsText(button)) continue;
    const QString text = DrawnText(button->text());
    int needed = button->fontMetrics().horizontalAdvance(text) + 4;
    if (DrawsIcon(button)) needed += button->iconSize().width() + 4;
    // A check box or radio button asks for its box and its text exactly.
    if (button->inherits("QCheckBox") || button->inherits("QRadioButton")) needed = button->sizeHint().width();
    if (button->width() < needed)
      faults << ViewName(button) + QStringLiteral(": \"%1\" cut (needs %2, has %3)").arg(text).arg(needed).arg(button->width());
    else if (OutsideItsRoom(button, &form))
      faults << ViewName(button) + QStringLiteral(": \"%1\" outside its window").arg(text);
  }
  // A drop-down list's chosen item wider than the box shows it.
  for (QComboBox* box : form.findChildren<QComboBox*>()) {
    if (!box->isVisibleTo(&form) || box->isEditable() || box->currentText().isEmpty()) continue;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.currentText = box->currentText();
    option.currentIcon = box->itemIcon(box->currentIndex());
    option.iconSize = box->iconSize();
    const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    const int needed = box->fontMetrics().horizontalAdvance(box->currentText()) + icon;
    if (room.width() < needed)
      faults << ViewName(box) + QStringLiteral(": \"%1\" cut (needs %2, has %3)").arg(box->currentText()).arg(needed).arg(room.width());
  }
  for (QGroupBox* box : form.findChildren<QGroupBox*>()) {
    if (!box->isVisibleTo(&form) || box->title().isEmpty()) continue;
    const QString text = DrawnText(box->title());
    const int needed = box->fontMetrics().horizontalAdvance(text) + (box->isCheckable() ? 20 : 0);
    if (box->width() < needed) faults << ViewName(box) + QStringLiteral(": title \"%1\" cut").arg(text);
  }
  return faults;
}

// One colour over the whole image, transparent included: nothing drawn.
bool OneColour(const QImage& image) { return !test::ShowsAPicture(image); }

// Pictures a user sees blank or as a character: a label showing a picture,
// a picture or paint box (named "img…", "pb…", "pnt…" or "paint…") painting one colour
// over its room, a button's glyph drawing nothing, a button with no glyph
// showing a lone sign ("+", "?", "*") where its picture belongs.
QStringList BlankPictures(QWidget& form) {
  static const QRegularExpression pictureName(QStringLiteral("^(?:img|pb|pnt|paint)[A-Z0-9]"));
  static const QRegularExpression lone(QStringLiteral("^[^\\w\\s.]{1,2}$"));
  QStringList faults;
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&form)) continue;
    auto* label = qobject_cast<QLabel*>(widget);
    const bool picture = (label && !label->pixmap().isNull()) ||
                         (pictureName.match(widget->objectName()).hasMatch() && !qobject_cast<QAbstractButton*>(widget));
    if (picture) {
      if (label && !label->text().isEmpty()) continue;  // words where a picture belongs: told by StandIns
      if (widget->width() < 2 || widget->height() < 2)
        faults << ViewName(widget) + QStringLiteral(": a picture with no room");
      else if (OneColour(widget->grab().toImage()))
        faults << ViewName(widget) + QStringLiteral(": a picture painting nothing");
      continue;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || qobject_cast<QTabBar*>(button->parentWidget())) continue;
    if (DrawsIcon(button)) {
      if (OneColour(button->icon().pixmap(button->iconSize()).toImage()))
        faults << ViewName(button) + QStringLiteral(": a glyph drawing nothing");
    } else if (lone.match(DrawnText(button->text()).trimmed()).hasMatch()) {
      faults << ViewName(button) + QStringLiteral(": shows \"%1\" where its glyph belongs").arg(button->text());
    }
  }
  return faults;
}

// Whether the form shows a picture that draws something: a label's picture
// or a picture or paint box of its own.
bool ShowsAPicture(QWidget& form) {
  static const QRegularExpression pictureName(QStringLiteral("^(?:img|pb|pnt|paint)[A-Z0-9]"));
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&form) || widget->width() < 2 || widget->height() < 2) continue;
    auto* label = qobject_cast<QLabel*>(widget);
    const bool picture = (label && !label->pixmap().isNull()) ||
                         (pictureName.match(widget->objectName()).hasMatch() && !qobject_cast<QAbstractButton*>(widget) &&
                          !(label && !label->text().isEmpty()));
    if (picture && !OneColour(widget->grab().toImage())) return true;
  }
  return false;
}

// The pages the table of pictured controls gives, by form, as the walk
// names them; "*" for every page of the form.
std::map<std::string, std::vector<const char*>> PicturedPages() {
  std::map<std::string, std::vector<const char*>> pages;
  for (const TPicturedControl& row : PicturedControls())
    for (const char* page : row.Pages) {
      std::vector<const char*>& listed = pages[row.Form];
      if (std::none_of(listed.begin(), listed.end(), [&](const char* seen) { return std::string(seen) == page; }))
        listed.push_back(page);
    }
  return pages;
}

QStringList AllFaults(QWidget& form) {
  return LabelFaults(&form) + CutControls(form) + SqueezedBoxes(form) + CutHeadings(form) + CutItems(form);
}

// Every page of the form in turn, the faults of each, each told once with
// the first page it shows on.
QStringList FaultsOnEveryPage(QWidget& form, const std::function<QStringList(QWidget&)>& check = AllFaults) {
  QStringList faults;
  QSet<QString> told;
  WalkEveryPage(form, [&](const QString& where) {
    for (const QString& fault : check(form)) {
      if (told.contains(fault)) continue;
      told.insert(fault);
      faults << (where.isEmpty() ? fault : where + QStringLiteral(": ") + fault);
    }
  });
  return faults;
}

// Every page of every form the program builds checked, the faults told by form.
void ExpectNoFaultOnAnyPageOfAnyForm(const std::function<QStringList(QWidget&)>& check) {
  for (const TFormCase& entry : ProgramForms()) {
    std::unique_ptr<QWidget> form = entry.Make();
    form->show();
    QCoreApplication::processEvents();
    const QStringList faults = FaultsOnEveryPage(*form, check);
    EXPECT_TRUE(faults.isEmpty()) << entry.Name << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    form->hide();
  }
}

// The form of the list named so, shown.
std::unique_ptr<QWidget> ShownForm(const std::vector<TFormCase>& forms, const char* name) {
  const auto entry = std::find_if(forms.begin(), forms.end(),
                                  [&](const TFormCase& form) { return QLatin1String(form.Name) == QLatin1String(name); });
  if (entry == forms.end()) return nullptr;
  std::unique_ptr<QWidget> form = entry->Make();
  form->show();
  return form;
}

// The buttons each form's page lists, by their captions.
struct TRequiredButtons {
  const char* Form;
  std::vector<const char*> Captions;
};
const TRequiredButtons kRequiredButtons[] = {
    {"Remote File Properties", {"&OK", "&Cancel", "&Help"}},
    {"Tables Wizard", {"&<< Back", "Next >&>", "&Finish", "&Cancel", "&Help"}},
    {"Link Wizard", {"&<< Back", "Next >&>", "&Finish", "&Cancel", "&Help"}},
    {"Insert Style Sheet", {"&OK", "&Cancel", "&Help"}},
    {"Multimedia Manager", {"&OK", "&Cancel", "&Help"}},
    {"Thumbnail Table", {"<  &Back", "&Next  >", "Cancel"}},
};

// The forms draw their pictures as the program a user starts does.
class FormLabels : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallProgramPictures();
  }
};

TEST_F(FormLabels, NoFormShowsAStrayAmpersandOrACutLabel) {
  ExpectNoFaultOnAnyPageOfAnyForm(AllFaults);
}

// No page of any form shows a picture blank, or a sign where a glyph belongs.
TEST_F(FormLabels, NoPageShowsABlankPictureOrASignForAGlyph) {
  ExpectNoFaultOnAnyPageOfAnyForm(BlankPictures);
}

// Every page a picture belongs on shows one that draws something.
TEST_F(FormLabels, PagesShowThePicturesTheirPagesGive) {
  const std::vector<TFormCase> forms = ProgramForms();
  for (const auto& [name, pages] : PicturedPages()) {
    SCOPED_TRACE(name);
    std::unique_ptr<QWidget> form = ShownForm(forms, name.c_str());
    ASSERT_TRUE(form);
    const bool everyPage = std::any_of(pages.begin(), pages.end(), [](const char* page) { return QLatin1String(page) == QLatin1String("*"); });
    QSet<QString> walked;
    QStringList bare;
    WalkEveryPage(*form, [&](const QString& where) {
      walked.insert(where);
      const bool listed = std::any_of(pages.begin(), pages.end(),
                                      [&](const char* page) { return where == QLatin1String(page); });
      if ((everyPage || listed) && !ShowsAPicture(*form)) bare << (where.isEmpty() ? QStringLiteral("as it opens") : where);
    });
    EXPECT_TRUE(bare.isEmpty()) << "no picture on: " << bare.join(QStringLiteral(", ")).toStdString();
    if (!everyPage) {
      for (const char* page : pages) {
        EXPECT_TRUE(walked.contains(QString::fromLatin1(page))) << page << " not reached";
      }
    }
  }
}

// Each form shows, on one page or another, every button its page lists.
TEST_F(FormLabels, FormsShowTheButtonsTheirPagesList) {
  const std::vector<TFormCase> forms = ProgramForms();
  for (const TRequiredButtons& required : kRequiredButtons) {
    SCOPED_TRACE(required.Form);
    std::unique_ptr<QWidget> form = ShownForm(forms, required.Form);
    ASSERT_TRUE(form);
    QSet<QString> shown;
    WalkEveryPage(*form, [&](const QString&) {
      for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(form.get())) shown.insert(button->text());
    });
    for (const char* caption : required.Captions) EXPECT_TRUE(shown.contains(QString::fromUtf8(caption))) << caption;
  }
}

// No page of any form shows a resource's name or other words where its
// picture belongs.
TEST_F(FormLabels, NoFormShowsWordsWhereAPictureBelongs) {
  ExpectNoFaultOnAnyPageOfAnyForm(StandIns);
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
    // The browse page's Clear and Refresh are given one glyph.
    const bool oneGlyph = name == QLatin1String("spdWebViewRefresh") && seen.value(icon) == QLatin1String("spdWebViewClear");
    EXPECT_FALSE(seen.contains(icon) && !oneGlyph) << name.toStdString() << " looks like " << seen.value(icon).toStdString();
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
