#pragma once
// One run of the game: the window's handlers driven by input from the devices or from a
// script, with the trace, the recording and the screenshots the command line asks for.
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/output_file.h"
#include "app/script.h"
#include "app/trace.h"
#include "game/formek.h"
#include "platform/application.h"
#include "platform/codec.h"
#include "platform/headless/headless.h"

namespace brizolan {

class Session {
  public:
    // shots: whether the run takes screenshots besides --screenshot (a script's "shot"):
    // only then is each presented frame kept, as a copy nobody asks for costs a whole frame.
    Session(TFormek& formek, const Options& options, bool shots = false);

    // The creation handler and the first showing of the window, then the outputs are opened
    // (each in a temporary file of its folder: nothing is written over before the start has
    // succeeded). A failure is reported and answers false: the program then ends with a
    // non-zero status instead of running on with no sprites or nothing drawn. part: 1 to 5
    // starts the mission at that part's story picture; 0 the main menu.
    bool Start(const std::function<void(const std::string&)>& showError, int part = 0);

    // Each writes its trace line and records the command; a trace or recording that cannot
    // be written throws GameError with the reason.
    void Tick(int lag);
    void Key(std::uint16_t key);
    void Focus(bool gained);
    // Writes the frame presented by the last tick that drew one.
    void Shot(const std::string& file);

    long long Ticks() const { return ticks_; }
    // The furthest part of the mission this game has shown the story of or flown.
    int FurthestPart() const { return furthestPart_; }
    // The frame presented by the last tick that drew one; none before the first.
    const std::optional<Surface>& LastFrame() const { return lastFrame_; }
    // The game closed its window, --max-ticks was reached, or a signal asked the run to end.
    bool Done() const;
    // Finishes the outputs: the recording, the end of the trace, then the screenshot. Each
    // failure is reported; answers whether all of them were written.
    bool Finish(const std::function<void(const std::string&)>& report);
    // For an end that skips the normal one (the process exits from inside a library): the
    // recording is finished and the trace kept as far as it goes, without its end line.
    void Salvage() noexcept;

  private:
    void Record(const ScriptCommand& command);
    void WriteRecorded(const ScriptCommand& command);
    void WriteTrace();
    void NotePart();

    TFormek& formek_;
    const Options& options_;
    long long ticks_ = 0;
    int furthestPart_ = 0;
    SoundCalls sounds_;
    std::ostringstream line_;  // the trace line being made
    TraceWriter trace_{line_};
    OutputFile traceFile_;
    OutputFile recordFile_;
    std::optional<ScriptCommand> pendingTicks_;  // equal ticks not yet written as one line
    bool keepFrames_;
    std::optional<Surface> lastFrame_;
};

// A frame as the PNG writer takes it.
StoredPicture ToStoredPicture(const Surface& frame);

// The LagCount of a tick that nothing else times: 1000 / tick rate, 1 when unpaced.
int DefaultLag(const Options& options);

// Plays a script's commands on a session one tick at a time, so that a loop that gets its
// ticks from elsewhere (a window's timer, a browser's frame callback) plays it the same way.
// The script's held states go to input, which stands in for the devices.
class ScriptPlayer {
  public:
    // The script's text must outlive the player.
    ScriptPlayer(Session& session, std::string_view script, HeadlessInput& input,
                 const Options& options);

    // Handles the commands before the next tick that is to run (key presses, focus, shots)
    // and answers its LagCount, for the caller to run with Session::Tick; nothing once the
    // script is used up or the session is done. A stretch of ticks while the focus is lost is
    // passed over at once. Throws ScriptError as ScriptReader does, and as a failed shot does.
    std::optional<int> NextTick();

  private:
    Session& session_;
    ScriptReader reader_;
    HeadlessInput& input_;
    const Options& options_;
    long long ticksLeft_ = 0;  // of the tick command being played
    int lag_ = 1;
};

// While one lives, the session's outputs are saved when the process exits from inside a
// library (Xlib ends the process when the X server goes away) instead of by the run's
// normal end.
class SalvageOnExit {
  public:
    explicit SalvageOnExit(Session& session);
    ~SalvageOnExit();
    SalvageOnExit(const SalvageOnExit&) = delete;
    SalvageOnExit& operator=(const SalvageOnExit&) = delete;
};

// The status of a run that has finished its outputs: 1 when one failed, 128 + N after a
// signal, else 0.
int EndStatus(bool ok);

}  // namespace brizolan
