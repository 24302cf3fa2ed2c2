#pragma once
// What every door does before a run: the command line read, the script read through once,
// the outputs checked, the player's settings read and the data folder entered. Messages go
// to the standard error, as "brizolan: why".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/options.h"
#include "app/settings_store.h"
#include "platform/printable.h"

namespace brizolan {

struct RunPlan {
    Options Opts;
    std::string Script;  // the script's text
    bool Shots = false;  // a line of the script takes a screenshot
    // The settings the run started with, and where what the player changes goes back to.
    std::unique_ptr<SettingsWriteBack> WriteBack;
};

// Where a door keeps the player's settings: a file natively, the browser's storage in a
// page; none when the run is to read and write none.
using SettingsPlace = std::function<std::unique_ptr<SettingsStore>(const Options&)>;
// The settings file: --settings FILE, else the player's default one.
std::unique_ptr<SettingsStore> NativeSettingsPlace(const Options& o);

// The plan of the run, or the status the program ends with before any run: 0 after --help,
// --version or --list-keys, 2 for a usage error, a bad script or an output that would
// destroy another file, 1 for any other failure, 128 + N for a signal while the script was
// being read.
std::variant<int, RunPlan> PrepareRun(const std::vector<std::string>& args,
                                      const SettingsPlace& settingsPlace);

// "brizolan: message" on the standard error, printable.
void PrintError(const std::string& message);

}  // namespace brizolan
