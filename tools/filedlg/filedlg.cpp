// filedlg: the program's own file dialog, offscreen, answered from the
// command line.
//
//   filedlg [--save] [--filter TEXT] [--entry N] [--default-ext EXT]
//           [--options NAME,...] [--reply CODE]... FOLDER TYPED
//
// The dialog opens in FOLDER, file type N (from 0) is chosen, the named
// options (ptofFileMustExist, ptofOverwritePrompt, ...) are set, TYPED is
// typed into the name box and OK is pressed. Prints each accepted file, one
// a line; when the dialog stays open, "open", the name box's text and the
// folder shown. Each box goes to standard error as "box: " and its text and
// is answered by the next --reply code (6 Yes, 7 No, 1 OK, 2 Cancel), else
// by its safest button. Exit 0 accepted, 1 still open, 2 bad use.

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaEnum>
#include <QTest>
#include <cstdio>
#include <iterator>
#include <memory>

#include "common/uOptions.h"
#include "platform/MessageDlg.h"
#include "platform/RegStore.h"
#include "scriptio/ScriptIO.h"
#include "shell/fDlg.h"

using namespace tabrix;

namespace {

const char* const kOptionNames[] = {
    "ptofAllowMultiselect", "ptofCreatePrompt",    "ptofExtensionDifferent", "ptofFileMustExist",
    "ptofHideReadOnly",     "ptofNoChangeDir",     "ptofNoDereferenceLinks", "ptofNoReadOnlyReturn",
    "ptofNoTestFileCreate", "ptofNoValidate",      "ptofOverwritePrompt",    "ptofReadOnly",
    "ptofPathMustExist",    "ptofShareAware",      "ptofShowHelp",           "ptofAllowTree",
    "ptofShowTree",         "ptofShowHints",
};

int Usage(const char* why) {
  std::fprintf(stderr, "filedlg: %s\n", why);
  std::fprintf(stderr,
               "usage: filedlg [--save] [--filter TEXT] [--entry N] [--default-ext EXT] [--options NAME,...] "
               "[--reply CODE]... FOLDER TYPED\n");
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  bool save = false;
  QString filter = HTMLFilesFilter;
  int entry = 0;
  QString defaultExt;
  TPTOpenOptions options;
  QList<int> replies;
  QStringList positional;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args.at(i);
    const auto value = [&](QString& out) {
      if (i + 1 >= args.size()) return false;
      out = args.at(++i);
      return true;
    };
    QString text;
    if (arg == QLatin1String("--save")) {
      save = true;
    } else if (arg == QLatin1String("--filter")) {
      if (!value(filter)) return Usage("--filter needs a text");
    } else if (arg == QLatin1String("--entry")) {
      bool ok = false;
      if (!value(text) || (entry = text.toInt(&ok), !ok) || entry < 0) return Usage("--entry needs a number from 0");
    } else if (arg == QLatin1String("--default-ext")) {
      if (!value(defaultExt)) return Usage("--default-ext needs an extension");
    } else if (arg == QLatin1String("--options")) {
      if (!value(text)) return Usage("--options needs names");
      for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int found = -1;
        for (int n = 0; n < int(std::size(kOptionNames)); ++n)
          if (name.trimmed() == QLatin1String(kOptionNames[n])) found = n;
        if (found < 0) return Usage(qPrintable(QStringLiteral("unknown option ") + name));
        options.Include(static_cast<TPTOpenOption>(found));
      }
    } else if (arg == QLatin1String("--reply")) {
      bool ok = false;
      if (!value(text)) return Usage("--reply needs a code");
      replies << text.toInt(&ok);
      if (!ok) return Usage("--reply needs a number");
    } else if (arg.startsWith(QLatin1String("--"))) {
      return Usage(qPrintable(QStringLiteral("unknown switch ") + arg));
    } else {
      positional << arg;
    }
  }
  if (positional.size() != 2) return Usage("FOLDER and TYPED are needed");
  if (!QFileInfo(positional.at(0)).isDir()) return Usage("FOLDER is not a folder");
  TRegStore::Instance();

  SetMessageDlgHook([&replies](const MessageDlgRequest& request) {
    std::fflush(stdout);
    std::fprintf(stderr, "box: %s\n", script::Escaped(request.text).toUtf8().constData());
    std::fflush(stderr);
    return replies.isEmpty() ? DefaultAnswer(request.buttons) : replies.takeFirst();
  });

  std::unique_ptr<TMyFileDlg> dlg;
  if (save) dlg = std::make_unique<TMySaveDlg>();
  else dlg = std::make_unique<TMyOpenDlg>();
  dlg->setObjectName(save ? QStringLiteral("MySaveDlg") : QStringLiteral("MyOpenDlg"));
  dlg->Filter = filter;
  dlg->InitialDir = positional.at(0);
  dlg->DefaultExt = defaultExt;
  dlg->Options = options;
  bool stayedOpen = false;
  QStringList shown;
  SetModalHook([&](QDialog& dialog) {
    auto& form = static_cast<TMyFrmOpenDlg&>(dialog);
    if (entry >= form.FileTypesCbx->count() && entry > 0) {
      std::fprintf(stderr, "filedlg: there is no file type %d\n", entry);
      return int(mrCancel);
    }
    form.FileTypesCbx->setCurrentIndex(entry);
    form.FileTypesCbxSelEndOk(entry);
    form.FileNameEdt->setFocus();
    form.FileNameEdt->clear();
    QTest::keyClicks(form.FileNameEdt, positional.at(1));
    form.OpenBtnClick();
    if (form.result() == QDialog::Accepted) return int(mrOk);
    stayedOpen = true;
    shown = {QStringLiteral("open"), form.FileNameEdt->text(), form.Model.Folder};
    form.reject();
    return int(mrCancel);
  });
  bool accepted = false;
  try {
    accepted = dlg->Execute();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "filedlg: %s\n", error.what());
    return 2;
  }
  TRegStore::Instance().Flush();
  if (stayedOpen) {
    for (const QString& line : shown) script::PrintLine(line);
    return 1;
  }
  if (!accepted) return 1;
  for (const QString& file : dlg->Files) script::PrintLine(file);
  return 0;
}
