#pragma once
// The sample pane moved down to common/, where the document layer's dialogs
// reach it too.
#include "common/uSampleView.h"
