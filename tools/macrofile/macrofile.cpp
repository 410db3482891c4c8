// macrofile FILE [--save OUT]: the tree a macros file gives the Macros panel
// (a missing file: empty), one line per node below the root in tree order:
// a tab per level below the root's children, then a category's name, or
// "{name}", a tab, the text before and a tab and the text after (escaped as
// docscript's). --save writes the tree to OUT as the panel saves it.
// Exit 1 with a message when a file cannot be read or written.

#include "panels/uMacroFile.h"
#include "scriptio/ScriptIO.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tabrix;
using namespace tabrix::script;

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  const bool save = args.size() == 3 && args.at(1) == QLatin1String("--save");
  if (args.size() != 1 && !save) {
    std::fprintf(stderr, "usage: macrofile FILE [--save OUT]\n");
    return 2;
  }
  TMacroTree tree;
  QString error;
  if (!tree.Load(args.at(0), &error)) {
    std::fprintf(stderr, "macrofile: cannot read %s: %s\n", qPrintable(args.at(0)), qPrintable(error));
    return 1;
  }
  const auto print = [](const TMacroNode& node, int depth) {
    QString line(depth, QLatin1Char('\t'));
    if (node.IsMacro) {
      line += Escaped(node.NodeText()) + QLatin1Char('\t') + Escaped(node.Macro.Before) + QLatin1Char('\t') +
              Escaped(node.Macro.After);
    } else {
      line += Escaped(node.Name);
    }
    PrintLine(line);
  };
  for (const TMacroNode& child : tree.Root.Children) {
    print(child, 0);
    for (const TMacroNode& grandchild : child.Children) print(grandchild, 1);
  }
  if (save && !tree.Save(args.at(2), &error)) {
    std::fprintf(stderr, "macrofile: cannot write %s: %s\n", qPrintable(args.at(2)), qPrintable(error));
    return 1;
  }
  return 0;
}
