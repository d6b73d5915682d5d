// The game's page (the web build): the game on the page's canvas, its frames run by the
// page's script (app/web/BrowserPlay.h). main() returns once the game has started; the
// page keeps it.

#include <iostream>
#include <string>

#include "app/web/BrowserPlay.h"

int main() {
    using namespace Orvane::Toppleyard;
    GameOptions options;
    options.dataFolder = app::kBrowserDataFolder;
    options.dataFolderInWords = "this browser's storage for the game";
    options.openAudioDevice = true;
    options.synthesizeSounds = true;
    options.checkWork = ty::DefaultWorkMode();
    // The console shows information as log lines and errors as errors.
    options.logStreams = ty::LogStreams::ByLevel;
    app::FitScreenToPage(options);
    std::string error;
    if (!app::StartInPage(options, &error)) {
        std::cerr << "toppleyard: " << error << "\n";
        return 1;
    }
    return 0;
}
