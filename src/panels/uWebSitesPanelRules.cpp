/*
 * Holds the decisions behind the web-site panel apart from its widgets: which menu items and
 * buttons apply, what a drop does, which names and links are accepted, and how the layout is
 * stored. The menu functions start from a state with the build-time captions and then adjust
 * captions, visibility and enabling by item name. Copying goes through TFolderWalk::Run, which
 * supplies names and targets to RunReplaceWalk, where the questions, cancelling and counting
 * happen. The layout functions share one registry key, and their column names and array positions
 * must match between reading and writing.
 */
#include "panels/uWebSitesPanelRules.h"

#include "common/uListSort.h"
#include "common/uRegistry.h"
#include "common/uTreeDrag.h"
#include "platform/FileOps.h"
#include "platform/ReplaceQuestion.h"
#include "website/uProject.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardItemModel>
#include <QUrl>

namespace tabrix {

using namespace popup_state;

namespace {

const QString kProjectsKey = QStringLiteral("Config\\Resource\\Projects");

}  // namespace

// Compares the text of the names, not the pointers. The result points into state, so it must not
// outlive the state or a change to its items.
const TPopupItemState* FindMenuItem(const TPopupState& state, const char* name) {
  for (const TPopupItemState& item : state)
    if (qstrcmp(item.Name, name) == 0) return &item;
  return nullptr;
}

// Visible separators are included, as the caption "-".
QStringList VisibleCaptions(const TPopupState& state) {
  QStringList captions;
  for (const TPopupItemState& item : state)
    if (item.Visible) captions << item.Caption;
  return captions;
}

// ---------------------------------------------------------------- the tree

TPopupState WebSiteTreeMenuAtBuild() {
  // The names are the keys by which the later steps find the items, so a name changed here must be
  // changed there as well. The order here is the order in the pop-up.
  return Build({{"popProjCreate", "Create New Folder"},
                {"popProjSep", "-"},
                {"popProjOpen", "Open WebSite"},
                {"popProjRemove", "Remove WebSite"},
                {"popProjRename", "Rename WebSite"},
                {"popProjUpload", "Upload WebSite"},
                {"popProjVerify", "Check WebSite For Errors"},
                {"popProjSepA", "-"},
                {"popProjOpenAll", "Open All Documents in WebSite"},
                {"popProjAdd", "Add Documents to WebSite..."},
                {"popProjAddCurrent", "Add Current Document to WebSite"},
                {"popProjAddAll", "Add All Open Documents to WebSite"},
                {"popProjSepB", "-"},
                {"popProjProperties", "Properties"}});
}

TPopupState WebSiteTreeMenu(TSiteNodeKind kind, bool expanded, bool documentOpen) {
  TPopupState state = WebSiteTreeMenuAtBuild();
  // Starting with nothing visible means that an item added to the build list stays hidden until
  // one of the branches below shows it.
  for (TPopupItemState& item : state) item.Visible = false;
  Show(state, {"popProjCreate", "popProjSep", "popProjSepA"});
  const bool root = kind == TSiteNodeKind::Root;
  const QString where = QStringLiteral("Folder");
  Caption(state, "popProjOpenAll", QStringLiteral("Open All Documents in Folder"));
  Caption(state, "popProjAdd", QStringLiteral("Add Documents to Folder..."));
  // The root is the open site itself, so it offers closing and Properties but no removal. Any
  // other kind counts as a folder, and only there does expanded matter: an expanded folder offers
  // "Close Folder", a collapsed one "Open Folder".
  if (root) {
    Caption(state, "popProjRename", QStringLiteral("Rename WebSite"));
    Caption(state, "popProjUpload", QStringLiteral("Upload WebSite"));
    Caption(state, "popProjVerify", QStringLiteral("Check WebSite Links"));
    Caption(state, "popProjOpen", QStringLiteral("Close WebSite"));
    Show(state, {"popProjSepB", "popProjProperties"});
  } else {
    Caption(state, "popProjOpen", expanded ? QStringLiteral("Close Folder") : QStringLiteral("Open Folder"));
    Caption(state, "popProjRemove", QStringLiteral("Remove Folder"));
    Caption(state, "popProjRename", QStringLiteral("Rename Folder"));
    Caption(state, "popProjUpload", QStringLiteral("Upload Folder"));
    Caption(state, "popProjVerify", QStringLiteral("Check Folder Links"));
    Show(state, {"popProjRemove"});
  }
  Show(state, {"popProjOpenAll", "popProjAdd", "popProjUpload", "popProjVerify", "popProjOpen", "popProjRename"});
  if (documentOpen) {
    Caption(state, "popProjAddCurrent", QStringLiteral("Add Current Document to ") + where);
    Caption(state, "popProjAddAll", QStringLiteral("Add All Open Documents to ") + where);
    Show(state, {"popProjAddCurrent", "popProjAddAll"});
  }
  return state;
}

// An empty name contains none of the characters and so gives false; emptiness has to be tested
// separately.
bool HasForbiddenNameChar(const QString& name) {
  for (const char* c = kForbiddenNameChars; *c; ++c)
    if (name.contains(QLatin1Char(*c))) return true;
  return false;
}

QString ForbiddenNameMessage(bool root) {
  QStringList chars;
  // Reads the same character list as HasForbiddenNameChar, so the message and the test cannot
  // drift apart.
  for (const char* c = kForbiddenNameChars; *c; ++c) chars << QString(QLatin1Char(*c));
  return (root ? QStringLiteral("WebSite Names cannot contain any of the following characters :")
               : QStringLiteral("Folder names cannot contain any of the following characters :")) +
         QStringLiteral("\r\n") + chars.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------- the file list

TPopupState WebSiteFilesMenuAtBuild() {
  // These captions stand until WebSiteFilesMenu replaces them. It looks items up by name and uses
  // the result at once, so the names it mentions must exist in this list.
  return Build({{"mnuProjectsAlignment", "&Vertical Alignment"},
                {"popProjDocsView", "&View"},
                {"popProjDocsSep2", "-"},
                {"popProjDocsLink", "Insert as &Link"},
                {"popProjDocsOpen", "Open Document"},
                {"popProjDocsPreviewImage", "Preview &Image"},
                {"popProjDocsPSP", "Open in Paint &Shop Pro"},
                {"popProjDocsThumbnails", "&Create Thumbnails HTML &Page"},
                {"popProjDocsMultimedia", "&Multimedia Manager"},
                {"popProjDocsSep1", "-"},
                {"popProjDocsUpload", "Upload Document"},
                {"popProjDocsVerify", "Check Document For Errors"},
                {"popProjDocsSepTask", "-"},
                {"popProjDocsTask", "Add Task..."},
                {"popProjDocsNoUpload", "Prevent Upload"},
                {"popProjDocsSep3", "-"},
                {"popProjDocsCut", "Cu&t"},
                {"popProjDocsCopy", "&Copy"},
                {"popProjDocsPaste", "&Paste"},
                {"popProjDocsDelete", "&Delete"},
                {"popProjDocsRename", "&Rename"},
                {"popProjDocsSep", "-"},
                {"popProjectProperties", "Properties"}});
}

TPopupState WebSiteFilesMenu(const TFileMenuInput& in) {
  TPopupState state = WebSiteFilesMenuAtBuild();
  // Stays hidden in each case, since neither branch below shows it again.
  Show(state, {"popProjDocsPSP"}, false);
  const bool many = in.SelectedCount > 1;
  Caption(state, "popProjDocsOpen", many ? QStringLiteral("Open Selected Documents") : QStringLiteral("Open Document"));
  Caption(state, "popProjDocsVerify",
          many ? QStringLiteral("Check Selected Documents For Errors") : QStringLiteral("Check Document For Errors"));
  // The caption names the alignment the command would switch to, not the present one: a horizontal
  // bar offers "Vertical Alignment".
  Caption(state, "mnuProjectsAlignment",
          in.HorizontalBar ? QStringLiteral("&Vertical Alignment") : QStringLiteral("&Horizontal Alignment"));
  if (in.SelectedCount == 0) {
    // The empty part of the list: the folder's own items only.
    for (TPopupItemState& item : state) item.Visible = false;
    Show(state, {"mnuProjectsAlignment", "popProjDocsView", "popProjDocsSep2", "popProjDocsMultimedia",
                 "popProjDocsSep3", "popProjDocsPaste", "popProjDocsSep", "popProjectProperties"});
    return state;
  }
  // View and Multimedia Manager belong to the list's empty part, so they go away as soon as
  // something is selected.
  Show(state, {"popProjDocsView", "popProjDocsMultimedia"}, false);
  Item(state, "popProjDocsOpen")->Enabled = in.Editable;
  // Without an active document there is nowhere to insert. A web image with no text selected in
  // the document is inserted as a picture; with a selection it becomes a link. Other files keep
  // the link caption from the build list.
  if (!in.ActiveDocument) {
    Show(state, {"popProjDocsLink"}, false);
  } else if (in.WebImage) {
    Caption(state, "popProjDocsLink",
            in.DocumentHasSelection ? QStringLiteral("Insert as &Link") : QStringLiteral("Insert Image"));
  }
  Show(state, {"popProjDocsPreviewImage"}, in.ImageFile);
  // The count decides before the type: three selected pictures give "Upload Selected Files", one
  // picture "Upload File", one editable page "Upload Document".
  Caption(state, "popProjDocsUpload",
          many ? QStringLiteral("Upload Selected Files")
               : (in.Editable ? QStringLiteral("Upload Document") : QStringLiteral("Upload File")));
  Item(state, "popProjDocsUpload")->Enabled = in.CanUpload;
  Item(state, "popProjDocsVerify")->Enabled = in.Editable;
  Caption(state, "popProjDocsNoUpload", in.UploadPrevented ? QStringLiteral("Allow Upload") : QStringLiteral("Prevent Upload"));
  return state;
}

bool WebSiteListShows(bool siteOpen, const QString& fileName, bool isFile) {
  return siteOpen && isFile && !IsPreviewPage(fileName);
}

TListDblClick WebSiteListDblClick(bool documentOpen, bool webImage, bool documentHasSelection, bool editable) {
  // Tested first, because inserting needs a document: without one, even an image gives
  // OpenDocument. With one open, a file that is neither a web image nor editable does nothing.
  if (!documentOpen) return TListDblClick::OpenDocument;
  if (webImage) return documentHasSelection ? TListDblClick::InsertLink : TListDblClick::InsertImage;
  return editable ? TListDblClick::OpenDocument : TListDblClick::Nothing;
}

// ---------------------------------------------------------------- drops

TDropSource DropSourceOf(const QMimeData* data) {
  // The first match wins if the data carries several forms. TWebSiteFileDrag is not looked for
  // here, so data with that form alone counts as None, although DraggedItems can read it.
  if (!data) return TDropSource::None;
  if (TInternetTreeDrag::SourcePathOf(data)) return TDropSource::InternetTree;
  if (TInternetFileDrag::TextOf(data)) return TDropSource::InternetList;
  if (TLocalFileDrag::TextOf(data)) return TDropSource::LocalList;
  if (TFileTreeDrag::SourcePathOf(data)) return TDropSource::LocalTree;
  return TDropSource::None;
}

TSiteDropAction WebSiteDropAction(TDropSource source, TDropTarget target, const TDropContext& c) {
  // The refusals come before the test for an open site, so a drop on the tree's empty part is
  // refused in either case, while a drop on a tree node with no site open gives Nothing.
  if (target == TDropTarget::TreeEmpty) return TSiteDropAction::Refuse;
  if (target == TDropTarget::FileList && (!c.SiteOpen || source == TDropSource::None)) return TSiteDropAction::Refuse;
  if (!c.SiteOpen) return TSiteDropAction::Nothing;
  const bool list = target == TDropTarget::FileList;
  switch (source) {
    case TDropSource::InternetTree:
      // The connection and the folder are tested here for a folder dropped on the list, and below
      // for files dropped on a node. The other two Internet cases pass without that test, so
      // whoever carries out the action cannot take a connection for granted.
      if (list && !(c.Connected && c.FolderExists)) return TSiteDropAction::Nothing;
      return TSiteDropAction::DownloadFolder;
    case TDropSource::InternetList:
      if (list) return TSiteDropAction::DownloadToCurrent;
      return c.Connected && c.FolderExists ? TSiteDropAction::DownloadSelection : TSiteDropAction::Nothing;
    case TDropSource::LocalList: return list ? TSiteDropAction::CopyFilesToCurrent : TSiteDropAction::CopyFilesToNode;
    case TDropSource::LocalTree: return TSiteDropAction::CopyFolder;
    case TDropSource::None: break;
  }
  return TSiteDropAction::Nothing;
}

QStringList DraggedItems(const QMimeData* data) {
  // The three forms are tried in turn and the first one present is used. Items are separated by
  // line feeds and empty ones dropped: "a\n\nb\n" gives a and b.
  std::optional<QString> text = TLocalFileDrag::TextOf(data);
  if (!text) text = TInternetFileDrag::TextOf(data);
  if (!text) text = TWebSiteFileDrag::TextOf(data);
  return text ? text->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// ---------------------------------------------------------------- the walk

bool IsPlainFileName(const QString& name) {
  // TFolderWalk::Run appends the name to the folder with a slash, so a name such as "../x" would
  // lead out of that folder. Both kinds of slash are refused on any platform.
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString WalkFailureMessage(const QStringList& failed) {
  // An empty text tells the caller that there is nothing to report.
  if (failed.isEmpty()) return {};
  return QStringLiteral("These files could not be copied:\r\n") + failed.join(QStringLiteral("\r\n"));
}

// Handles one item at a time: name, question if the target exists, transfer. cancelled may be
// empty, but the other three functions are called without a test and must be set. What was
// transferred before a stop stays counted and is not undone.
TWalkOutcome RunReplaceWalk(qsizetype count, const std::function<bool()>& cancelled,
                            const std::function<std::optional<QString>(qsizetype, QStringList& failed)>& nameOf,
                            const std::function<bool(const QString& name)>& targetExists,
                            const std::function<bool(qsizetype, const QString& name)>& transfer) {
  TWalkOutcome outcome;
  // One question object serves the whole walk; it must not move into the loop, or anything it
  // keeps between questions would be lost.
  TReplaceQuestion question;
  // Goes from the last item to the first: three items are handled as 2, 1, 0.
  for (qsizetype i = count - 1; i >= 0; --i) {
    if (cancelled && cancelled()) {
      outcome.Cancelled = true;
      break;
    }
    const std::optional<QString> name = nameOf(i, outcome.Failed);
    // No name means the item is passed over. nameOf has already put it among the failed ones if it
    // counts as a failure.
    if (!name) continue;
    if (targetExists(*name)) {
      const TReplaceQuestion::TDecision decision = question.Ask(*name);
      if (decision == TReplaceQuestion::TDecision::Stop) {
        outcome.Cancelled = true;
        break;
      }
      // A skipped file is neither counted nor listed as failed.
      if (decision == TReplaceQuestion::TDecision::Skip) continue;
    }
    // The result is looked at before the cancel flag, so a file that was completed counts even if
    // Cancel was pressed meanwhile. The stop is then noticed before the next item.
    if (transfer(i, *name)) {
      ++outcome.Count;
    } else if (cancelled && cancelled()) {
      // The progress window's Cancel broke off this very file: the user
      // stopped it, nothing failed.
      outcome.Cancelled = true;
      break;
    } else {
      outcome.Failed << *name;
    }
  }
  return outcome;
}

// names is either empty, when each target takes its source's file name, or parallel to items. If
// it is shorter, value(i) gives an empty name and that item is reported as failed.
TFolderWalk::TOutcome TFolderWalk::Run(const QStringList& items, const QString& folder, const QStringList& names) const {
  const QString base = QDir(folder).absolutePath();
  const auto target = [&base](const QString& name) { return base + QLatin1Char('/') + name; };
  return RunReplaceWalk(
      items.size(), Cancelled,
      [&](qsizetype i, QStringList& failed) -> std::optional<QString> {
        const QString name = names.isEmpty() ? QFileInfo(items[i]).fileName() : names.value(i);
        // Comes before the walk asks about replacing, because a file dropped on its own folder
        // exists there already and would otherwise be copied onto itself. Such an item is passed
        // over silently, neither counted nor failed.
        if (IsPlainFileName(name) && AlreadyThere && AlreadyThere(items[i], target(name))) return std::nullopt;
        if (IsPlainFileName(name)) return name;
        // Without a name the source itself is listed: "/a/b/" has no file name after its last
        // slash, so the message shows "/a/b/" rather than an empty line.
        failed << (name.isEmpty() ? items[i] : name);
        return std::nullopt;
      },
      [&](const QString& name) { return QFileInfo::exists(target(name)); },
      [&](qsizetype i, const QString& name) { return Transfer(items[i], target(name)); });
}

TFolderWalk TFolderWalk::LocalCopy() {
  TFolderWalk walk;
  walk.Transfer = [](const QString& source, const QString& target) {
    // Any result other than Failed counts as transferred.
    return CopyFileSafely(source, target) != TCopyResult::Failed;
  };
  walk.AlreadyThere = [](const QString& source, const QString& target) { return IsSameFile(source, target); };
  return walk;
}

// ---------------------------------------------------------------- Tasks, Checks, Browse

TTaskButtons TaskButtonState(bool selected, bool fileExists) { return {selected && fileExists, selected, selected}; }

TPopupState TasksMenu(bool selected, bool hasRecord, bool fileExists) {
  TPopupState state = Build({{"popTasksNew", "New Task..."},
                            {"popTasksEdit", "Edit Task File"},
                            {"popTasksDone", "Change Status"},
                            {"popTasksDelete", "Delete"},
                            {"popTasksSep", "-"},
                            {"popTasksProperties", "Properties"}});
  // Editing needs the task's record and its file as well as a selection; the three items below
  // need the selection alone, and "New Task..." stays as built.
  Item(state, "popTasksEdit")->Enabled = selected && hasRecord && fileExists;
  for (const char* name : {"popTasksDone", "popTasksDelete", "popTasksProperties"}) Item(state, name)->Enabled = selected;
  return state;
}

// The root nodes depend on having children, since their commands act on what is below them. For a
// single error the last flag is set by its image number: 7 and 8 set it, 6 does not.
TChecksButtons ChecksButtonState(TCheckNode node, bool hasChildren, int image) {
  switch (node) {
    case TCheckNode::ResourcesRoot: return {hasChildren, false, false, false};
    case TCheckNode::ResourceChild: return {true, true, false, false};
    case TCheckNode::ErrorsRoot: return {false, false, false, hasChildren};
    case TCheckNode::ErrorChild: return {false, true, false, image == 7 || image == 8};
    case TCheckNode::Other: return {false, false, false, hasChildren};
    case TCheckNode::None: break;
  }
  return {};
}

TPopupState ChecksMenu(TCheckNode node, int stateImage, QString* popupName) {
  // Cleared first, so a node without a menu leaves an empty name beside the empty state. Passing
  // null is allowed when the name is not wanted.
  if (popupName) popupName->clear();
  if (node == TCheckNode::ResourceChild || node == TCheckNode::ResourcesRoot) {
    if (popupName) *popupName = QStringLiteral("popResources");
    TPopupState state = Build({{"EditLink1", "Edit Link"}, {"popResourceCollect", "Collect Resource"}});
    Caption(state, "popResourceCollect",
            node == TCheckNode::ResourceChild ? QStringLiteral("Collect External Resource")
                                              : QStringLiteral("Collect All External Resources"));
    return state;
  }
  if (node == TCheckNode::ErrorChild || node == TCheckNode::ErrorsRoot) {
    if (popupName) *popupName = QStringLiteral("popSniffer");
    TPopupState state = Build({{"popSnifferEdit", "Edit Link"},
                              {"popSnifferVerify", "Verify Link"},
                              {"popSnifferSep", "-"},
                              {"popSnifferRemove", "Remove Link"}});
    const bool child = node == TCheckNode::ErrorChild;
    Item(state, "popSnifferEdit")->Enabled = child;
    Caption(state, "popSnifferVerify", child ? QStringLiteral("Verify Link") : QStringLiteral("Verify All Links"));
    // Removing is offered for a single error whose state image is 2; the separator goes with it so
    // that no line is left at the menu's end.
    Show(state, {"popSnifferSep", "popSnifferRemove"}, child && stateImage == 2);
    return state;
  }
  return {};
}

namespace {

// The canonical form of a path whose last parts may not exist yet: the
// deepest existing folder made canonical, the rest cleaned onto it.
QString CanonicalOf(const QString& path) {
  // With only /site existing, "/site/new/a.html" is shortened twice: rest becomes "/a.html", then
  // "/new/a.html", and existing ends as "/site". The links in "/site" are then resolved and rest
  // is put back.
  QString existing = QDir::cleanPath(path);
  QString rest;
  while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
    const int slash = existing.lastIndexOf(QLatin1Char('/'));
    // No slash left means a relative path with no existing part; the empty result tells the caller
    // that it has no canonical form.
    if (slash < 0) return {};
    rest.prepend(existing.mid(slash));
    existing = existing.left(slash);
    // Cutting at a leading slash leaves nothing, though the root folder is still to be tried.
    if (existing.isEmpty()) existing = QStringLiteral("/");
  }
  const QString canonical = QFileInfo(existing).canonicalFilePath();
  if (canonical.isEmpty()) return {};
  // Cleaning again removes the double slash that arises when the existing part is the root itself.
  return QDir::cleanPath(canonical + rest);
}

}  // namespace

bool BrowseLinkAllowed(const QString& link, const QString& resolvedPath, const QString& baseFolder) {
  const QString trimmed = link.trimmed();
  const int colon = trimmed.indexOf(QLatin1Char(':'));
  const int slash = trimmed.indexOf(QLatin1Char('/'));
  if (colon > 0 && (slash < 0 || colon < slash)) {
    const QString scheme = trimmed.left(colon);
    if (scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return false;
  }
  QString path = resolvedPath;
  if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) path = QUrl(path).toLocalFile();
  // A relative path is refused rather than resolved, as the answer would depend on the program's
  // current folder.
  if (path.isEmpty() || !QDir::isAbsolutePath(path) || baseFolder.isEmpty()) return false;
  const QString base = CanonicalOf(baseFolder);
  const QString target = CanonicalOf(path);
  if (base.isEmpty() || target.isEmpty()) return false;
  // The added slash keeps neighbours apart: with the base "/site", "/site/a.html" is inside but
  // "/site2/a.html" is not. The root already ends in a slash and gets no second one.
  return target == base || target.startsWith(base == QLatin1String("/") ? base : base + QLatin1Char('/'));
}

// Sorts the task list's rows by a column with the task comparer.
void SortTaskRows(QStandardItemModel* model, int column) {
  // The texts are copied out once for the comparer, while the item pointers travel along, so data
  // in other roles moves with its row.
  struct TRow {
    TListRow Texts;
    QList<QStandardItem*> Items;
  };
  std::vector<TRow> rows;
  while (model->rowCount() > 0) {
    TRow row;
    // takeRow hands the items to this function, and they belong to no model until appendRow below
    // gives them back; leaving in between would leak them. Removing the rows also ends persistent
    // indexes and the selection on them.
    row.Items = model->takeRow(0);
    // A cell without an item is a null pointer and sorts as an empty text.
    row.Texts.Caption = row.Items.value(0) ? row.Items[0]->text() : QString();
    for (int c = 1; c < row.Items.size(); ++c) row.Texts.SubItems << (row.Items[c] ? row.Items[c]->text() : QString());
    rows.push_back(std::move(row));
  }
  // A stable sort leaves rows that compare equal in their previous order, so sorting by one column
  // and then another keeps the first order within equal values.
  std::stable_sort(rows.begin(), rows.end(), [column](const TRow& a, const TRow& b) {
    return CompareProjectFileItems(a.Texts, b.Texts, column) < 0;
  });
  for (TRow& row : rows) model->appendRow(row.Items);
}

// ---------------------------------------------------------------- the stored layout

const char* const kFileColumnNames[4] = {"Name", "Size", "Type", "Modified"};
// These are the names of the stored values as well, in the order of TaskColumns. A changed name
// loses the stored width, and a changed order gives it to another column.
const char* const kTaskColumnNames[5] = {"Task", "Description", "To", "Priority", "Created"};

TWebSitesLayout ReadWebSitesLayout() {
  TWebSitesLayout layout;
  TTabrixReg reg;
  // Without the key the defaults of the layout are returned and KeyFound is not set, which lets
  // the caller tell a first run from stored values.
  if (!reg.OpenSection(kProjectsKey, false)) return layout;
  layout.KeyFound = true;
  const int style = ReadRegInteger(reg, QStringLiteral("List State"), 0);
  // A style outside 0 to 3 becomes 0, so a stored 7 reads as Large Icons instead of being cut to
  // the nearest style.
  layout.ListState = style >= 0 && style <= 3 ? style : 0;
  layout.Filter = qMax(0, ReadRegInteger(reg, QStringLiteral("Filter"), 0));
  // -1 stands for a size that was never stored; WriteWebSitesLayout leaves negative sizes out in
  // turn.
  layout.Split = ReadRegInteger(reg, QStringLiteral("Split"), -1);
  layout.HistorySplit = ReadRegInteger(reg, QStringLiteral("HistorySplit"), 60);
  layout.Height = ReadRegInteger(reg, QStringLiteral("Height"), -1);
  // If the section is missing, the widths keep the layout's defaults; if it is there but lacks a
  // column, that column gets 50.
  if (reg.OpenSection(kProjectsKey + QStringLiteral("\\Columns"), false))
    for (int i = 0; i < 4; ++i) layout.Columns[i] = ReadRegInteger(reg, QString::fromLatin1(kFileColumnNames[i]), 50);
  if (reg.OpenSection(kProjectsKey + QStringLiteral("\\Columns\\TaskColumns"), false)) {
    for (int i = 0; i < 5; ++i) layout.TaskColumns[i] = ReadRegInteger(reg, QString::fromLatin1(kTaskColumnNames[i]), 50);
    layout.ShowHistory = ReadRegBool(reg, QStringLiteral("ShowHistory"), true);
  }
  return layout;
}

void WriteWebSitesLayout(const TWebSitesLayout& layout) {
  TTabrixReg reg;
  if (!reg.OpenSection(kProjectsKey, true)) return;
  reg.WriteInteger(QStringLiteral("List State"), layout.ListState);
  reg.WriteInteger(QStringLiteral("Filter"), layout.Filter);
  // A negative split is unknown, so an earlier stored value is left in place rather than
  // overwritten. Height below follows the same rule.
  if (layout.Split >= 0) reg.WriteInteger(QStringLiteral("Split"), layout.Split);
  reg.WriteInteger(QStringLiteral("HistorySplit"), layout.HistorySplit);
  if (layout.Height >= 0) reg.WriteInteger(QStringLiteral("Height"), layout.Height);
  if (reg.OpenSection(kProjectsKey + QStringLiteral("\\Columns"), true))
    for (int i = 0; i < 4; ++i) reg.WriteInteger(QString::fromLatin1(kFileColumnNames[i]), layout.Columns[i]);
  if (reg.OpenSection(kProjectsKey + QStringLiteral("\\Columns\\TaskColumns"), true)) {
    for (int i = 0; i < 5; ++i) reg.WriteInteger(QString::fromLatin1(kTaskColumnNames[i]), layout.TaskColumns[i]);
    reg.WriteBool(QStringLiteral("ShowHistory"), layout.ShowHistory);
  }
  // The history setting is written a second time under rkProjects, where ReadProjectsShowHistory
  // looks for it. Both have to be kept in step.
  WriteProjectsShowHistory(layout.ShowHistory);
}

void WriteWebSitesValue(const QString& name, int value) {
  TTabrixReg reg;
  if (reg.OpenSection(kProjectsKey, true)) reg.WriteInteger(name, value);
}

// value goes in as the default and comes out as the setting. It is untouched when the section is
// missing, and false is returned; true means the section was there, even if the value was not.
bool ReadProjectsShowHistory(bool& value) {
  TTabrixReg reg;
  if (!reg.OpenSection(QString(rkProjects), false)) return false;
  value = ReadRegBool(reg, QStringLiteral("ShowHistory"), value);
  return true;
}

void WriteProjectsShowHistory(bool value) {
  TTabrixReg reg;
  if (reg.OpenSection(QString(rkProjects), true)) reg.WriteBool(QStringLiteral("ShowHistory"), value);
}

QString ViewStyleGlyph(int style) {
  static const char* const glyphs[] = {"bmpLargeFiles", "bmpsmallfiles", "bmpFileList", "bmpReport"};
  // The number is cut to the range: -1 gives the first glyph and 9 the last. The order matches the
  // captions in ViewStyleHint and must change together with them.
  return QString::fromLatin1(glyphs[qBound(0, style, 3)]);
}

QString ViewStyleHint(int style) {
  static const char* const hints[] = {"Large Icons", "Small Icons", "List", "Details"};
  return QString::fromLatin1(hints[qBound(0, style, 3)]);
}

}  // namespace tabrix
