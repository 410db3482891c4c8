/*
 * Builds the main window's toolbars from their stored records, keeps the tab strip in step with
 * the tab dock, and writes placements and tabs back. CreateToolbars builds the toolbars, loads
 * their positions and then restores the tabs; customizing and restoring defaults first take the
 * toolbars apart with RemoveUserToolbars. The list tabBars_ mirrors the strip entry by entry, with
 * a null first entry for the placeholder tab. Docking signals reach InsertRemoveToolBar, and a
 * nonzero Tag on a toolbar tells it that the move is the program's own. Controls owned by the
 * window are lent to toolbars and taken back before those are deleted.
 */
#include "shell/uToolbars.h"

#include "common/ServiceSlot.h"
#include "common/CommandStateServices.h"
#include "common/MCombo.h"
#include "common/ToolbarCommandNumbers.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "common/uUIChores.h"
#include "common/uPathUtils.h"
#include "platform/IniFile.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "shell/uColourToolbar.h"
#include "shell/uCommandIcons.h"
#include "shell/uPictures.h"
#include "shell/uCommandRouting.h"
#include "shell/uGuarded.h"
#include "shell/uMainCommands.h"
#include "shell/uShellServices.h"
#include "shell/uToolbarRecords.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>
#include <tuple>

namespace tabrix {

namespace {

const QString kToolbarsBase = QString(rkProduct) + QStringLiteral("\\") + QString(rkConfigToolbars);
// Each toolbar's tab index lies below this key of its own, off the product key.
const QString kTabIndexBase = QStringLiteral("\\Config\\Toolbars\\");
const QString kTabBar = QStringLiteral("Tab Bar");
// The tab pane's width, as the splitter's first size, when none is stored and after the defaults
// are restored.
constexpr int kDefaultTabPanePosition = 265;

// The designed toolbars' placement written by the full reset.
struct TDesignedPlacement {
  // Serves as the section name in the store and must match the object name the constructor gives
  // the toolbar.
  const char* Name;
  const char* FloatLeft;
  const char* FloatTop;
  const char* Visible;
};
constexpr TDesignedPlacement kDesignedPlacements[] = {
    {"ToolbarPartners", "655", "465", "0"},
    {"ToolbarColors", "660", "454", "1"},
};

// The boxes hidden again when their toolbar is taken apart.
bool IsFormBox(const QWidget* control) {
  static const QStringList boxes{QStringLiteral("cmbStyles"), QStringLiteral("cmbBookMark"),
                                 QStringLiteral("editLineNo"), QStringLiteral("spinLineNo")};
  return boxes.contains(control->objectName());
}

// The window's own controls that toolbars take up and give back.
const char* const kFormControl = "tabrixFormControl";
// The mark is set when a control is put on a toolbar. RemoveUserToolbars deletes controls without
// it, so a window's control added unmarked would be destroyed with the toolbar while the window
// still points to it.
bool IsFormControl(const QWidget* control) { return control->property(kFormControl).toBool(); }

QString TabIndexKey(const TToolbar97* bar) { return kTabIndexBase + bar->objectName(); }

// A tab's index as this copy last read or saved it; -1 for a tab made since.
const char* const kTabSlot = "tabrixTabSlot";
int KnownTabSlot(const TToolbar97* bar) {
  // An unset property is told apart from index 0, which toInt would give for it and which is a
  // real tab index.
  const QVariant slot = bar->property(kTabSlot);
  return slot.isValid() ? slot.toInt() : -1;
}

// A paint box of the navigation bar: it draws its bitmap.
QWidget* PaintBox(const char* name, const char* bitmap, QWidget* parent) {
  auto* box = new QLabel(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setFixedSize(18, 22);
  // The text drawn when the picture is missing is the bitmap's name without its first three
  // letters: "icoTag" gives "Tag", of which GlyphIcon draws "Ta".
  box->setPixmap(GlyphIcon(QString::fromLatin1(bitmap), QString::fromLatin1(bitmap).mid(3)).pixmap(16, 16));
  box->hide();
  return box;
}

}  // namespace

// ---------------------------------------------------------------------------
// Faces

QIcon GlyphIcon(const QString& glyph, const QString& text) {
  if (const QIcon icon = ProgramIcon(glyph); !icon.isNull()) return icon;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font = painter.font();
  font.setPixelSize(9);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 128));
  painter.drawRect(0, 0, 15, 15);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text.left(2));
  return QIcon(pixmap);
}

void SetGlyphIcon(QAbstractButton* button, const QString& glyph, const QString& text) {
  if (!button || SetCommandIcon(button, glyph)) return;
  button->setIcon(GlyphIcon(glyph, text));
  // Asked for and not found: an empty name marks the stand-in picture.
  button->setProperty("iconName", QString());
}

TNamedButtonFace TagButtonFace(const QString& tag) {
  // Up to three characters fit whole: "BR" gives "<BR>" at width 35, while "TABLE" is cut to
  // "<TAB..>" at width 45.
  if (tag.size() < 4) return {QLatin1Char('<') + tag + QLatin1Char('>'), 35};
  return {QLatin1Char('<') + tag.left(3) + QStringLiteral("..>"), 45};
}

TNamedButtonFace MacroButtonFace(const QString& recordCaption) {
  // The first and last characters are dropped without looking at them, since a macro's record
  // holds its name in braces: "{Footer}" gives the name "Footer" and the face "{Foo..}" at width
  // 45.
  const QString name = recordCaption.mid(1, recordCaption.size() - 2);
  if (name.size() < 4) return {QLatin1Char('{') + name + QLatin1Char('}'), 35};
  return {QLatin1Char('{') + name.left(3) + QStringLiteral("..}"), 45};
}

// ---------------------------------------------------------------------------
// Construction

TMainToolbars::TMainToolbars(QWidget& main, const TMainFrame& frame, TMainCommands& commands)
    : QObject(&main), main_(main), frame_(frame), commands_(commands) {
  // Made before any user toolbar, so the designed three stand at the front of toolbars_ with
  // ToolbarConstant first. RemoveUserToolbars walks the list backwards and stops at
  // ToolbarConstant, so a toolbar placed before it would be missed.
  ToolbarConstant = MakeDesignedToolbar("ToolbarConstant", QStringLiteral("ToolbarConstant"));
  ToolbarConstant->hide();
  ToolbarColors = MakeDesignedToolbar("ToolbarColors", QStringLiteral("Custom Colors"));
  ToolbarColors->hide();
  ToolbarPartners = MakeDesignedToolbar("ToolbarPartners", QStringLiteral("Partner Applications"));
  for (const auto& [name, caption, command] : {std::tuple{"buttInteractor", "Interactor", int(tcInteractor)},
                                               std::tuple{"buttLinkBot", "Linkbot", int(tcLinkBot)},
                                               std::tuple{"buttPSP", "PaintShop", int(tcPSP)}}) {
    auto* button = new TToolbarButton97(ToolbarPartners);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    button->setFixedSize(80, 22);
    // Marks the button as the window's own, so that taking toolbars apart does not delete it.
    button->setProperty(kFormControl, true);
    connect(button, &QToolButton::clicked, this,
            [this, command = command, button] { commands_.Router().ToolbarCommandClick(command, button); });
    ToolbarPartners->AddControl(button);
  }
  // Docked and hidden before the handlers below are connected, so this first placement runs none
  // of them.
  ToolbarPartners->DockTo(frame_.d97Top, 0, 0);
  ToolbarPartners->hide();
  // Shown by any means, the partner toolbar hides itself again at once.
  connect(ToolbarPartners, &TToolbar97::VisibleChanged, this, [this] {
    // The test ends the recursion: the change of visibility that hide itself reports finds the
    // toolbar no longer shown.
    if (ToolbarPartners->Shown()) ToolbarPartners->hide();
  });
  connect(ToolbarPartners, &TToolbar97::DockChanged, this, [this] { ToolbarPartners->hide(); });
  MakeNavigationControls();
  buttPartner = new TToolbarButton97(&main_);
  buttPartner->setObjectName(QStringLiteral("buttPartner"));
  buttPartner->hide();
  connect(buttPartner, &QToolButton::clicked, this, [this] { commands_.Router().MenuItemClick(buttPartner->objectName()); });
  // Works on ToolbarColors, which must therefore exist by now.
  colours_ = std::make_unique<TColourToolbar>(main, *ToolbarColors);
  // From here on a toolbar docked in the tab dock gets a tab and one that leaves loses it, so
  // toolbars must not be built before this connection.
  connect(frame_.tabToolbar->dockToolbar, &TDock97::InsertRemoveBar, this, &TMainToolbars::InsertRemoveToolBar);
  connect(frame_.tabToolbar->Tabs, &QTabBar::currentChanged, this, [this] { tabToolbarChange(); });
  connect(frame_.d97Top, &TDock97::Resized, this, &TMainToolbars::d97TopResize);
  // Gives the border back to a toolbar that comes from the tab dock, where it was taken off.
  // RemoveUserToolbars moves toolbars here with Tag set, which makes InsertRemoveToolBar skip that
  // step.
  connect(frame_.d97Top, &TDock97::InsertRemoveBar, this, [](TToolbar97* bar, bool) { bar->SetNoDockBorder(false); });
  // Sets the first height by hand, without waiting for the dock to report a new size.
  d97TopResize();
}

TMainToolbars::~TMainToolbars() = default;

TToolbar97* TMainToolbars::MakeDesignedToolbar(const char* name, const QString& caption) {
  auto* bar = new TToolbar97(&main_);
  bar->setObjectName(QString::fromLatin1(name));
  bar->SetCaption(caption);
  bar->DefaultDock = frame_.tabToolbar->dockToolbar;
  // The window owns the toolbar as its parent; this list holds guarded pointers that turn null
  // when a toolbar is deleted elsewhere.
  toolbars_.append(bar);
  return bar;
}

void TMainToolbars::MakeNavigationControls() {
  const QString bookmarkHint = QStringLiteral("Go to a Bookmark in the current Document");
  const QString lineHint = QStringLiteral("Go to a Line Number in the current Document");
  // These controls exist once, belong to the window and stay hidden until a toolbar record names
  // their key. PlaceKey then takes them up through ControlsOfKey, and RemoveUserToolbars gives
  // them back to the window.
  cmbBookMark = new TMouseComboBox(&main_);
  cmbBookMark->setObjectName(QStringLiteral("cmbBookMark"));
  cmbBookMark->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                         QStringLiteral("5")});
  cmbBookMark->setMaxVisibleItems(10);
  cmbBookMark->setToolTip(bookmarkHint);
  cmbBookMark->setStatusTip(bookmarkHint);
  cmbBookMark->hide();
  editLineNo = new QLineEdit(&main_);
  editLineNo->setObjectName(QStringLiteral("editLineNo"));
  editLineNo->setValidator(new QIntValidator(0, 999999, editLineNo));
  editLineNo->setFixedWidth(48);
  editLineNo->setToolTip(lineHint);
  editLineNo->setStatusTip(lineHint);
  editLineNo->hide();
  spinLineNo = new QSpinBox(&main_);
  spinLineNo->setObjectName(QStringLiteral("spinLineNo"));
  spinLineNo->setFixedWidth(18);
  spinLineNo->setToolTip(lineHint);
  spinLineNo->setStatusTip(lineHint);
  spinLineNo->hide();
  paintBookmarks = PaintBox("paintBookmarks", "icoBookmark", &main_);
  paintLineNumber = PaintBox("paintLineNumber", "icoLineNo", &main_);
  paintTag = PaintBox("paintTag", "icoTag", &main_);
  paintError = PaintBox("paintError", "icoError", &main_);
  const auto button = [&](const char* name, const char* hint, const char* text) {
    auto* made = new TToolbarButton97(&main_);
    made->setObjectName(QString::fromLatin1(name));
    made->SetHint(QString::fromLatin1(hint));
    SetGlyphIcon(made, QString::fromLatin1(name), QString::fromLatin1(text));
    made->hide();
    return made;
  };
  btnPreviousTag = button("btnPreviousTag", "Go to the Previous Tag", "<");
  btnNextTag = button("btnNextTag", "Go to the Next Tag", ">");
  btnPreviousError = button("btnPreviousError", "Go to the Previous Error", "<");
  btnNextError = button("btnNextError", "Go to the Next Error", ">");
}

QList<TToolbar97*> TMainToolbars::Toolbars() const {
  // Returns a fresh list without the toolbars already deleted, so a caller may change toolbars_
  // while it walks the result.
  QList<TToolbar97*> bars;
  for (const QPointer<TToolbar97>& bar : toolbars_)
    if (bar) bars.append(bar);
  return bars;
}

QList<TDock97*> TMainToolbars::Docks() const {
  return {frame_.d97Top, frame_.tabToolbar->dockToolbar, frame_.d97Left, frame_.d97Right, frame_.d97Bottom};
}

// ---------------------------------------------------------------------------
// The built-in commands

void TMainToolbars::ToolbarButtonCatalogue() {
  // Has to run before the toolbars are built: CreateCommandButton makes no button for a command
  // that has no entry here. The handlers keep a reference to the router, which must outlive them.
  TCommandRouter& router = commands_.Router();
  for (int index = 0; index < kToolbarCommandCount; ++index) {
    const TCommandRoute* route = router.ToolbarRoute(index);
    // A number without a route stays empty, and buttons and enabling for it come to nothing.
    if (!route) continue;
    AddToolbarCommand(index, route->Hint, route->Glyph,
                      [&router, index](QWidget* sender) { router.ToolbarCommandClick(index, sender); });
  }
  // No record places the partner programs: their buttons are the partner toolbar's own.
  for (const auto& [index, name] : {std::pair{int(tcInteractor), "buttInteractor"},
                                    std::pair{int(tcLinkBot), "buttLinkBot"}, std::pair{int(tcPSP), "buttPSP"}})
    if (TButtonDetails* details = ToolbarCommand(index))
      details->Button = ToolbarPartners->findChild<TToolbarButton97*>(QString::fromLatin1(name));
}

void TMainToolbars::AddToolbarCommand(int index, const QString& hint, const QString& glyph,
                                      std::function<void(QWidget*)> handler) {
  if (index < 0 || index >= kToolbarCommandCount) return;
  auto details = std::make_unique<TButtonDetails>();
  details->OnClick = std::move(handler);
  details->Hint = hint;
  details->Glyph = glyph;
  // Replaces an entry made earlier together with its Button, so a button made before is no longer
  // reached by EnableToolbarCommand.
  details_[size_t(index)] = std::move(details);
}

TButtonDetails* TMainToolbars::ToolbarCommand(int index) const {
  if (index < 0 || index >= kToolbarCommandCount) return nullptr;
  return details_[size_t(index)].get();
}

TToolbarButton97* TMainToolbars::CreateCommandButton(int index, TToolbar97* toolbar) {
  TButtonDetails* details = ToolbarCommand(index);
  if (!details || !toolbar) return nullptr;
  auto* button = new TToolbarButton97(toolbar);
  const TCommandRoute* route = commands_.Router().ToolbarRoute(index);
  button->setObjectName(QStringLiteral("butt") + (route ? route->Key : QString::number(index)));
  // The route's key is kept on the button besides its object name, which is "butt" followed by
  // that key, or by the number when there is no route.
  if (route) button->setProperty("ToolbarKey", route->Key);
  button->SetHint(details->Hint);
  SetGlyphIcon(button, details->Glyph, route ? route->Key : QString());
  // The entry is looked up again at the click instead of being held, because FreeToolbarCommands
  // may have dropped it while the button lives on.
  connect(button, &QToolButton::clicked, this, [this, index, button] {
    if (TButtonDetails* entry = ToolbarCommand(index); entry && entry->OnClick) entry->OnClick(button);
  });
  toolbar->AddControl(button);
  // An entry remembers one button, the last made for its command, and EnableToolbarCommand acts on
  // that one.
  details->Button = button;
  return button;
}

void TMainToolbars::EnableToolbarCommand(int index, bool enabled) {
  TButtonDetails* details = ToolbarCommand(index);
  if (details && details->Button) details->Button->setEnabled(enabled);
}

void TMainToolbars::FreeToolbarCommands() {
  // The slots stay and become null, so later clicks and calls to EnableToolbarCommand find no
  // entry and do nothing.
  for (auto& details : details_) details.reset();
}

void TMainToolbars::LoadSpecialGlyphs() {
  // No text is given, so a missing picture leaves an empty frame.
  SetGlyphIcon(commands_.buttUndoList, QStringLiteral("bmpDown"), QString());
  SetGlyphIcon(commands_.buttRedoList, QStringLiteral("bmpDown"), QString());
  for (const char* name : {"Interactor", "LinkBot", "PSP"}) {
    const QString key = QString::fromLatin1(name);
    if (auto* button = ToolbarPartners->findChild<TToolbarButton97*>(QStringLiteral("butt") + key))
      SetGlyphIcon(button, QStringLiteral("bmp") + key, key);
  }
}

// The partner button goes on the first toolbar captioned "Insert" when the
// downloader's folder describes a partner; what that folder holds came from
// the network, so its name shows as plain text and a picture that does not
// load gives no glyph.
void TMainToolbars::SetupPartnerButton() {
  // Cleared first, so that each early return below leaves the partner switched off.
  commands_.PartnerAvailable = false;
  const QString folder = TabrixOptions().AutoDownloaderDir();
  const QString bitmap = JoinPath(folder, QStringLiteral("pButton.bmp"));
  const QString ini = JoinPath(folder, QStringLiteral("Partner.ini"));
  if (folder.isEmpty() || !QFileInfo(bitmap).isFile() || !QFileInfo(ini).isFile()) return;
  const QString name = TIniFile(ini).ReadString(QStringLiteral("Partner"), QStringLiteral("Name"), QString());
  if (name.isEmpty()) return;
  // Set before a toolbar is looked for: without one captioned "Insert" the partner still counts as
  // available, though its button is placed nowhere.
  commands_.PartnerAvailable = true;
  try {
    TToolbar97* insert = nullptr;
    for (TToolbar97* bar : Toolbars())
      if (bar->Caption() == QLatin1String("Insert")) {
        insert = bar;
        break;
      }
    if (!insert) return;
    // With this mark RemoveUserToolbars hands the button back to the window instead of deleting
    // it. That also takes it off the toolbar, which is why this method has to run again after each
    // rebuild.
    buttPartner->setProperty(kFormControl, true);
    insert->AddControl(buttPartner);
    buttPartner->setEnabled(true);
    buttPartner->SetHint(QStringLiteral("Insert a Link to ") + name + QStringLiteral("|Inserts a Link to ") + name +
                         QStringLiteral(" in your document."));
    const QImage glyph(bitmap);
    buttPartner->setIcon(glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph)));
    // A toolbar neither docked nor floating would not show the button, so it is put in the top
    // dock, at a position the dock chooses.
    if (!insert->DockedTo() && !insert->Floating()) insert->DockTo(frame_.d97Top, 0, -1);
  } catch (const std::exception&) {
    commands_.PartnerAvailable = false;
  }
}

QList<QWidget*> TMainToolbars::ControlsOfKey(const QString& key, bool& known) const {
  // Tells a key that names window controls from one that names nothing, which the list alone does
  // not say to the caller. The controls are listed in the order they are added to the toolbar.
  known = true;
  if (key == QLatin1String("UndoDown")) return {commands_.buttUndoList};
  if (key == QLatin1String("RedoDown")) return {commands_.buttRedoList};
  if (key == QLatin1String("Combo")) return {commands_.cmbStyles};
  if (key == QLatin1String("Bookmark")) return {paintBookmarks, cmbBookMark};
  if (key == QLatin1String("LineNo")) return {paintLineNumber, editLineNo, spinLineNo};
  if (key == QLatin1String("Tag")) return {btnPreviousTag, paintTag, btnNextTag};
  if (key == QLatin1String("Error")) return {btnPreviousError, paintError, btnNextError};
  known = false;
  return {};
}

bool TMainToolbars::PlaceKey(const QString& key, TToolbar97* toolbar) {
  // Command keys are tried before the window's controls. A key that is neither adds nothing and
  // returns false, which BuildUserToolbars ignores, so a record with an unknown key still gives a
  // toolbar with its other buttons.
  const int command = commands_.Router().CommandOfKey(key);
  if (command >= 0) return CreateCommandButton(command, toolbar) != nullptr;
  bool known = false;
  for (QWidget* control : ControlsOfKey(key, known)) {
    // Marked before it is handed over, so a control on a toolbar already counts as the window's
    // when the toolbar is taken apart.
    control->setProperty(kFormControl, true);
    toolbar->AddControl(control);
  }
  return known;
}

// ---------------------------------------------------------------------------
// User toolbars

void TMainToolbars::AddTagButton(TToolbar97* toolbar, const QString& tag) {
  const TNamedButtonFace face = TagButtonFace(tag);
  auto* button = new TToolbarButton97(toolbar);
  button->setText(face.Caption);
  button->setFixedWidth(face.Width);
  button->setStyleSheet(QStringLiteral("color: navy"));
  // The hint carries the whole tag, since the face may show just its first three letters.
  button->SetHint(tag);
  connect(button, &QToolButton::clicked, this, [tag] { MainWindowParts().UserTagButtonClick(tag); });
  toolbar->AddControl(button);
}

void TMainToolbars::AddMacroButton(TToolbar97* toolbar, const QString& recordCaption) {
  const TNamedButtonFace face = MacroButtonFace(recordCaption);
  // The name without its braces goes to the hint and to the click; the face may be cut short.
  const QString name = recordCaption.mid(1, recordCaption.size() - 2);
  auto* button = new TToolbarButton97(toolbar);
  button->setText(face.Caption);
  button->setFixedWidth(face.Width);
  button->setStyleSheet(QStringLiteral("color: red"));
  button->SetHint(name);
  connect(button, &QToolButton::clicked, this, [name] { MainWindowParts().UserMacroButtonClick(name); });
  toolbar->AddControl(button);
}

void TMainToolbars::BuildUserToolbars(const QString& caption) {
  TTabrixOptions& options = TabrixOptions();
  const int total = options.TotalToolbars();
  for (int n = 1; n <= total; ++n) {
    const int buttons = options.GetToolbarButtonCount(n);
    // A record without buttons makes no toolbar, but its number is not reused: with record 2 empty
    // the next toolbar is still "Toolbar3", the name its placement is stored under.
    if (buttons <= 0) continue;
    const TToolbarPlacement placement = StoredToolbarPlacement(options, n);
    const QString& title = placement.Caption;
    // A caption given limits the build to the toolbars that bear it, as when one toolbar is
    // rebuilt after losing a button.
    if (!caption.isEmpty() && title != caption) continue;
    auto* bar = new TToolbar97(&main_);
    bar->setObjectName(QStringLiteral("Toolbar%1").arg(n));
    bar->DefaultDock = frame_.tabToolbar->dockToolbar;
    bar->SetCaption(title);
    bar->PopupMenu = popToolbar_;
    toolbars_.append(bar);
    for (int m = 0; m < buttons; ++m) {
      Guarded([&] {
        const QString type = options.GetToolbarButtonType(n, m);
        const QString text = options.GetToolbarButtonCaption(n, m);
        // The stored type decides how the text is read: a key, a tag, a macro's name in braces, or
        // nothing for a separator. Another type adds no control.
        if (type == QLatin1String("Defined")) {
          PlaceKey(text, bar);
        } else if (type == QLatin1String("TAGS")) {
          AddTagButton(bar, text);
        } else if (type == QLatin1String("Macro")) {
          AddMacroButton(bar, text);
        } else if (type == QLatin1String("SEP")) {
          auto* separator = new TToolbarSep97(bar);
          separator->setObjectName(QStringLiteral("Sep%1").arg(m));
          bar->AddControl(separator);
        }
      });
    }
    // Docked last, so that a tab made for it takes its caption and buttons.
    const QString& dockedTo = placement.DockedTo;
    TDock97* dock = nullptr;
    for (TDock97* candidate : Docks())
      if (candidate->objectName() == dockedTo) {
        dock = candidate;
        break;
      }
    const int row = PlacementNumber(placement.DockRow);
    // Without a usable row the toolbar keeps the one it has, and that is what is passed to DockTo
    // below.
    if (row >= 0) bar->DockRow = row;
    // A position applies only as a number 0 or more; else the dock decides.
    const int pos = PlacementNumber(placement.DockPos);
    // A stored name that no dock bears leaves the toolbar floating, 100 pixels in and down from
    // the window's corner.
    if (dock) bar->DockTo(dock, bar->DockRow, pos);
    else bar->FloatAt(main_.mapToGlobal(QPoint(100, 100)));
  }
}

void TMainToolbars::RemoveUserToolbars(const QString& caption) {
  // Deleting a toolbar leaves a dead pointer in the list being walked, so the walk starts again
  // with a fresh one. With Toolbar1 and Toolbar2 after the designed three, the first pass deletes
  // Toolbar2, the second Toolbar1, and the third reaches ToolbarConstant and returns.
  for (;;) {
    bool restarted = false;
    const QList<TToolbar97*> bars = Toolbars();
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
      TToolbar97* bar = *it;
      if (!caption.isEmpty() && bar->Caption() != caption) continue;
      if (tabBars_.contains(bar)) {
        RemoveTabOf(bar);
        // The tab is already gone, so Tag keeps InsertRemoveToolBar from acting on the move out of
        // the tab dock a second time.
        bar->Tag = 1;
        bar->DockTo(frame_.d97Top, bar->DockRow, -1);
        bar->Tag = 0;
      }
      // These two lose their tab but keep their controls and are not deleted, as the window and
      // the colour code still use them.
      if (bar == ToolbarColors || bar == ToolbarPartners) continue;
      bar->hide();
      const QList<QWidget*> controls = bar->Controls();
      for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        if (qobject_cast<TToolbarSep97*>(*control)) {
          delete *control;
          continue;
        }
        // The window's own controls outlive the toolbar; its buttons do not.
        if (!IsFormControl(*control)) {
          delete *control;
          continue;
        }
        (*control)->hide();
        (*control)->setParent(&main_);
        if (IsFormBox(*control)) (*control)->hide();
      }
      // Emptied and hidden but kept. It is first in the list, so by now the toolbars after it have
      // been dealt with.
      if (bar == ToolbarConstant) return;
      toolbars_.removeAll(bar);
      delete bar;
      restarted = true;
      break;
    }
    if (!restarted) return;
  }
}

void TMainToolbars::ResetDefaultToolbars(bool full) {
  TTabrixOptions& options = TabrixOptions();
  int n = 0;
  for (const TDefaultToolbar& record : DefaultToolbars()) {
    // Records count from 1 and buttons from 0: in "Cut Copy Paste - Find" the separator is button
    // 3 and Find is button 4.
    ++n;
    const QStringList buttons = QString::fromLatin1(record.Buttons).split(QLatin1Char(' '));
    for (int m = 0; m < buttons.size(); ++m) {
      if (buttons.at(m) == QLatin1String("-")) {
        options.SetToolbarButtonType(n, m, QStringLiteral("SEP"));
        continue;
      }
      options.SetToolbarButtonCaption(n, m, buttons.at(m));
      options.SetToolbarButtonType(n, m, QStringLiteral("Defined"));
    }
    options.SetToolbarButtonCount(n, qint32(buttons.size()));
    // Without full, the button lists are renewed while captions, places and visibility stay as
    // stored.
    if (!full) continue;
    options.SetToolbarCaption(n, QString::fromLatin1(record.Caption));
    options.SetToolbarDockedTo(n, QString::fromLatin1(record.DockedTo));
    options.SetToolbarDockPos(n, QStringLiteral("0"));
    options.SetToolbarDockRow(n, QString::fromLatin1(record.DockRow));
    options.SetToolbarFloatBottom(n, QString::fromLatin1(record.FloatBottom));
    options.SetToolbarFloatLeft(n, QString::fromLatin1(record.FloatLeft));
    options.SetToolbarFloatRight(n, QString::fromLatin1(record.FloatRight));
    options.SetToolbarFloatRightX(n, QStringLiteral("0"));
    options.SetToolbarFloatTop(n, QString::fromLatin1(record.FloatTop));
    options.SetToolbarVisible(n, QStringLiteral("1"));
  }
  // Toolbars are built up to this total, so records beyond the default six are no longer read.
  options.SetTotalToolbars(n);
  if (full) {
    // Written afresh: a placement the toolbars saved earlier would put the
    // colour toolbar's tab before the defaults' tabs.
    TRegIniFile ini(kToolbarsBase);
    for (const TDesignedPlacement& placement : kDesignedPlacements) {
      const QString section = QString::fromLatin1(placement.Name);
      ini.EraseSection(section);
      ini.WriteString(section, QStringLiteral("DockedTo"), QStringLiteral("dockToolbar"));
      ini.WriteString(section, QStringLiteral("DockPos"), QStringLiteral("0"));
      ini.WriteString(section, QStringLiteral("DockRow"), QStringLiteral("0"));
      ini.WriteString(section, QStringLiteral("FloatLeft"), QString::fromLatin1(placement.FloatLeft));
      ini.WriteString(section, QStringLiteral("FloatRightX"), QStringLiteral("0"));
      ini.WriteString(section, QStringLiteral("FloatTop"), QString::fromLatin1(placement.FloatTop));
      ini.WriteString(section, QStringLiteral("Visible"), QString::fromLatin1(placement.Visible));
    }
  }
  ResetTabs();
  TRegistry reg;
  // With a count of 0 RestoreTabs returns early and the strip stays as docking the toolbars fills
  // it; stored indexes from before the reset play no part.
  if (reg.OpenKey(kToolbarsBase, true)) reg.WriteInteger(QStringLiteral("TabToolbarCount"), 0);
  reg.CloseKey();
  // Cleared along with the stored count, because SavedTabIndexes does not let the count fall below
  // the one remembered here.
  knownTabCount_ = 0;
  // Hidden and toggled back: the tabbed toolbar ends up shown.
  if (!frame_.tabToolbar->isHidden()) ToggleTabToolbar();
  ToggleTabToolbar();
}

void TMainToolbars::RestoreDefaultToolbars(bool ask) {
  // Any answer but Yes leaves toolbars and records untouched; without ask the restore goes ahead
  // at once.
  if (ask && MessageDlg(QStringLiteral("Are you sure you want to restore all Toolbars back to their default settings? "
                                       "WARNING : You will lose any user defined Toolbars that you have created."),
                        mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  // The splitter is hidden and painting is off while toolbars come and go. The steps at the end
  // undo both, together with the wait cursor.
  frame_.splitToolbar->hide();
  main_.setUpdatesEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Guarded([&] {
    RemoveUserToolbars();
    ToolbarColors->show();
    ToolbarPartners->hide();
    TTabrixOptions& options = TabrixOptions();
    // Read before it is set to 0 below, since it says how many records are to be deleted.
    const int total = options.TotalToolbars();
    TRegistry reg;
    for (int n = 1; n <= total; ++n) reg.DeleteKey(kToolbarsBase + QStringLiteral("\\Toolbar%1").arg(n));
    options.SetTotalToolbars(0);
  });
  Guarded([&] {
    // The records must be written before CreateToolbars, which builds from the store and not from
    // the default table.
    ResetDefaultToolbars(true);
    CreateToolbars();
    ToolbarColors->DockTo(frame_.tabToolbar->dockToolbar, 0, -1);
    // Called through the installed parts rather than directly, so that the other parts are told
    // too; the call comes back to this object's own SetupPartnerButton.
    MainWindowParts().SetupPartnerButton();
    SetSplitPosition(kDefaultTabPanePosition);
  });
  Guarded([] { CommandStateServices().UpdateCommandStates(); });
  frame_.splitToolbar->show();
  main_.setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TMainToolbars::CreateToolbars() {
  TRegistry reg;
  // With nothing stored no user toolbar is built: the pane gets a narrow 20 and the strip shows
  // its placeholder.
  if (!reg.KeyExists(QLatin1Char('\\') + kToolbarsBase)) {
    SetSplitPosition(20);
    ResetTabs();
    return;
  }
  // Every toolbar is built, placed, shown or hidden and made a tab or not
  // before any dock arranges: the layout comes back as saved, with no
  // toolbar pushed by one that is hidden or that happened to dock first.
  const TDockArrangeHold hold(Docks());
  // The order matters: positions can be loaded only for toolbars that exist, and RestoreTabs asks
  // where each one is docked. The toolbars also take popToolbar_ as it is now, so
  // CreateToolbarPopup has to come first.
  BuildUserToolbars();
  ToolbarColors->PopupMenu = popToolbar_;
  ToolbarPartners->PopupMenu = popToolbar_;
  LoadToolbarPositions(Toolbars(), Docks(), kToolbarsBase);
  RestoreTabs();
}

void TMainToolbars::HideStoredHiddenToolbars() {
  TRegIniFile ini(kToolbarsBase);
  for (TToolbar97* bar : Toolbars()) {
    // A toolbar without a stored section is left as it is, since nothing was chosen for it.
    if (!ini.SectionExists(bar->objectName())) continue;
    // The menu's own path is used, so a hidden toolbar loses its tab as well.
    if (ini.ReadString(bar->objectName(), QStringLiteral("Visible"), QString()) == QLatin1String("0"))
      popToolbarItemClick(bar->Caption(), false);
  }
}

void TMainToolbars::CustomClick() {
  // Saved before the dialog because the rebuild below reads the places back from the store; moves
  // made since the last save would otherwise be lost.
  Guarded([&] { SavePlacements(); });
  // A dialog that returns false leaves the toolbars standing, with the placements already saved.
  if (!CustomiseToolbarsDialog()(&main_)) return;
  frame_.splitToolbar->hide();
  main_.setUpdatesEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Guarded([&] { RemoveUserToolbars(); });
  Guarded([&] {
    CreateToolbars();
    MainWindowParts().SetupPartnerButton();
    main_.activateWindow();
  });
  frame_.splitToolbar->show();
  main_.setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TMainToolbars::RemoveButtonFromToolbars(const QString& name, bool macro) {
  // Macros are recorded in braces, so "Footer" is looked for as "{Footer}"; a tag is looked for as
  // it stands.
  const QString target = macro ? QLatin1Char('{') + name + QLatin1Char('}') : name;
  TTabrixOptions& options = TabrixOptions();
  const int total = options.TotalToolbars();
  for (int n = 1; n <= total; ++n) {
    const int count = options.GetToolbarButtonCount(n);
    for (int m = 0; m < count; ++m) {
      if (options.GetToolbarButtonCaption(n, m) != target) continue;
      // The later buttons move down one place: removing button 1 of 4 copies 2 to 1 and 3 to 2,
      // and the count becomes 3. What is left in record 3 lies past the count and is not read.
      for (int next = m + 1; next < count; ++next) {
        options.SetToolbarButtonCaption(n, next - 1, options.GetToolbarButtonCaption(n, next));
        options.SetToolbarButtonType(n, next - 1, options.GetToolbarButtonType(n, next));
      }
      options.SetToolbarButtonCount(n, count - 1);
      // The toolbar is found again by its caption, so toolbars sharing that caption are rebuilt
      // together.
      const QString caption = options.GetToolbarCaption(n);
      Guarded([&] {
        RemoveUserToolbars(caption);
        BuildUserToolbars(caption);
      });
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// The tabbed toolbar

QList<TToolbar97*> TMainToolbars::TabToolbars() const {
  QList<TToolbar97*> bars;
  // The placeholder's null is passed on, so that places in the list equal tab numbers; callers
  // must test the entries.
  for (const QPointer<TToolbar97>& bar : tabBars_) bars.append(bar.data());
  return bars;
}

void TMainToolbars::ResetTabs() {
  QTabBar* tabs = frame_.tabToolbar->Tabs;
  // Signals are held back while the strip and tabBars_ disagree, since tabToolbarChange would
  // otherwise run on a half-made state.
  const QSignalBlocker quiet(tabs);
  while (tabs->count() > 0) tabs->removeTab(0);
  tabBars_.clear();
  tabs->addTab(kTabBar);
  // The null entry stands for the placeholder tab, so the list is as long as the strip from here
  // on.
  tabBars_.append(nullptr);
  frame_.tabToolbar->lblTabs->show();
}

void TMainToolbars::InsertRemoveToolBar(TToolbar97* bar, bool inserting) {
  // The partner toolbar is no tab, and a nonzero Tag marks a move made by RemoveUserToolbars or
  // ShowActiveToolbarTab, which keep the tabs right themselves.
  if (bar == ToolbarPartners || bar->Tag != 0) return;
  QTabBar* tabs = frame_.tabToolbar->Tabs;
  if (inserting) {
    bar->SetNoDockBorder(true);
    // A fresh tab has no stored index yet; saving gives it the one after the tab before it.
    bar->setProperty(kTabSlot, -1);
    // A front entry that is not null means the strip holds real tabs and this one is added at the
    // end. Otherwise the placeholder itself becomes the toolbar's tab.
    if (!tabBars_.isEmpty() && tabBars_.front()) {
      const QSignalBlocker quiet(tabs);
      tabs->addTab(bar->Caption());
      tabBars_.append(bar);
      tabs->setCurrentIndex(tabs->count() - 1);
      // Called by hand because the blocked signals do not report the new choice.
      ShowActiveToolbarTab();
    } else {
      if (tabBars_.isEmpty()) ResetTabs();
      const QSignalBlocker quiet(tabs);
      tabs->setCurrentIndex(0);
      tabs->setTabText(0, bar->Caption());
      tabBars_[0] = bar;
      bar->DockPos = 0;
      bar->show();
    }
    // While it is a tab the toolbar may not go to the bottom dock; leaving the tab dock allows
    // that again below.
    bar->DockableTo = {TDockPosition::dpTop, TDockPosition::dpLeft, TDockPosition::dpRight};
    return;
  }
  bar->SetNoDockBorder(false);
  RemoveTabOf(bar);
  bar->DockableTo = {TDockPosition::dpTop, TDockPosition::dpBottom, TDockPosition::dpLeft, TDockPosition::dpRight};
}

// The tab of a toolbar that leaves: the only tab turns back into the
// placeholder, any other is deleted and tab 0 shown.
void TMainToolbars::RemoveTabOf(TToolbar97* bar) {
  QTabBar* tabs = frame_.tabToolbar->Tabs;
  const qsizetype at = tabBars_.indexOf(bar);
  // A toolbar without a tab is left alone, so it does no harm when its tab was removed before it
  // leaves the dock.
  if (at < 0) return;
  const QSignalBlocker quiet(tabs);
  if (tabBars_.size() == 1) {
    tabs->setCurrentIndex(0);
    tabBars_[0] = nullptr;
    tabs->setTabText(0, kTabBar);
    frame_.tabToolbar->lblTabs->show();
    return;
  }
  // The strip and the list drop the same place together; otherwise later tab numbers would point
  // to the wrong toolbars.
  tabs->removeTab(int(at));
  tabBars_.removeAt(at);
  tabs->setCurrentIndex(0);
  ShowActiveToolbarTab();
}

void TMainToolbars::ShowActiveToolbarTab() {
  // With the placeholder alone there is no toolbar to show.
  if (tabBars_.isEmpty() || !tabBars_.front()) return;
  const int selected = frame_.tabToolbar->Tabs->currentIndex();
  for (int i = 0; i < tabBars_.size(); ++i) {
    TToolbar97* bar = tabBars_.at(i);
    if (!bar) continue;
    // Showing and hiding must not be taken for the toolbar entering or leaving the dock, so
    // InsertRemoveToolBar is kept quiet until Tag is 0 again.
    bar->Tag = 1;
    // Every tab stands at the start of the tab dock, shown or not: the
    // strip's choice of tab changes nothing of a tab's place.
    bar->DockPos = 0;
    if (i == selected)
      bar->show();
    else
      bar->hide();
    bar->Tag = 0;
  }
}

void TMainToolbars::tabToolbarChange() {
  ShowActiveToolbarTab();
  // The label belongs to the empty strip and goes once tab 0 bears a toolbar's caption in place of
  // the placeholder's.
  if (frame_.tabToolbar->Tabs->tabText(0) != kTabBar) frame_.tabToolbar->lblTabs->hide();
}

bool TMainToolbars::IsToolbarShown(const TToolbar97* bar) const {
  // A toolbar hidden because another tab is selected still counts as shown. The cast serves the
  // lookup alone and changes nothing.
  return bar && (bar->Shown() || tabBars_.contains(const_cast<TToolbar97*>(bar)));
}

void TMainToolbars::ToggleTabToolbar() {
  // Tests the pane's own hidden flag, so the answer is right even while the splitter around it is
  // hidden, as during a restore of the defaults.
  const bool show = frame_.tabToolbar->isHidden();
  ShowTabPane(show);
  frame_.tabToolbar->setVisible(show);
  TabrixOptions().SetTabToolbarVisible(show);
  d97TopResize();
}

void TMainToolbars::ShowTabPane(bool show) {
  if (show) {
    frame_.tabToolbar->show();
    SetSplitPosition(SavedTabPanePosition);
    return;
  }
  // The width is taken before hiding, so that the next show can give the pane the same one.
  SavedTabPanePosition = SplitPosition();
  frame_.tabToolbar->hide();
}

int TMainToolbars::SplitPosition() const {
  const QList<int> sizes = frame_.splitToolbar->sizes();
  return sizes.isEmpty() ? 0 : sizes.front();
}

void TMainToolbars::SetSplitPosition(int position) {
  // The splitter may not have its final width yet, so the window's counts when it is larger.
  // Position 265 in a width of 1000 gives 265 and 735; a position past the width leaves 0 for the
  // second pane.
  const int width = std::max(frame_.splitToolbar->width(), main_.width());
  frame_.splitToolbar->setSizes({position, std::max(width - position, 0)});
}

void TMainToolbars::d97TopResize() {
  const int tabHeight = frame_.tabToolbar->sizeHint().height() + 4;
  const int topHeight = frame_.d97Top->height() + 4;
  const bool tabsShown = !frame_.tabToolbar->isHidden();
  // The strip is as high as the taller of the two while the tab pane shows, and as high as the top
  // dock when it does not: heights of 54 and 34 give 54 with the pane and 34 without.
  frame_.splitToolbar->setFixedHeight(tabsShown && topHeight <= tabHeight ? tabHeight : topHeight);
}

void TMainToolbars::RestoreTabs() {
  TRegistry reg;
  int count = 0;
  if (reg.OpenKey(kToolbarsBase, false) && reg.ValueExists(QStringLiteral("TabToolbarCount")))
    count = reg.ReadInteger(QStringLiteral("TabToolbarCount"));
  reg.CloseKey();
  // No count, or 0 after a reset, leaves the tabs that docking the toolbars has just made.
  if (count <= 0) return;
  const QList<TToolbar97*> bars = Toolbars();
  QList<TStoredTab> stored;
  for (TToolbar97* bar : bars) {
    TStoredTab tab;
    // Tested after the positions are loaded, so a toolbar since moved to another dock is not made
    // a tab by an old index.
    tab.InTabDock = bar != ToolbarPartners && bar->DockedTo() == frame_.tabToolbar->dockToolbar;
    if (tab.InTabDock && reg.OpenKey(TabIndexKey(bar), false)) {
      if (reg.ValueExists(QStringLiteral("TabToolbarIndex"))) tab.Index = reg.ReadInteger(QStringLiteral("TabToolbarIndex"));
      reg.CloseKey();
    }
    // One entry per toolbar, tab or not, so a place in stored is the same place in bars below.
    stored << tab;
  }
  QTabBar* tabs = frame_.tabToolbar->Tabs;
  {
    // The strip is emptied and filled anew in stored order, replacing the order in which the
    // toolbars happened to dock.
    const QSignalBlocker quiet(tabs);
    while (tabs->count() > 0) tabs->removeTab(0);
    tabBars_.clear();
    for (const int at : RestoredTabOrder(stored, count)) {
      TToolbar97* bar = bars.at(at);
      bar->SetNoDockBorder(true);
      // Overwrites the -1 set at docking, so that the next save knows which index this tab was
      // read with.
      bar->setProperty(kTabSlot, stored.at(at).Index);
      tabs->addTab(bar->Caption());
      tabBars_.append(bar);
    }
  }
  if (tabBars_.isEmpty()) ResetTabs();
  else frame_.tabToolbar->lblTabs->hide();
  // The stored count is remembered even when fewer tabs were found, so saving does not lower it.
  knownTabCount_ = count;
  {
    const QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(0);
  }
  ShowActiveToolbarTab();
}

void TMainToolbars::ShowToolbarTabs() {
  TRegistry reg;
  int position = kDefaultTabPanePosition;
  if (reg.OpenKey(kToolbarsBase, false) && reg.ValueExists(QStringLiteral("TabToolbarPosition")))
    position = reg.ReadInteger(QStringLiteral("TabToolbarPosition"));
  reg.CloseKey();
  // Set before the pane may be hidden below: hiding remembers the present width, which a later
  // show then brings back.
  SetSplitPosition(position);
  TTabrixOptions& options = TabrixOptions();
  if (!options.TabToolbarVisible() && !frame_.tabToolbar->isHidden()) ToggleTabToolbar();
  QTabBar* tabs = frame_.tabToolbar->Tabs;
  const int index = options.TabToolbarIndex();
  {
    const QSignalBlocker quiet(tabs);
    // An index outside the strip, as when toolbars have gone since, leaves the current tab
    // selected.
    if (index >= 0 && index < tabs->count()) tabs->setCurrentIndex(index);
  }
  ShowActiveToolbarTab();
}

void TMainToolbars::SaveToolbarLayout() {
  // A save during the start would write a strip still being built over the stored one.
  if (!StartupComplete()) return;
  QTabBar* tabs = frame_.tabToolbar->Tabs;
  // Each tab keeps the index it was read with while it can: this copy's
  // tabs coming and going are no change to the others' stored indexes.
  QList<TToolbar97*> tabbed;
  QList<int> known;
  for (TToolbar97* bar : TabToolbars())
    if (bar) {
      // Both lists skip the placeholder together, so saved.Indexes matches tabbed place by place.
      tabbed << bar;
      known << KnownTabSlot(bar);
    }
  const TSavedTabs saved = SavedTabIndexes(known, knownTabCount_, tabs->count());
  // The saved indexes become the known ones, so another save with the same tabs writes the same
  // numbers.
  for (qsizetype i = 0; i < tabbed.size(); ++i) tabbed[i]->setProperty(kTabSlot, saved.Indexes[i]);
  knownTabCount_ = saved.Count;
  TRegistry reg;
  if (reg.OpenKey(kToolbarsBase, true)) {
    reg.WriteInteger(QStringLiteral("TabToolbarCount"), saved.Count);
    // A hidden pane has no width worth keeping, so the stored one stands.
    if (!frame_.tabToolbar->isHidden()) reg.WriteInteger(QStringLiteral("TabToolbarPosition"), SplitPosition());
  }
  reg.CloseKey();
  TabrixOptions().SetTabToolbarIndex(tabs->currentIndex());
  for (TToolbar97* bar : Toolbars()) {
    if (!reg.OpenKey(TabIndexKey(bar), true)) continue;
    // A toolbar that is no tab is written as -1, which clears an index stored while it was one;
    // RestoredTabOrder passes over it.
    reg.WriteInteger(QStringLiteral("TabToolbarIndex"), tabbed.contains(bar) ? KnownTabSlot(bar) : -1);
    reg.CloseKey();
  }
  SavePlacements();
}

// A tab counts as shown, whichever tab the strip shows now.
void TMainToolbars::SavePlacements() {
  // Saved by visibility alone, the toolbars behind unselected tabs would be stored as hidden, and
  // HideStoredHiddenToolbars would take their tabs away at the next start.
  SaveToolbarPositions(Toolbars(), kToolbarsBase, [this](const TToolbar97* bar) { return IsToolbarShown(bar); });
}

// ---------------------------------------------------------------------------
// Menus

void TMainToolbars::CreateToolbarPopup() {
  delete popToolbar_;
  popToolbar_ = new QMenu(&main_);
  popToolbar_->setObjectName(QStringLiteral("popToolbar"));
  const auto item = [&](const char* name, const QString& caption, std::function<void(bool)> click) {
    QAction* action = caption == QLatin1String("-") ? popToolbar_->addSeparator() : popToolbar_->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (click) connect(action, &QAction::triggered, this, std::move(click));
    return action;
  };
  // Marks the border between the toolbar items, made anew above it at each opening, and the fixed
  // items below. popToolbarPopup finds this and other actions by object name, so the names must
  // stay.
  item("ToolbarSep02", QStringLiteral("-"), nullptr);
  item("popColour", QStringLiteral("Custom Colors"), [this](bool checked) {
    popToolbarItemClick(ToolbarColors->Caption(), checked);
  })->setCheckable(true);
  item("popPartners", QStringLiteral("Partner Applications"), [this](bool checked) {
    popToolbarItemClick(ToolbarPartners->Caption(), checked);
  })->setCheckable(true);
  item("ToolbarSep00", QStringLiteral("-"), nullptr);
  item("popToolbarVisible", QStringLiteral("Tab Bar Visible"), [this](bool) { ToggleTabToolbar(); })
      ->setCheckable(true);
  item("ToolbarSep01", QStringLiteral("-"), nullptr);
  item("Custom", QStringLiteral("Customize..."), [this](bool) { CustomClick(); });
  item("popDefault", QStringLiteral("Restore Default Settings"), [this](bool) { RestoreDefaultToolbars(true); });
  connect(popToolbar_, &QMenu::aboutToShow, this, &TMainToolbars::popToolbarPopup);
  for (TDock97* dock : {frame_.d97Top, frame_.d97Left, frame_.d97Right, frame_.d97Bottom})
    dock->PopupMenu = popToolbar_;
  // The tab pane is no TDock97 and takes no PopupMenu, so the menu is opened through Qt's own
  // request signal.
  frame_.tabToolbar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(frame_.tabToolbar, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    if (popToolbar_) popToolbar_->popup(frame_.tabToolbar->mapToGlobal(at));
  });
}

// One item per toolbar (but the designed three), the last made on top;
// every toolbar gets its item whatever its caption.
void TMainToolbars::AddToolbarItems(QMenu* menu, QAction* before, const QString& prefix, bool tabAware) {
  const QList<TToolbar97*> bars = Toolbars();
  for (TToolbar97* bar : bars) {
    // These three have fixed items of their own or none at all.
    if (bar == ToolbarConstant || bar == ToolbarColors || bar == ToolbarPartners) continue;
    auto* action = new QAction(bar->Caption(), menu);
    action->setObjectName(prefix + bar->Caption());
    action->setCheckable(true);
    const bool tabbed = bar->DockedTo() == frame_.tabToolbar->dockToolbar;
    // In the popup a toolbar outside the tab dock is ticked by its own visibility; one docked
    // there is also ticked while another tab hides it.
    action->setChecked(tabAware && !tabbed ? bar->Shown() : IsToolbarShown(bar));
    const QString caption = bar->Caption();
    // The caption is held rather than the toolbar, which may be deleted and rebuilt while the menu
    // still stands.
    connect(action, &QAction::triggered, this, [this, caption](bool checked) { popToolbarItemClick(caption, checked); });
    menu->insertAction(before, action);
  }
}

void TMainToolbars::popToolbarPopup() {
  QMenu* menu = popToolbar_;
  const QList<QAction*> actions = menu->actions();
  for (QAction* action : actions) {
    // Stops at the border, so that just the toolbar items of the last opening are removed; without
    // this they would pile up.
    if (action->objectName() == QLatin1String("ToolbarSep02")) break;
    menu->removeAction(action);
    action->deleteLater();
  }
  for (QAction* action : menu->actions()) {
    const QString name = action->objectName();
    if (name == QLatin1String("popColour")) action->setChecked(IsToolbarShown(ToolbarColors));
    else if (name == QLatin1String("popPartners")) action->setVisible(false);
    else if (name == QLatin1String("popToolbarVisible")) action->setChecked(TabrixOptions().TabToolbarVisible());
  }
  // With the old items gone the first action is ToolbarSep02, and the new ones are put in above
  // it.
  AddToolbarItems(menu, menu->actions().value(0), QStringLiteral("popToolbar"), true);
}

void TMainToolbars::popToolbarItemClick(const QString& caption, bool checked) {
  for (TToolbar97* bar : Toolbars()) {
    // Toolbars are found by caption, so those that share one are switched together.
    if (bar->Caption() != caption) continue;
    bar->setVisible(checked);
    // An unticked tab leaves the strip, though the toolbar may remain docked, and the save below
    // then stores -1 for its index.
    if (!checked && tabBars_.contains(bar)) RemoveTabOf(bar);
  }
  SaveToolbarLayout();
}

void TMainToolbars::mnuViewClick(QMenu* toolbarsMenu) {
  if (!toolbarsMenu) return;
  for (QAction* action : toolbarsMenu->actions()) {
    // The list being walked is a copy, so removing from the menu is harmless; the action itself is
    // destroyed later, back in the event loop.
    toolbarsMenu->removeAction(action);
    action->deleteLater();
  }
  const auto add = [&](const char* name, const QString& caption, std::function<void(bool)> click, int checked) {
    QAction* action = caption == QLatin1String("-") ? toolbarsMenu->addSeparator() : toolbarsMenu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // A value of -1 makes a plain item; 0 and 1 make a checkable one, clear or ticked.
    if (checked >= 0) {
      action->setCheckable(true);
      action->setChecked(checked == 1);
    }
    if (click) connect(action, &QAction::triggered, this, std::move(click));
  };
  add("DefaultToolbarseperator", QStringLiteral("-"), nullptr, -1);
  add("popToolbarColour", QStringLiteral("Custom Colors"),
      [this](bool checked) { popToolbarItemClick(ToolbarColors->Caption(), checked); },
      IsToolbarShown(ToolbarColors) ? 1 : 0);
  add("seperator", QStringLiteral("-"), nullptr, -1);
  add("popTabToolbarVisible", QStringLiteral("Tab Bar Visible"), [this](bool) { ToggleTabToolbar(); },
      TabrixOptions().TabToolbarVisible() ? 1 : 0);
  add("tabToolbarseperator", QStringLiteral("-"), nullptr, -1);
  add("popCustom", QStringLiteral("Customize..."), [this](bool) { CustomClick(); }, -1);
  add("poprestore", QStringLiteral("Restore Default Settings"), [this](bool) { RestoreDefaultToolbars(true); }, -1);
  // The first separator is the action at place 0 here, so the toolbar items come above it.
  AddToolbarItems(toolbarsMenu, toolbarsMenu->actions().value(0), QStringLiteral("pop"), false);
}

// ---------------------------------------------------------------------------

TCustomiseDialog& CustomiseToolbarsDialog() {
  static TCustomiseDialog dialog = [](QWidget*) {
    SayNotAvailableYet(QStringLiteral("Customize Toolbars"));
    return false;
  };
  return dialog;
}

}  // namespace tabrix
