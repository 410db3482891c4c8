#pragma once
// The colour and font dialogs' sample pane in the program's own viewer: a
// single-page view that keeps no history, fetches nothing and follows no
// link, so a sample can only ever show what its dialog gave it.

#include "tagdialogs/uSampleView.h"

namespace tabrix::scout {

/// A sample pane over a new view inside parent.
std::unique_ptr<ISampleView> MakeScoutSampleView(QWidget* parent);

/// Makes every sample pane the dialogs create from now on a view of ours.
void InstallScoutSampleView();

}  // namespace tabrix::scout
