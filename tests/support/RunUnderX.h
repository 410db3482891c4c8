#pragma once
// The current case run again, alone, in a process of its own under a virtual
// X server (xvfb-run) on the xcb platform, where the web engine and the
// window system paint and take input as on a desktop. A case calls it when
// it is not on xcb yet and takes the outcome as its own.

#include <QString>

namespace tabrix::test {

struct TRunUnderX {
  bool Started = false;  ///< false: xvfb-run (package xvfb) could not start
  bool Passed = false;
  QString Output;
};
TRunUnderX RunCaseUnderX(int timeoutMs = 300000);
/// True on the xcb platform.
bool OnX();

}  // namespace tabrix::test
