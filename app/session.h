#pragma once
// One run of the game: the window's handlers driven by input from the devices or from a
// script, with the trace, the recording and the screenshots the command line asks for.
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/formek.h"
#include "app/options.h"
#include "app/script.h"
#include "app/trace.h"
#include "platform/application.h"

namespace brizolan {

class Session {
  public:
    Session(TFormek& formek, const Options& options);

    // The creation handler and the first showing of the window. A failure is reported and
    // answers false: the program then ends with a non-zero status instead of running on with
    // no sprites or nothing drawn.
    bool Start(const std::function<void(const std::string&)>& showError);

    void Tick(int lag);
    void Key(std::uint16_t key);
    void Focus(bool gained);
    // Writes the frame presented by the last tick that drew one.
    void Shot(const std::string& file);

    long long Ticks() const { return ticks_; }
    // The game closed its window, or --max-ticks was reached.
    bool Done() const;
    // Writes the screenshot, the end of the trace and the recording.
    void Finish();

  private:
    void Record(ScriptCommand command);

    TFormek& formek_;
    const Options& options_;
    long long ticks_ = 0;
    SoundCalls sounds_;
    std::unique_ptr<std::ofstream> traceFile_;
    std::unique_ptr<TraceWriter> trace_;
    std::vector<ScriptCommand> recording_;
    std::optional<Surface> lastFrame_;
};

// Runs the program; the factory makes the windowed application (SDL), which this library
// does not link. Answers the exit status.
using ApplicationFactory = std::function<std::unique_ptr<Application>(const DisplayOptions&)>;
int RunProgram(const std::vector<std::string>& args, const ApplicationFactory& makeWindowed);

}  // namespace brizolan
