#include "app/session.h"

#include <iostream>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"

namespace brizolan {

Session::Session(TFormek& formek, const Options& options) : formek_(formek), options_(options) {
    if (!options.Trace.empty()) {
        std::ostream* out = &std::cout;
        if (options.Trace != "-") {
            traceFile_ =
                std::make_unique<std::ofstream>(options.Trace, std::ios::binary | std::ios::trunc);
            if (!*traceFile_) throw GameError("Cannot write file " + options.Trace);
            out = traceFile_.get();
        }
        trace_ = std::make_unique<TraceWriter>(*out);
    }
    formek_.WaveList.OnSoundCall = [this](const char* verb, const std::string& name) {
        sounds_.emplace_back(verb, name);
    };
}

bool Session::Start(const std::function<void(const std::string&)>& showError) {
    try {
        formek_.FormCreate();
        if (!options_.Record.empty()) {
            ScriptCommand seed;
            seed.Type = ScriptCommand::Kind::Seed;
            seed.Seed = formek_.SeedUsed();
            recording_.push_back(seed);
        }
        formek_.DXDraw.Initialize();
    } catch (const std::exception& e) {
        showError(e.what());
        return false;
    }
    return true;
}

void Session::Tick(int lag) {
    sounds_.clear();
    const long long before = formek_.DXDraw.Presents();
    formek_.RunHandler([&] { formek_.DXTimerTimer(lag); });
    const bool drawn = formek_.DXDraw.Presents() > before;
    ++ticks_;
    if (drawn) lastFrame_ = formek_.DXDraw.OffscreenSurface();
    if (trace_) trace_->Tick(ticks_, lag, drawn, formek_, sounds_);
    if (!options_.Record.empty()) {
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
    if (trace_) trace_->Key(ticks_, key, formek_, sounds_);
    ScriptCommand press;
    press.Type = ScriptCommand::Kind::Key;
    press.Key = key;
    Record(press);
}

void Session::Focus(bool gained) {
    ScriptCommand focus;
    focus.Type = ScriptCommand::Kind::Focus;
    focus.Focused = gained;
    Record(focus);
}

void Session::Record(ScriptCommand command) {
    if (options_.Record.empty()) return;
    // Runs of equal ticks become one line.
    if (command.Type == ScriptCommand::Kind::Tick && !recording_.empty()) {
        ScriptCommand& last = recording_.back();
        if (last.Type == ScriptCommand::Kind::Tick && last.Lag == command.Lag &&
            last.Hold == command.Hold) {
            last.Count += command.Count;
            return;
        }
    }
    recording_.push_back(std::move(command));
}

void Session::Shot(const std::string& file) {
    if (!lastFrame_) throw GameError("No frame has been presented yet for " + file);
    StoredPicture picture;
    picture.Width = lastFrame_->Width();
    picture.Height = lastFrame_->Height();
    picture.Rgb.reserve(lastFrame_->Pixels().size());
    for (Pixel p : lastFrame_->Pixels()) picture.Rgb.push_back(ToRgb(p));
    WriteFileBytes(file, EncodePng(picture));
}

bool Session::Done() const {
    return formek_.Closed() || (options_.MaxTicks && ticks_ >= *options_.MaxTicks);
}

void Session::Finish() {
    // The recording and the trace first: a screenshot that cannot be made (no frame was
    // ever presented) must not lose them.
    if (!options_.Record.empty()) {
        std::string text = "# recorded input; play it again with --script\n";
        for (const ScriptCommand& c : recording_) text += FormatCommand(c) + "\n";
        WriteFileBytes(options_.Record,
                       {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    if (trace_) trace_->End(ticks_, formek_.Closed());
    if (!options_.Screenshot.empty()) Shot(options_.Screenshot);
}

}  // namespace brizolan
