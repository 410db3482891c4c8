// Shows the program's reusable controls (and, as they come, its forms) in
// one window. With --screenshot FILE it saves a picture of the window and
// ends, which works on the offscreen platform too.
#include "common/CURLHistory.h"
#include "common/HETreeView.h"
#include "common/WinSplit.h"
#include "common/brincomb.h"
#include "common/brinedit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QTreeWidgetItem>

using namespace tabrix;

namespace {

QWidget* InputControls(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* form = new QFormLayout(page);

  auto* number = new TBrinEdit(page);
  number->NumericOnly = true;
  number->Max = 255;
  number->setText(QStringLiteral("128"));
  form->addRow(QStringLiteral("Red (0-255):"), number);

  auto* file = new TBrinEdit(page);
  file->FileFilter = QStringLiteral("HTML files|*.htm;*.html|All files|*.*");
  file->SetFileBrowser(true);
  file->setText(QStringLiteral("/home/user/site/index.html"));
  form->addRow(QStringLiteral("Image file:"), file);

  auto* password = new TBrinEdit(page);
  password->setEchoMode(QLineEdit::Password);
  password->setText(QStringLiteral("secret"));
  form->addRow(QStringLiteral("Password:"), password);

  auto* recent = new TBrinCombo(page);
  recent->addItems({QStringLiteral("images/logo.gif"), QStringLiteral("images/back.jpg")});
  form->addRow(QStringLiteral("Recent:"), recent);

  auto* address = new TURLHistory(page);
  address->AddURL(QStringLiteral("http://www.example.com/"));
  address->setEditText(QStringLiteral("http://www.example.com/"));
  form->addRow(QStringLiteral("Address:"), address);
  return page;
}

THETreeView* SortedTree(QWidget* parent) {
  auto* tree = new THETreeView(parent);
  tree->setHeaderLabel(QStringLiteral("Syntax files"));
  for (const char* group : {"Scripts", "Markup", "Styles"}) {
    auto* node = new QTreeWidgetItem(tree, {QString::fromLatin1(group)});
    for (const char* leaf : {"zeta", "alpha", "mid"}) new QTreeWidgetItem(node, {QString::fromLatin1(leaf)});
    node->setExpanded(true);
  }
  return tree;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption shot(QStringLiteral("screenshot"), QStringLiteral("Save a picture to FILE and end."),
                                QStringLiteral("FILE"));
  parser.addOption(shot);
  parser.process(app);

  QWidget window;
  window.setWindowTitle(QStringLiteral("Tabrix control gallery"));
  auto* row = new QHBoxLayout(&window);
  row->setSpacing(0);
  THETreeView* tree = SortedTree(&window);
  SetControlAlign(tree, TAlign::alLeft);
  tree->setFixedWidth(180);
  auto* split = new TWinSplit(&window);
  split->setFixedWidth(5);
  split->SetTargetControl(tree);
  split->SetMinTargetSize(80);
  row->addWidget(tree);
  row->addWidget(split);
  row->addWidget(InputControls(&window), 1);
  window.resize(640, 260);
  window.show();
  tree->SetSortType(stText);
  tree->SetSortType(stNone);

  if (!parser.isSet(shot)) return app.exec();
  QApplication::processEvents();
  return window.grab().save(parser.value(shot)) ? 0 : 1;
}
