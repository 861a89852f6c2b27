// The About box of WynFM and SetupWyn.
#pragma once

#include "common/ui/about_box.h"
#include "common/environment_detect.h"

namespace wyn {

class Dialogs;

// Shows the box and waits for a key or a click.
void ShowAboutBox(Dialogs& dialogs, const AboutBoxText& text, const DetectedEnvironment& env);

}  // namespace wyn
