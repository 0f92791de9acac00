// The help viewer: VEXAHILF.TXT from the working directory, page by page.
#pragma once

namespace app {
// Shows the help text below the menu bar until Esc; a missing file gives a short notice.
void ShowHelp();
}  // namespace app
