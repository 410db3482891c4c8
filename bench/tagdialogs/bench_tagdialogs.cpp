// The link dialog on a 10 MB page with 1,000 named anchors: from the Insert
// Link command to the dialog shown with its Jump list filled, and from OK to
// the link in the text and the view repainted at the page's end.
#include "../support/BenchDocuments.h"
#include "components/uHTMLEditView.h"
#include "document/fDoc.h"
#include "tagdialogs/fLink.h"
#include "tagdialogs/uTagDialogsInstall.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace tabrix;
using namespace tabrix::bench;

namespace {

// The shared 10 MB page with an anchor before each of its first 1,000
// sections.
void WriteAnchoredPage(const QString& path) {
  QByteArray page = MakeTenMegabytePage();
  const QByteArray heading = "<H2 ALIGN=\"center\">";
  qsizetype at = 0;
  for (int i = 0; i < 1000; ++i) {
    at = page.indexOf(heading, at);
    const QByteArray anchor = "<A NAME=\"s" + QByteArray::number(i) + "\"></A>";
    page.insert(at, anchor);
    at += anchor.size() + heading.size();
  }
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(page);
}

TfrmDoc* gDoc = nullptr;

void BM_InsertLinkToDialogShown(benchmark::State& state) {
  TfrmDoc* doc = gDoc;
  doc->SelectRange(doc->DocLength() / 2, 10);
  double seconds = 0;
  int targets = 0;
  QElapsedTimer timer;
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    form.show();
    QApplication::processEvents();
    targets = static_cast<TfrmLink&>(form).cmbJump->count();
    seconds = timer.nsecsElapsed() / 1e9;
    return mrCancel;
  });
  for (auto _ : state) {
    timer.start();
    doc->InsertLink(1);
    state.SetIterationTime(seconds);
  }
  SetModalHook(previous);
  if (targets != 1000) state.SkipWithError("the Jump list is not filled");
}
BENCHMARK(BM_InsertLinkToDialogShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

void BM_LinkOkToRepaintAtTheEnd(benchmark::State& state) {
  TfrmDoc* doc = gDoc;
  QElapsedTimer timer;
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    auto& link = static_cast<TfrmLink&>(form);
    form.show();
    QApplication::processEvents();
    link.txtURL->setEditText(QStringLiteral("last.htm"));
    timer.start();
    form.done(QDialog::Accepted);
    return mrOk;
  });
  for (auto _ : state) {
    const int length = doc->DocLength();
    doc->SetCaretPos(length);
    doc->InsertLink(1);
    doc->rtfDoc()->viewport()->repaint();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    if (doc->DocLength() == length) state.SkipWithError("the link did not go in");
  }
  SetModalHook(previous);
}
BENCHMARK(BM_LinkOkToRepaintAtTheEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);

}  // namespace

int main(int argc, char** argv) {
  return RunOnWrittenDocument(
      argc, argv, QStringLiteral("anchors.html"),
      [](const QString& file) {
        WriteAnchoredPage(file);
        InstallTagDialogForms();
      },
      gDoc);
}
