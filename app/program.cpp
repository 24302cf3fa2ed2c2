#include "app/program.h"

#include <filesystem>
#include <functional>
#include <variant>

#include "app/run_plan.h"
#include "app/session.h"
#include "app/signals.h"
#include "app/window_run.h"
#include "game/formek.h"
#include "platform/headless/headless.h"

namespace brizolan {

namespace {

// Plays the script's commands on the session, or ticks it until it is done; a failed shot
// or output is reported and fails the run.
int RunHeadless(const RunPlan& plan) {
    const Options& o = plan.Opts;
    HeadlessDisplay display;
    display.KeepFrames = false;
    HeadlessAudio audio;
    HeadlessInput input;
    TFormek formek(display, &audio, input, PacedTickRate(o));
    formek.Seed = o.Seed;
    formek.OnError = PrintError;
    Session session(formek, o, plan.Shots);
    if (!session.Start(PrintError, o.Part)) return 1;
    SalvageOnExit salvage(session);
    auto tick = [&](int lag) {
        audio.Advance(static_cast<std::uint64_t>(lag) * 1000);
        session.Tick(lag);
    };
    bool ok = true;
    try {
        if (!o.Script.empty()) {
            ScriptPlayer player(session, plan.Script, input, o);
            while (const auto lag = player.NextTick()) tick(*lag);
        } else {
            while (!session.Done()) tick(DefaultLag(o));
        }
    } catch (const std::exception& e) {
        PrintError(e.what());
        ok = false;
    }
    ok = session.Finish(PrintError) && ok;
    return EndStatus(ok);
}

// The window's loop: a step, then a sleep until the next one is due or an event arrives.
int RunWindowed(RunPlan& plan, const ApplicationFactory& makeWindowed) {
    std::unique_ptr<Application> app;
    try {
        app = makeWindowed(plan.Opts.Display);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }
    WindowRun run(*app, plan);
    if (!run.Start()) return run.Status();
    for (;;) {
        const WindowRun::Step step = run.Advance();
        if (step.Ended) break;
        if (step.WakeUs > app->NowUs()) app->WaitUntil(step.WakeUs);
    }
    // Only what the player changed at the window goes back into the file.
    run.SaveSettings();
    return run.Status();
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, const ApplicationFactory& makeWindowed) {
    EndSignals signals;
    try {
        // Naming the working folder fails when it has been removed under the program; that
        // ends the run with the message like any other failure here.
        (void)std::filesystem::current_path();
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }
    auto prepared = PrepareRun(args, NativeSettingsPlace);
    if (const int* status = std::get_if<int>(&prepared)) return *status;
    RunPlan& plan = std::get<RunPlan>(prepared);
    try {
        if (plan.Opts.Headless) return RunHeadless(plan);
        return RunWindowed(plan, makeWindowed);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }
}

}  // namespace brizolan
