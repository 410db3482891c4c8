#pragma once
// The main window's centre for the benchmarks of document windows: an MDI
// area with its document list, painted once; the windows go with it.

#include "BenchViews.h"
#include "document/uMDI.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

namespace tabrix::bench {

struct TDocumentArea {
  TDocumentArea() : mdi(&area, &tabs) {
    InstallMDI(&mdi);
    FirstPaint(area);
  }
  ~TDocumentArea() {
    for (QMdiSubWindow* sub : area.subWindowList()) delete sub;
    InstallMDI(nullptr);
  }
  TDocumentArea(const TDocumentArea&) = delete;
  TDocumentArea& operator=(const TDocumentArea&) = delete;
  QMdiArea area;
  QTabBar tabs;
  TMDI mdi;
};

}  // namespace tabrix::bench
