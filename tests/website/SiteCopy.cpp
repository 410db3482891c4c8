// A second running copy of the web-site model for the suite's two-process
// test. It reads one command a line from standard input and answers one line:
//   open FILE     1 when the site opened
//   edit PATH     opens a file of the site for editing; 1 when this copy holds it
//   state PATH    the file's state image
//   tick          one turn of the shared-site watcher; how many reloads so far
//   close         closes the site; 1
//   crash         ends at once, leaving everything as it is
#include "WebSiteTestSupport.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace tabrix;

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  test::FakeProjectHost host;
  TTabrixProject project(&host);
  int reloads = 0;
  QObject::connect(&project, &TTabrixProject::SharedReload, [&] { ++reloads; });
  std::string line;
  while (std::getline(std::cin, line)) {
    const QString text = QString::fromStdString(line);
    const QString command = text.section(QLatin1Char(' '), 0, 0);
    const QString arg = text.section(QLatin1Char(' '), 1);
    QString answer;
    if (command == QLatin1String("open")) answer = QString::number(project.OpenWebSite(arg));
    else if (command == QLatin1String("edit")) {
      project.OpenSiteDocument(arg);
      answer = QString::number(project.Locks()->GetFileCheckOwner(arg) == project.PID());
    } else if (command == QLatin1String("state")) answer = QString::number(project.Locks()->GetFileStateIndex(arg));
    else if (command == QLatin1String("tick")) {
      project.CheckSharedChanges();
      answer = QString::number(reloads);
    } else if (command == QLatin1String("close")) answer = QString::number(project.CloseWebSite());
    else if (command == QLatin1String("crash")) _exit(0);
    std::cout << answer.toStdString() << std::endl;
  }
  return 0;
}
