/*
 * Sorts the syntax files of a folder into four check lists and stores the checked ones as the
 * active list; a second dialog shows keyboard shortcuts in two tables. TTagsFilterModel holds the
 * whole state, and the form only mirrors it: a tick goes to the model, which may change further
 * items, and Show then paints the box again from the model. Load has to run before the boxes are
 * shown. The model is written back when the dialog ends, on either button, by way of
 * SaveSyntaxFiles. The class at the end puts both dialogs behind the tags panel's interface.
 */
#include "styles/fSelectTagsFiles.h"

#include "styles/fSyntaxManager.h"

#include "common/uIntegration.h"
#include "common/uRegistry.h"
#include "common/uShortcutList.h"
#include "components/uHTMLSyntaxManager.h"
#include "panels/fTagsPanel.h"
#include "panels/fTagsPanelLists.h"
#include "platform/MessageDlg.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tabrix {

QString TagsBoxName(TTagsBox box) {
  // Indexed by the enum's value, so the order must follow TTagsBox.
  static const char* names[] = {"lstSyntaxFiles", "lstIE", "lstNetscape", "lstOther"};
  return QString::fromLatin1(names[static_cast<int>(box)]);
}

// The first match wins, so the order of the tests matters: "IE 4 HTML" goes to IE although it also
// holds "TML", while "HTML 4.0" passes the first three tests and lands in SyntaxFiles. The
// trailing blank in "IE " and "NS " is part of the match.
TTagsBox TTagsFilterModel::BoxOf(const QString& description) {
  const QString upper = description.toUpper();
  if (upper.contains(QLatin1String("IE "))) return TTagsBox::IE;
  if (upper.contains(QLatin1String("NS "))) return TTagsBox::Netscape;
  if (!upper.contains(QLatin1String("TML"))) return TTagsBox::Other;
  return TTagsBox::SyntaxFiles;
}

void TTagsFilterModel::Load(const QString& syntaxFolder) {
  chosen_.clear();
  GetSyntaxFileList(chosen_);
  for (auto& box : boxes_) box.clear();
  const QDir folder(syntaxFolder);
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!name.endsWith(QLatin1String(".stx"), Qt::CaseInsensitive)) continue;
    // The caption starts as the bare file name and the box as Other; both stay so when the parser
    // throws below. The check mark comes straight from the stored list, without the cascade of
    // SetChecked.
    TTagsFileItem item{name, name, chosen_.contains(name, Qt::CaseInsensitive)};
    TTagsBox box = TTagsBox::Other;
    try {
      HTMLSyntaxManager manager;
      manager.Load(folder.filePath(name));
      // The shipped descriptions end with their file's name already.
      const QString suffix = QStringLiteral(" (") + name + QLatin1Char(')');
      // A description "HTML 4.0" in html40.stx becomes "HTML 4.0 (html40.stx)"; one that already
      // ends so is kept as it is.
      item.Caption = manager.Description().endsWith(suffix, Qt::CaseInsensitive) ? manager.Description()
                                                                                   : manager.Description() + suffix;
      box = BoxOf(manager.Description());
    } catch (const std::exception&) {
      // Offered by its name, so that the user can still take it out.
    }
    boxes_[static_cast<size_t>(box)].push_back(item);
  }
  // The order is more than looks: SetChecked cascades by index, so the caption order decides which
  // items count as above or below.
  for (auto& box : boxes_)
    std::stable_sort(box.begin(), box.end(), [](const TTagsFileItem& a, const TTagsFileItem& b) {
      return QString::compare(a.Caption, b.Caption, Qt::CaseInsensitive) < 0;
    });
}

void TTagsFilterModel::SetChecked(TTagsBox box, int index, bool checked) {
  std::vector<TTagsFileItem>& items = boxes_[static_cast<size_t>(box)];
  // QListWidget::row gives -1 for an item it doesn't hold, which ends here.
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  items[static_cast<size_t>(index)].Checked = checked;
  if (box != TTagsBox::IE && box != TTagsBox::Netscape) return;
  // Each browser version builds on the ones before it.
  if (checked)
    for (int i = 0; i < index; ++i) items[static_cast<size_t>(i)].Checked = true;
  else
    for (size_t i = static_cast<size_t>(index) + 1; i < items.size(); ++i) items[i].Checked = false;
}

// box and index are set only on success; a caller must not read them after false.
bool TTagsFilterModel::Find(const QString& fileName, TTagsBox& box, int& index) const {
  for (int b = 0; b < kTagsBoxCount; ++b)
    for (size_t i = 0; i < boxes_[b].size(); ++i)
      if (boxes_[b][i].FileName.compare(fileName, Qt::CaseInsensitive) == 0) {
        box = static_cast<TTagsBox>(b);
        index = static_cast<int>(i);
        return true;
      }
  return false;
}

QStringList TTagsFilterModel::CheckedNames() const {
  QStringList names;
  for (const auto& box : boxes_)
    for (const TTagsFileItem& item : box)
      if (item.Checked) names << item.FileName;
  return names;
}

// Both ways rewrite the stored list; Cancel does it with the names as they were read, including
// any that no longer have a file in the folder.
void TTagsFilterModel::Close(bool ok) { SaveSyntaxFiles(ok ? CheckedNames() : chosen_); }

void SaveSyntaxFiles(const QStringList& names) {
  TTabrixReg& reg = TabrixReg();
  // The old key goes first, because the names are stored under running numbers: going from five
  // names to three would otherwise leave the values "3" and "4" behind.
  if (reg.OpenSection(QString(), true)) reg.DeleteKey(rkSyntaxFiles);
  if (!reg.OpenSection(rkSyntaxFiles, true)) return;
  for (int i = 0; i < names.size(); ++i) reg.WriteString(QString::number(i), names.at(i));
  reg.CloseSection();
}

// ---------------------------------------------------------------- the form

TfrmSelectTagsFiles::TfrmSelectTagsFiles(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelectTagsFiles"));
  setWindowTitle(QStringLiteral("Tags Filter"));
  auto* grid = new QGridLayout(this);
  const char* labels[] = {"&HTML Specifications", "&Internet Explorer Extensions", "&Netscape Extensions",
                          "&Miscellaneous/User Defined"};
  for (int b = 0; b < kTagsBoxCount; ++b) {
    auto* list = new QListWidget(this);
    list->setObjectName(TagsBoxName(static_cast<TTagsBox>(b)));
    auto* label = new QLabel(QString::fromLatin1(labels[b]), this);
    label->setBuddy(list);
    // Two boxes side by side, each label one row above its list: box 3 has its label in row 2 and
    // its list in row 3, both in column 1. The buttons therefore go to row 4.
    grid->addWidget(label, (b / 2) * 2, b % 2);
    grid->addWidget(list, (b / 2) * 2 + 1, b % 2);
    lists_[b] = list;
    connect(list, &QListWidget::itemChanged, this, [this, b, list](QListWidgetItem* item) {
      // Show sets check states itself, and each change raises itemChanged again; the flag keeps
      // those from coming back into the model as clicks.
      if (filling_) return;
      Model.SetChecked(static_cast<TTagsBox>(b), list->row(item), item->checkState() == Qt::Checked);
      // Paints the whole box, since the model may have changed other items too.
      Show(static_cast<TTagsBox>(b));
    });
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnFilterTagsOk = new QPushButton(QStringLiteral("&OK"), this);
  btnFilterTagsOk->setObjectName(QStringLiteral("btnFilterTagsOk"));
  btnFilterTagsOk->setDefault(true);
  btnFilterTagsCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnFilterTagsCancel->setObjectName(QStringLiteral("btnFilterTagsCancel"));
  buttons->addWidget(btnFilterTagsOk);
  buttons->addWidget(btnFilterTagsCancel);
  grid->addLayout(buttons, 4, 0, 1, 2);
  connect(btnFilterTagsOk, &QPushButton::clicked, this, &TfrmSelectTagsFiles::btnFilterTagsOkClick);
  connect(btnFilterTagsCancel, &QPushButton::clicked, this, &TfrmSelectTagsFiles::btnFilterTagsCancelClick);

  // Comes after the loop above, as Show needs the list widgets in lists_.
  Model.Load(SyntaxFolder());
  for (int b = 0; b < kTagsBoxCount; ++b) Show(static_cast<TTagsBox>(b));
}

void TfrmSelectTagsFiles::Show(TTagsBox box) {
  filling_ = true;
  QListWidget* list = Box(box);
  const std::vector<TTagsFileItem>& items = Model.Items(box);
  // Rows are built only when their number differs. After a click just the check states are set, so
  // the item whose signal is being handled is not deleted under it.
  if (list->count() != static_cast<int>(items.size())) {
    list->clear();
    for (const TTagsFileItem& item : items) {
      auto* row = new QListWidgetItem(item.Caption, list);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    }
  }
  for (size_t i = 0; i < items.size(); ++i)
    list->item(static_cast<int>(i))->setCheckState(items[i].Checked ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
}

void TfrmSelectTagsFiles::ClickItem(TTagsBox box, int index) {
  QListWidgetItem* item = Box(box)->item(index);
  // Goes through itemChanged, and so through the model and its cascade; an index without an item
  // does nothing.
  if (item) item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TfrmSelectTagsFiles::btnFilterTagsOkClick() { accept(); }
void TfrmSelectTagsFiles::btnFilterTagsCancelClick() { reject(); }

// accept, reject and the window's close button all end here. closed_ keeps the list from being
// written twice should done run again.
void TfrmSelectTagsFiles::done(int result) {
  if (!closed_) {
    closed_ = true;
    Model.Close(result == QDialog::Accepted);
  }
  QDialog::done(result);
}

TfrmListShortcuts::TfrmListShortcuts(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmListShortcuts"));
  setWindowTitle(QStringLiteral("Shortcuts"));
  auto* layout = new QVBoxLayout(this);
  // Adds a caption and its table to the layout at once, so the order of the calls is the order on
  // screen.
  const auto grid = [&](const char* name, const char* label, const char* first) {
    auto* table = new QTableWidget(0, 2, this);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels({QString::fromLatin1(first), QStringLiteral("Shortcut")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    auto* caption = new QLabel(QString::fromLatin1(label), this);
    caption->setBuddy(table);
    layout->addWidget(caption);
    layout->addWidget(table);
    return table;
  };
  grdSC = grid("grdSC", "&Fixed shortcuts", "Function/Tag");
  grdUserSC = grid("grdUserSC", "&User defined shortcuts", "Tag/Macro");
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

// Can be called again: setRowCount drops surplus rows, and setItem replaces and deletes the
// earlier items.
void TfrmListShortcuts::Fill() {
  const TShortcutRows rows = ListShortcuts(ShortcutKeys().ShortcutList);
  const auto fill = [](QTableWidget* table, const std::vector<std::pair<QString, QString>>& entries) {
    table->setRowCount(static_cast<int>(entries.size()));
    for (int i = 0; i < table->rowCount(); ++i) {
      table->setItem(i, 0, new QTableWidgetItem(entries[static_cast<size_t>(i)].first));
      table->setItem(i, 1, new QTableWidgetItem(entries[static_cast<size_t>(i)].second));
    }
  };
  fill(grdSC, rows.Fixed);
  fill(grdUserSC, rows.User);
}

namespace {

class TTagsFilterDialogs : public ITagsDialogs {
 public:
  bool ShowTagsFilter(QWidget* owner) override {
    TfrmSelectTagsFiles form(owner);
    return ShowModal(form) == mrOk;
  }
  void ShowShortcutList(QWidget* owner) override {
    TfrmListShortcuts form(owner);
    form.Fill();
    ShowModal(form);
  }
  // The qualifier is needed: the bare name would find this method and call itself without end.
  void ShowSyntaxFileManager(QWidget* owner) override { tabrix::ShowSyntaxFileManager(owner); }
};

}  // namespace

void InstallTagsFilterDialogs() {
  // Static, so that the pointer handed over stays valid after this function returns.
  static TTagsFilterDialogs dialogs;
  InstallTagsDialogs(&dialogs);
}

}  // namespace tabrix
