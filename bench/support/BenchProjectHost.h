#pragma once
// A host for the web-site model in benchmarks: no document windows, no
// status line, no toolbar.

#include "website/uProject.h"

namespace tabrix::bench {

class TNoDocumentsHost : public TProjectHost {
 public:
  bool CloseAllDocuments() override { return true; }
  void ShowStatus(const QString&) override {}
  void EnableToolbarCommand(int, bool) override {}
};

}  // namespace tabrix::bench
