// The program: the command line, then a headless run or a run in the real window.
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/session.h"
#include "platform/application.h"
#include "platform/data_file.h"
#include "platform/error.h"
#include "platform/headless/headless.h"

namespace brizolan {

namespace {

void PrintError(const std::string& message) {
    std::cerr << "brizolan: " << message << std::endl;
}

// Output files are named from where the program was started, not from the data folder.
std::string Absolute(const std::string& path) {
    if (path.empty() || path == "-") return path;
    return std::filesystem::absolute(path).string();
}

// The data folder of an installed program, where its install rules put the two files:
// share/brizolan beside the program's bin folder, whatever prefix it was installed under.
// None where the program was not built for installing.
std::optional<std::filesystem::path> InstalledDataDir() {
#ifdef BRIZOLAN_DATA_FROM_PROGRAM
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return (program.parent_path() / BRIZOLAN_DATA_FROM_PROGRAM).lexically_normal();
#endif
    return std::nullopt;
}

// The folder the data files are opened in: the one asked for, else the working directory
// when it has a "Data.orv" (the game's own place for them, so that a folder of one's own
// files always wins), else the installed data folder when that has one. With none of them
// the working directory stays, and the data file's error names the missing file there.
std::optional<std::filesystem::path> DataFolder(const Options& o) {
    if (!o.DataDir.empty()) return o.DataDir;
    std::error_code ec;
    if (std::filesystem::exists("Data.orv", ec)) return std::nullopt;
    const auto installed = InstalledDataDir();
    if (installed && std::filesystem::exists(*installed / "Data.orv", ec)) return installed;
    return std::nullopt;
}

int DefaultLag(const Options& o) {
    return o.TickRate > 0 ? std::max(1, 1000 / o.TickRate) : 1;
}

void HoldStates(HeadlessInput& input, const InputStates& hold) {
    input.Held.clear();
    for (int s : {StateUp, StateDown, StateLeft, StateRight})
        if (hold[s]) input.Held.insert(KeyForState(s));
}

// Plays the script's commands on the session; tick waits for the next tick slot with
// wait(), which answers false when the run must end.
void PlayScript(Session& session, const std::vector<ScriptCommand>& script, HeadlessInput& input,
                const Options& o, const std::function<bool()>& wait,
                const std::function<void(int)>& beforeTick, const std::string& startDir) {
    for (const ScriptCommand& c : script) {
        if (session.Done()) return;
        switch (c.Type) {
            case ScriptCommand::Kind::Seed:
                break;  // taken before the start
            case ScriptCommand::Kind::Tick:
                HoldStates(input, c.Hold);
                for (long long i = 0; i < c.Count && !session.Done(); ++i) {
                    if (!input.Focused) continue;  // no ticks while the window is not active
                    if (!wait()) return;
                    const int lag = c.Lag.value_or(DefaultLag(o));
                    beforeTick(lag);
                    session.Tick(lag);
                }
                break;
            case ScriptCommand::Kind::Key:
                session.Key(c.Key);
                break;
            case ScriptCommand::Kind::Focus:
                input.Focused = c.Focused;
                session.Focus(c.Focused);
                break;
            case ScriptCommand::Kind::Shot:
                session.Shot(std::filesystem::path(startDir) / c.File);
                break;
        }
    }
}

int RunHeadless(const Options& o, const std::vector<ScriptCommand>& script,
                const std::string& startDir) {
    HeadlessDisplay display;
    HeadlessAudio audio;
    HeadlessInput input;
    TFormek formek(display, &audio, input, o.TickRate);
    formek.Seed = o.Seed;
    formek.OnError = PrintError;
    Session session(formek, o);
    if (!session.Start(PrintError)) return 1;
    auto advance = [&](int lag) { audio.Advance(static_cast<std::uint64_t>(lag) * 1000); };
    if (!o.Script.empty()) {
        PlayScript(
            session, script, input, o, [] { return true; }, advance, startDir);
    } else {
        while (!session.Done()) {
            advance(DefaultLag(o));
            session.Tick(DefaultLag(o));
        }
    }
    session.Finish();
    return 0;
}

int RunWindowed(const Options& o, const std::vector<ScriptCommand>& script,
                const std::string& startDir, const ApplicationFactory& makeWindowed) {
    std::unique_ptr<Application> app;
    try {
        app = makeWindowed(o.Display);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }
    // A script's input stands in for the devices, so that the run is the script's alone.
    HeadlessInput scripted;
    const bool scriptedRun = !o.Script.empty();
    InputSource& input = scriptedRun ? static_cast<InputSource&>(scripted) : app->Input();
    TFormek formek(app->Display(), app->Audio(), input, o.TickRate);
    formek.Seed = o.Seed;
    formek.OnError = [&](const std::string& m) { app->ShowError(m); };
    Session session(formek, o);
    if (!session.Start([&](const std::string& m) { app->ShowError(m); })) return 1;

    bool active = true;
    // Handles the waiting events; answers false when the window was closed from outside.
    auto pump = [&] {
        AppEvent e;
        while (app->PollEvent(e)) {
            switch (e.Type) {
                case AppEvent::Kind::KeyDown:
                    if (!scriptedRun) session.Key(e.Key);
                    break;
                case AppEvent::Kind::FocusGained:
                case AppEvent::Kind::FocusLost:
                    if (scriptedRun) break;
                    active = e.Type == AppEvent::Kind::FocusGained;
                    // The timer ticks only while the window is active; coming back, the
                    // first tick counts only the time since.
                    if (active) formek.DXTimer.Activated(app->NowUs());
                    session.Focus(active);
                    break;
                case AppEvent::Kind::Quit:
                    formek.Close();
                    break;
            }
        }
        return !formek.Closed();
    };
    // Waits for the next due tick; answers the LagCount the timer gives.
    auto nextTick = [&]() -> std::optional<int> {
        while (pump() && !session.Done()) {
            if (!active) {
                app->WaitUntil(app->NowUs() + 20000);
                continue;
            }
            if (auto lag = formek.DXTimer.Idle(app->NowUs())) return lag;
            if (formek.DXTimer.TickRate() > 0) app->WaitUntil(formek.DXTimer.NextDueUs());
        }
        return std::nullopt;
    };

    try {
        if (scriptedRun) {
            PlayScript(
                session, script, scripted, o, [&] { return nextTick().has_value(); }, [](int) {},
                startDir);
        } else {
            while (auto lag = nextTick()) session.Tick(*lag);
        }
        session.Finish();
    } catch (const std::exception& e) {
        app->ShowError(e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, const ApplicationFactory& makeWindowed) {
    Options o;
    std::vector<ScriptCommand> script;
    try {
        o = ParseOptions(args);
        if (o.Help) {
            std::cout << HelpText();
            return 0;
        }
        if (o.Version) {
            std::cout << "brizolan " << BRIZOLAN_VERSION << "\n";
            return 0;
        }
        if (!o.Script.empty()) {
            const auto bytes = ReadFileBytes(o.Script);
            script = ParseScript({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
            bool started = false;
            for (const ScriptCommand& c : script) {
                if (c.Type != ScriptCommand::Kind::Seed)
                    started = true;
                else if (started)
                    throw ScriptError("line " + std::to_string(c.Line) +
                                      ": seed must come before the other commands");
                else if (!o.Seed)
                    o.Seed = c.Seed;
            }
        }
    } catch (const UsageError& e) {
        std::cerr << "brizolan: " << e.what() << "\nTry 'brizolan --help'.\n";
        return 2;
    } catch (const ScriptError& e) {
        std::cerr << "brizolan: " << o.Script << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 2;
    }

    try {
        // Naming the working folder fails when it has been removed under the program; that
        // ends the run with the message like any other failure here.
        const std::string startDir = std::filesystem::current_path().string();
        o.Trace = Absolute(o.Trace);
        o.Record = Absolute(o.Record);
        o.Screenshot = Absolute(o.Screenshot);
        if (const auto folder = DataFolder(o)) {
            std::error_code ec;
            std::filesystem::current_path(*folder, ec);
            if (ec) {
                PrintError("Cannot change to the data folder " + folder->string() + ": " +
                           ec.message());
                return 1;
            }
        }
        return o.Headless ? RunHeadless(o, script, startDir)
                          : RunWindowed(o, script, startDir, makeWindowed);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }
}

}  // namespace brizolan
