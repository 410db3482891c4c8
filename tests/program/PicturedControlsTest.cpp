// Every control a picture belongs to (the table of PicturedControls.cpp)
// shows that picture as the program a user starts builds it: drawn as the
// picture place draws that name, never blank, never words or a letter in its
// place, never Qt's own picture, never another picture. And the same on a
// desktop with no icon theme at all, where only the program's own drawings
// can draw.

#include "common/CToolPanel.h"
#include "common/brinedit.h"
#include "common/uRegistry.h"
#include "ftp/fFTPProperties.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/uInternetFiles.h"
#include "platform/MessageDlg.h"
#include "program/PicturedControls.h"
#include "program/ProgramForms.h"
#include "program/StartedProgram.h"
#include "shell/fMain.h"
#include "shell/uCommandIcons.h"
#include "shell/uPictures.h"
#include "shell/uResourceManager.h"
#include "support/TestSupport.h"
#include "website/uWebSiteFile.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <functional>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tabrix {
namespace {

constexpr const char* kBareDesktop = "TABRIX_TEST_BARE_DESKTOP";

// Two drawings of one picture: the same size, and nearly every pixel close
// to the other's (one picture scaled twice may round a little differently).
bool Alike(const QImage& a, const QImage& b) {
  if (a.isNull() || b.isNull() || a.size() != b.size()) return false;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  qint64 off = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row);
      const QRgb q = y.pixel(column, row);
      const int worst = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (worst > 24) ++off;
    }
  return off * 20 <= qint64(x.width()) * x.height();
}

// Qt's own pictures of a file, a folder, a drive: a stand-in where the
// program's or the desktop's picture of a type belongs.
bool IsStockPicture(const QImage& image) {
  for (QStyle::StandardPixmap stock : {QStyle::SP_FileIcon, QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon,
                                       QStyle::SP_DriveNetIcon, QStyle::SP_DriveHDIcon, QStyle::SP_ComputerIcon,
                                       QStyle::SP_FileLinkIcon, QStyle::SP_DirLinkIcon})
    if (Alike(image, QApplication::style()->standardIcon(stock).pixmap(image.size()).toImage())) return true;
  return false;
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// What is wrong with an image meant to stand for a thing's type.
QString TypeImageFault(const QImage& image) {
  if (!test::ShowsAPicture(image)) return QStringLiteral("an image drawing nothing");
  if (IsStockPicture(image)) return QStringLiteral("Qt's own picture");
  return {};
}

// Each item of a list or tree (and of its first level of children) shows an
// image of its own.
QString ItemImagesFault(QWidget* control) {
  auto* combo = qobject_cast<QComboBox*>(control);
  auto* view = combo ? combo->view() : qobject_cast<QAbstractItemView*>(control);
  if (!view || !view->model()) return QStringLiteral("is no list or tree");
  QAbstractItemModel& model = *view->model();
  int items = 0;
  const std::function<QString(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) -> QString {
    for (int row = 0; row < model.rowCount(parent); ++row) {
      const QModelIndex index = model.index(row, 0, parent);
      ++items;
      const QVariant decoration = index.data(Qt::DecorationRole);
      QImage image;
      if (decoration.canConvert<QIcon>()) image = decoration.value<QIcon>().pixmap(view->iconSize().isValid() ? view->iconSize() : QSize(16, 16)).toImage();
      if (image.isNull() && decoration.canConvert<QPixmap>()) image = decoration.value<QPixmap>().toImage();
      if (image.isNull()) return QStringLiteral("item %1 shows no image").arg(Quoted(index.data().toString()));
      if (const QString fault = TypeImageFault(image); !fault.isEmpty())
        return QStringLiteral("item %1 shows %2").arg(Quoted(index.data().toString()), fault);
      if (depth == 0)
        if (const QString fault = walk(index, 1); !fault.isEmpty()) return fault;
    }
    return {};
  };
  const QString fault = walk(view->rootIndex(), 0);
  if (!fault.isEmpty()) return fault;
  return items == 0 ? QStringLiteral("lists nothing") : QString();
}

// Whether the control shows exactly the picture of that name: drawn as it
// stands, then with the picture place's icon of that name in the place of
// its own, the two drawings are one; and without an icon it looks
// otherwise, so the icon is seen.
QString ShownAsFault(QWidget& control, const std::function<void(const QIcon&)>& setIcon, const QIcon& own,
                     const QIcon& named, const QString& picture) {
  if (control.width() < 1 || control.height() < 1) control.resize(control.sizeHint());
  const QImage asShown = control.grab().toImage();
  setIcon(named);
  const QImage asNamed = control.grab().toImage();
  setIcon(QIcon());
  const QImage bare = control.grab().toImage();
  setIcon(own);
  if (asShown.isNull() || asShown == bare) return QStringLiteral("shows no picture");
  if (asShown != asNamed) {
    test::KeepPicture(asShown, control.objectName() + QStringLiteral("-shown"));
    test::KeepPicture(asNamed, control.objectName() + QStringLiteral("-") + picture);
    return QStringLiteral("shows a picture other than ") + picture;
  }
  return {};
}

// What is wrong with how the control shows the picture of that name; empty
// when it shows it.
QString PictureFault(QWidget* control, const QString& picture) {
  if (!control) return QStringLiteral("not found");
  if (picture == QLatin1String(kItemImages)) return ItemImagesFault(control);
  auto* label = qobject_cast<QLabel*>(control);
  if (picture == QLatin1String(kTypeIcon)) {
    if (!label || label->pixmap().isNull()) return QStringLiteral("shows no picture");
    const QString fault = TypeImageFault(label->pixmap().toImage());
    return fault.isEmpty() ? fault : QStringLiteral("shows ") + fault;
  }
  const QIcon icon = ProgramIcon(picture);
  const QImage drawn = ProgramPicture(picture);
  if (icon.isNull() && drawn.isNull()) return QStringLiteral("the picture place draws nothing for ") + picture;
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // Words in the picture's place: no picture beside them, or a stand-in
    // ("...", a letter or sign). A caption beside the picture is the
    // button's own.
    const auto* tool = qobject_cast<QToolButton*>(button);
    const QString words = button->text().remove(QLatin1Char('&')).trimmed();
    const bool iconOnly = tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull();
    const bool textOnly = tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly;
    const bool wordsShown = !words.isEmpty() && !iconOnly;
    if (wordsShown && (button->icon().isNull() || textOnly || words == QLatin1String("...") || words.size() <= 2))
      return QStringLiteral("shows the words ") + Quoted(button->text());
    if (tool && tool->arrowType() != Qt::NoArrow) return QStringLiteral("shows Qt's arrow");
    if (button->icon().isNull()) return QStringLiteral("shows no picture");
    return ShownAsFault(*button, [&](const QIcon& shown) { button->setIcon(shown); }, button->icon(), icon, picture);
  }
  if (label) {
    if (!label->text().isEmpty()) return QStringLiteral("shows the words ") + Quoted(label->text());
    const QImage shown = label->pixmap().toImage();
    if (shown.isNull()) return QStringLiteral("shows no picture");
    const bool same = Alike(shown, drawn) ||
                      Alike(shown, drawn.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)) ||
                      Alike(shown, icon.pixmap(shown.size()).toImage());
    if (!same) return QStringLiteral("shows a picture other than ") + picture;
    if (!test::ShowsAPicture(label->grab().toImage())) return QStringLiteral("paints nothing");
    return {};
  }
  // A paint box: the picture drawn from its top-left corner, as much of it
  // as the box holds.
  const QImage painted = control->grab().toImage();
  if (!test::ShowsAPicture(painted)) return QStringLiteral("paints nothing");
  const QImage expected = drawn.isNull() ? icon.pixmap(32, 32).toImage() : drawn;
  const QImage held = expected.copy(0, 0, std::min(expected.width(), painted.width()),
                                    std::min(expected.height(), painted.height()));
  return test::HoldsGlyph(painted, held) ? QString() : QStringLiteral("paints a picture other than ") + picture;
}

// An edit box's button: the edit box as drawn, with its button's glyph.
QString ActionFault(QWidget& form, const QString& name, const QString& picture) {
  auto* action = form.findChild<QAction*>(name);
  auto* edit = action ? qobject_cast<QWidget*>(action->parent()) : nullptr;
  if (!edit) return QStringLiteral("not found");
  return ShownAsFault(*edit, [&](const QIcon& shown) { action->setIcon(shown); }, action->icon(), ProgramIcon(picture),
                      picture);
}

// A Resource Manager tab: its panel's glyph, and no words.
QString TabFault(QWidget& form, const QString& caption, const QString& picture) {
  for (QTabBar* bar : form.findChildren<QTabBar*>())
    for (int i = 0; i < bar->count(); ++i) {
      if (bar->tabToolTip(i) != caption) continue;
      if (!bar->tabText(i).isEmpty()) return QStringLiteral("shows the words ") + Quoted(bar->tabText(i));
      const QSize size = bar->iconSize();
      const QImage shown = bar->tabIcon(i).pixmap(size).toImage();
      if (!test::ShowsAPicture(shown)) return QStringLiteral("shows no picture");
      return Alike(shown, ProgramIcon(picture).pixmap(size).toImage()) ? QString()
                                                                        : QStringLiteral("shows a picture other than ") + picture;
    }
  return QStringLiteral("no tab");
}

// The stacks and tab controls above the control show the page it is on,
// and the Resource Manager panel it is on is shown.
void BringIntoView(QWidget& form, QWidget* control) {
  for (QWidget* child = control; child && child != &form; child = child->parentWidget()) {
    if (auto* panel = qobject_cast<TToolPanel*>(child)) {
      panel->show();
      panel->raise();
    }
    auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
    if (!stack) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(child);
    else stack->setCurrentWidget(child);
  }
  QCoreApplication::processEvents();
}

// Whether a control shown on the form draws the picture: a picture label,
// a paint box, a button.
bool AnyControlShows(QWidget& form, const QString& picture) {
  static const QRegularExpression pictureName(QStringLiteral("^(?:img|pb|pnt|paint)[A-Z0-9]"));
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&form)) continue;
    const auto* label = qobject_cast<QLabel*>(widget);
    const bool candidate = (label && !label->pixmap().isNull()) ||
                           (qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QAbstractButton*>(widget)->icon().isNull()) ||
                           widget->inherits("tabrix::TWizardPicture") || pictureName.match(widget->objectName()).hasMatch();
    if (candidate && PictureFault(widget, picture).isEmpty()) return true;
  }
  return false;
}

// The faults of the table's rows for one form, "control: fault" each.
QStringList FormFaults(QWidget& form, const std::vector<const TPicturedControl*>& rows) {
  QStringList faults;
  for (const TPicturedControl* row : rows) {
    const QString control = QString::fromLatin1(row->Control);
    const QString picture = QString::fromLatin1(row->Picture);
    QString fault;
    if (control == QLatin1String("*")) {
      bool shown = false;
      WalkEveryPage(form, [&](const QString&) { shown = shown || AnyControlShows(form, picture); });
      if (!shown) fault = QStringLiteral("no control on any page shows ") + picture;
    } else if (control.startsWith(QLatin1String("tab:"))) {
      fault = TabFault(form, control.mid(4), picture);
    } else if (control.startsWith(QLatin1String("action:"))) {
      fault = ActionFault(form, control.mid(7), picture);
    } else {
      QWidget* widget = form.objectName() == control ? &form : form.findChild<QWidget*>(control);
      if (widget) BringIntoView(form, widget);
      fault = PictureFault(widget, picture);
    }
    if (!fault.isEmpty()) faults << QStringLiteral("%1 / %2 (%3): %4").arg(QLatin1String(row->Form), control, picture, fault);
  }
  return faults;
}

// A browse box as a dialog lays it out, for opening or for saving.
std::unique_ptr<QWidget> BrowseBox(TBrinGlyph glyph) {
  auto holder = std::make_unique<QWidget>();
  auto* edit = new TBrinEdit(holder.get());
  edit->FileGlyph = glyph;
  edit->SetFileBrowser(true);
  edit->setGeometry(4, 4, 240, 24);
  holder->resize(250, 32);
  return holder;
}

// The program as a user starts it, with its Resource Manager's tabs shown on
// both sides and its document window's buttons shown.
class ControlPictures : public test::StartedProgramTest {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet(kBareDesktop)) {
      // No icon theme anywhere: only the program's own drawings can draw.
      UseDesktopIconTheme();
      QIcon::setThemeSearchPaths({});
      QIcon::setFallbackSearchPaths({});
      QIcon::setThemeName(QStringLiteral("no-such-theme"));
      QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
      ASSERT_FALSE(QIcon::hasThemeIcon(QStringLiteral("document-open"))) << "the desktop still has an icon theme";
    }
    StartedProgramTest::SetUp();
  }
  void BeforeStart() override {
    TabrixOptions().SetLeftResourceTabVisible(true);
    TabrixOptions().SetRightResourceTabVisible(true);
    // The document window's row of buttons shown, as a first run shows it.
    TabrixOptions().SetEditorToolbarLarge(true);
    // A web site of an earlier run, so that the WebSites panel's history
    // lists one.
    const QString site = sites_.path() + QStringLiteral("/Site.tws");
    QDir().mkpath(sites_.path() + QStringLiteral("/site"));
    TWebSiteFile(site).SetDocuments(sites_.path() + QStringLiteral("/site"));
    TTabrixReg& reg = TabrixReg();
    ASSERT_TRUE(reg.OpenSection(QStringLiteral("Projects\\RecentFiles"), true));
    reg.WriteString(QStringLiteral("0"), site);
    reg.CloseKey();
  }
  QTemporaryDir sites_;
};

TEST_F(ControlPictures, EveryControlShowsItsPicture) {
  // Every panel of the Resource Manager, so that its buttons and tabs are there.
  for (int n = 0; n < kResourcePanelCount; ++n) {
    const auto which = TResourcePanel(n);
    if (!main_->Resources->Panel(which) || !main_->Resources->Panel(which)->PanelVisible())
      main_->Resources->ViewPanelClick(which);
  }
  QCoreApplication::processEvents();
  std::map<std::string, std::vector<const TPicturedControl*>> byForm;
  for (const TPicturedControl& row : PicturedControls())
    if (*row.Picture) byForm[row.Form].push_back(&row);
  QStringList faults;
  const std::vector<TFormCase> forms = ProgramForms();
  for (const auto& [name, rows] : byForm) {
    SCOPED_TRACE(name);
    if (name == "Main Window") {
      faults += FormFaults(*main_, rows);
      continue;
    }
    if (name == "Remote Files") {
      // As File > Open Remote shows it, with the Internet Sites listed.
      bool shown = false;
      ModalHook before = SetModalHook([&](QDialog& dialog) {
        if (!dynamic_cast<TfrmRemoteDlg*>(&dialog)) return int(mrCancel);
        shown = true;
        dialog.show();
        QCoreApplication::processEvents();
        faults += FormFaults(dialog, rows);
        return int(mrCancel);
      });
      Trigger("mnuFileOpenRemote");
      SetModalHook(std::move(before));
      EXPECT_TRUE(shown) << "Open Remote showed no dialog";
      continue;
    }
    if (name == "Remote File Properties") {
      // As the Internet Files panel shows a file's properties.
      TFTPPropertiesModel entry;
      entry.FileName = QStringLiteral("index.html");
      entry.FileType = QStringLiteral("HTML Document");
      entry.Permissions = QStringLiteral("-rw-r--r--");
      bool checked = false;
      ModalHook before = SetModalHook([&](QDialog& dialog) {
        checked = true;
        dialog.show();
        QCoreApplication::processEvents();
        faults += FormFaults(dialog, rows);
        return int(mrCancel);
      });
      // The icon the file list gives the row, as the panel passes it.
      TFileListModel list;
      FTP_FILE_INFO row;
      row.Name = entry.FileName;
      list.Assign({row});
      RunFTPPropertiesDialog(entry, list.Icon(0), main_);
      SetModalHook(std::move(before));
      EXPECT_TRUE(checked) << "the Properties dialog did not show";
      continue;
    }
    std::unique_ptr<QWidget> form;
    if (name == "Browse Box (open)") form = BrowseBox(bgOpen);
    else if (name == "Browse Box (save)") form = BrowseBox(bgSave);
    for (const TFormCase& each : forms)
      if (!form && name == each.Name) form = each.Make();
    if (!form) {
      faults << QString::fromStdString(name) + QStringLiteral(": no such form");
      continue;
    }
    form->show();
    QCoreApplication::processEvents();
    faults += FormFaults(*form, rows);
    form->hide();
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " controls do not show their pictures:\n  "
                                << faults.join(QStringLiteral("\n  ")).toStdString();
}

// The same on a desktop with no icon theme: a run of its own, since a
// process keeps what its theme once drew.
TEST(ControlPicturesBare, EveryControlShowsItsPictureWithNoIconTheme) {
  // Inside the bare run itself there is nothing more to start.
  if (qEnvironmentVariableIsSet(kBareDesktop)) return;
  QTemporaryDir noIcons;
  ASSERT_TRUE(noIcons.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kBareDesktop), QStringLiteral("1"));
  environment.insert(QStringLiteral("XDG_DATA_DIRS"), noIcons.path());
  environment.remove(QStringLiteral("GTEST_FILTER"));
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=ControlPictures.EveryControlShowsItsPicture")});
  ASSERT_TRUE(run.waitForStarted());
  const bool ended = run.waitForFinished(600000);
  if (!ended) run.kill();
  const QString output = QString::fromLocal8Bit(run.readAll());
  EXPECT_TRUE(ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
              output.contains(QLatin1String("[  PASSED  ] 1 test")))
      << output.toStdString();
}

}  // namespace
}  // namespace tabrix
