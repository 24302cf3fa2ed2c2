/*
 * Runs the game from its start to the exit status and writes what the run leaves behind. Ticks and
 * key presses go through a Session, which calls the game's handlers and then adds to the trace and
 * the recording if they are open; a script player can supply the ticks. Start opens both files,
 * Finish commits them at a normal end, and Salvage does so at an exit that comes while a
 * SalvageOnExit stands. The recording is itself a script, so its lines follow the order the script
 * reader demands.
 */
#include "app/session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/option_table.h"
#include "app/signals.h"
#include "platform/codec.h"
#include "platform/error.h"

namespace brizolan {

namespace {

constexpr const char* kRecordingHeader = "# recorded input; play it again with --script\n";

}  // namespace

// Frames are copied only when something may want one, a script's shot or the final screenshot. The
// sound callback holds this, so the session must stay at its address while the callback is set.
Session::Session(TFormek& formek, const Options& options, bool shots)
    : formek_(formek), options_(options), keepFrames_(shots || !options.Screenshot.empty()) {
    formek_.Game.TextLanguage = RunLanguage(options);
    formek_.WaveList.OnSoundCall = [this](const char* verb, const std::string& name) {
        sounds_.emplace_back(verb, name);
    };
}

// The assists are set before FormCreate, and the part is chosen after it. The files are opened
// last, once the game is up; a failure anywhere abandons both, tells showError and answers false.
bool Session::Start(const std::function<void(const std::string&)>& showError, int part) {
    try {
        formek_.Game.Assist = GameAssists(options_);
        trace_.SetAssists(formek_.Game.Assist);
        formek_.FormCreate();
        if (part > 0) formek_.StartAtPart(part);
        formek_.DXDraw.Initialize();
        if (!options_.Trace.empty()) traceFile_.Open(options_.Trace);
        if (!options_.Record.empty()) {
            recordFile_.Open(options_.Record);
            recordFile_.Write(kRecordingHeader);
            ScriptCommand seed;
            seed.Type = ScriptCommand::Kind::Seed;
            // The seed the game really used, so that a run started without a given one can be
            // repeated.
            seed.Seed = formek_.SeedUsed();
            WriteRecorded(seed);
            // A run that started at a later part replays only from there.
            if (part > 0) {
                ScriptCommand start;
                start.Type = ScriptCommand::Kind::Part;
                start.Part = part;
                WriteRecorded(start);
            }
            // Each assist that is on, so that the recording plays the same game anywhere.
            for (const OptionRow& row : OptionTable()) {
                if (row.ScriptWord.empty()) continue;
                const long long value = row.Option.Get(options_).Number;
                if (value == row.Option.Get(Options{}).Number) continue;
                ScriptCommand assist;
                assist.Type = ScriptCommand::Kind::Assist;
                assist.Assist = std::string(row.ScriptWord);
                assist.Value = value;
                WriteRecorded(assist);
            }
        }
    } catch (const std::exception& e) {
        traceFile_.Abandon();
        recordFile_.Abandon();
        showError(e.what());
        return false;
    }
    return true;
}

void Session::WriteTrace() {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    traceFile_.Write(line_.str());  // an older libc++ (the browser build's) has no view()
#else
    traceFile_.Write(line_.view());
#endif
    line_.str({});
}

// Sounds are cleared first, so the trace of a tick holds those made during it. The count of
// presents tells whether this tick drew anything; if not, lastFrame_ keeps the older picture.
// ticks_ goes up before the trace is written, so the first tick is number 1.
void Session::Tick(int lag) {
    sounds_.clear();
    const long long before = formek_.DXDraw.Presents();
    formek_.RunHandler([&] { formek_.DXTimerTimer(lag); });
    const bool drawn = formek_.DXDraw.Presents() > before;
    ++ticks_;
    if (drawn && keepFrames_) lastFrame_ = formek_.DXDraw.PresentedFrame();
    NotePart();
    if (traceFile_.IsOpen()) {
        trace_.Tick(ticks_, lag, drawn, formek_, sounds_);
        WriteTrace();
    }
    if (recordFile_.IsOpen()) {
        ScriptCommand tick;
        tick.Type = ScriptCommand::Kind::Tick;
        tick.Count = 1;
        tick.Lag = lag;
        const InputStates& states = formek_.DXInput.States();
        for (int s : {StateUp, StateDown, StateLeft, StateRight}) tick.Hold[s] = states[s];
        Record(tick);
    }
}

void Session::Key(std::uint16_t key) {
    sounds_.clear();
    formek_.RunHandler([&] { formek_.FormKeyDown(key); });
    NotePart();
    if (traceFile_.IsOpen()) {
        trace_.Key(ticks_, key, formek_, sounds_);
        WriteTrace();
    }
    ScriptCommand press;
    press.Type = ScriptCommand::Kind::Key;
    press.Key = key;
    Record(press);
}

// Keeps the highest part reached in a mission, from 1 to 5. Level 2 on the level-done screen
// counts as 3; level 5 there would give 6 and is clamped to 5.
void Session::NotePart() {
    const GameState& s = formek_.Game.State;
    if (s.GameMode != ModeMission) return;
    // The story picture shown at the end of a part is that of the next one.
    const int part = s.Screen == ScreenLevelDone ? s.Level + 1 : s.Level;
    furthestPart_ = std::max(furthestPart_, std::clamp(part, 1, 5));
}

void Session::Focus(bool gained) {
    ScriptCommand focus;
    focus.Type = ScriptCommand::Kind::Focus;
    focus.Focused = gained;
    Record(focus);
}

// A command goes to the file as soon as it is complete: a run of equal ticks becomes one
// line, written when a different command comes or the run ends.
void Session::Record(const ScriptCommand& command) {
    if (!recordFile_.IsOpen()) return;
    if (command.Type == ScriptCommand::Kind::Tick) {
        // Equal means the same lag and the same held states: three ticks with lag 16 and Left held
        // become "tick 3 lag 16 hold Left".
        if (pendingTicks_ && pendingTicks_->Lag == command.Lag &&
            pendingTicks_->Hold == command.Hold) {
            pendingTicks_->Count += command.Count;
            return;
        }
        if (pendingTicks_) WriteRecorded(*pendingTicks_);
        pendingTicks_ = command;
        return;
    }
    if (pendingTicks_) WriteRecorded(*pendingTicks_);
    pendingTicks_.reset();
    WriteRecorded(command);
}

void Session::WriteRecorded(const ScriptCommand& command) {
    recordFile_.Write(FormatCommand(command) + "\n");
    recordFile_.Flush();
}

// The picture is the last one presented, which may be older than the last tick, and exists only if
// the constructor was told to keep frames. It is encoded before the file is opened, so a failure
// there leaves the file alone.
void Session::Shot(const std::string& file) {
    if (!lastFrame_) throw GameError("No frame has been presented yet for " + file);
    const std::vector<std::uint8_t> png = EncodePng(ToStoredPicture(*lastFrame_));
    OutputFile out;
    out.Open(file);
    out.Write({reinterpret_cast<const char*>(png.data()), png.size()});
    out.Commit();
}

StoredPicture ToStoredPicture(const Surface& frame) {
    StoredPicture picture;
    picture.Width = frame.Width();
    picture.Height = frame.Height();
    picture.Rgb.reserve(frame.Pixels().size());
    for (Pixel p : frame.Pixels()) picture.Rgb.push_back(ToRgb(p));
    return picture;
}

bool Session::Done() const {
    return formek_.Closed() || (options_.MaxTicks && ticks_ >= *options_.MaxTicks) ||
           EndSignal() != 0;
}

bool Session::Finish(const std::function<void(const std::string&)>& report) {
    bool ok = true;
    // A run a signal ended before its first tick (during the start) has nothing to say: the
    // old files stay as they were, as after a failed start.
    if (ticks_ == 0 && EndSignal()) {
        recordFile_.Abandon();
        traceFile_.Abandon();
    }
    // The recording and the trace first: a screenshot that cannot be made (no frame was
    // ever presented) must not lose them.
    try {
        if (recordFile_.IsOpen()) {
            if (pendingTicks_) WriteRecorded(*pendingTicks_);
            pendingTicks_.reset();
            recordFile_.Commit();
        }
    } catch (const std::exception& e) {
        report(e.what());
        ok = false;
    }
    try {
        if (traceFile_.IsOpen()) {
            trace_.End(ticks_, formek_.Closed());
            WriteTrace();
            traceFile_.Commit();
        }
    } catch (const std::exception& e) {
        report(e.what());
        ok = false;
    }
    try {
        if (!options_.Screenshot.empty()) Shot(options_.Screenshot);
    } catch (const std::exception& e) {
        report(e.what());
        ok = false;
    }
    return ok;
}

// Completes the recording with its waiting ticks, which exist only in memory until then. The
// function is noexcept, so errors are printed here: one that escaped would end the program through
// std::terminate.
void Session::Salvage() noexcept {
    try {
        if (recordFile_.IsOpen()) {
            if (pendingTicks_) WriteRecorded(*pendingTicks_);
            pendingTicks_.reset();
            recordFile_.Commit();
        }
        if (traceFile_.IsOpen()) {
            traceFile_.Commit();
            std::cerr << "brizolan: the run was cut short; the trace " << options_.Trace
                      << " ends without its end line" << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "brizolan: " << e.what() << std::endl;
    }
}

namespace {
Session* salvaged = nullptr;
extern "C" void SalvageAtExit();
extern "C" void SalvageAtExit() {
    if (salvaged) salvaged->Salvage();
}
}  // namespace

// std::exit runs atexit handlers without unwinding the stack, so a guard in a local variable still
// points to its session then. One session is covered at a time: a newer guard replaces the
// pointer, while the static registers the handler once.
SalvageOnExit::SalvageOnExit(Session& session) {
    static const bool registered = std::atexit(SalvageAtExit) == 0;
    (void)registered;
    salvaged = &session;
}

// After a normal return the handler must find null and not a session that is gone, so the guard
// has to be destroyed before its session.
SalvageOnExit::~SalvageOnExit() {
    salvaged = nullptr;
}

// A failed output outranks a signal: the status is 1 then, and otherwise, for example, 130 after
// signal 2.
int EndStatus(bool ok) {
    if (!ok) return 1;
    if (const int signal = EndSignal()) return 128 + signal;
    return 0;
}

// Whole milliseconds per tick, rounded down: a rate of 60 gives 16. A rate above 1000 would give 0
// and is raised to 1, which is also the answer when there is no positive rate.
int DefaultLag(const Options& options) {
    const int rate = PacedTickRate(options);
    return rate > 0 ? std::max(1, 1000 / rate) : 1;
}

ScriptPlayer::ScriptPlayer(Session& session, std::string_view script, HeadlessInput& input,
                           const Options& options)
    : session_(session), reader_(script), input_(input), options_(options) {}

// Gives the lag of the next tick, or nullopt when the run or the script is over. Keys, focus
// changes and shots are carried out on the way, so the caller must run the returned tick before
// asking again, or they would come too early. "tick 3" answers three calls before another line is
// read.
std::optional<int> ScriptPlayer::NextTick() {
    ScriptCommand c;
    while (!session_.Done()) {
        if (ticksLeft_ > 0) {
            --ticksLeft_;
            return lag_;
        }
        if (!reader_.Next(c)) return std::nullopt;
        switch (c.Type) {
            case ScriptCommand::Kind::Seed:
            case ScriptCommand::Kind::Part:
            case ScriptCommand::Kind::Assist:
                break;  // taken before the start
            case ScriptCommand::Kind::Tick:
                input_.Held.clear();
                for (int s : {StateUp, StateDown, StateLeft, StateRight})
                    if (c.Hold[s]) input_.Held.insert(KeyForState(s));
                // No tick runs while the window is not active: the whole stretch is passed
                // over at once, whatever its count.
                if (!input_.Focused) break;
                ticksLeft_ = c.Count;
                lag_ = c.Lag.value_or(DefaultLag(options_));
                break;
            case ScriptCommand::Kind::Key:
                session_.Key(c.Key);
                break;
            case ScriptCommand::Kind::Focus:
                input_.Focused = c.Focused;
                session_.Focus(c.Focused);
                break;
            case ScriptCommand::Kind::Shot:
                session_.Shot((std::filesystem::path(options_.Shots) / c.File).string());
                break;
        }
    }
    return std::nullopt;
}

}  // namespace brizolan
