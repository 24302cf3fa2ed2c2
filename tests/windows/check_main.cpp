// The check program for Windows, until the whole program builds there (docs/windows.md): the
// command line's deterministic run (--headless with --script, --trace, --data-dir, --seed,
// --part, --max-ticks) on the shared session, so that a trace made under Windows can be held
// against the native one (tests/windows/run.sh), as the program's headless loop plays it;
// without --headless, one game in the Windows window (platform/win32/), ticked by the
// game's timer as the program's window loop does, with a script's input in place of the
// devices when there is one. No settings, notices or program keys: those are the program's.
// --print-folders alone prints the program's folder and the player's settings and pictures
// folders, one a line.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "app/session.h"
#include "game/formek.h"
#include "platform/data_file.h"
#include "platform/headless/headless.h"
#include "platform/port.h"
#include "platform/win32/win32_application.h"

namespace {

void PrintError(const std::string& message) {
    std::cerr << "brizolan: " << message << std::endl;
}

int RunHeadless(const brizolan::Options& o, std::string_view script) {
    using namespace brizolan;
    HeadlessDisplay display;
    display.KeepFrames = false;
    HeadlessAudio audio;
    HeadlessInput input;
    TFormek formek(display, &audio, input, PacedTickRate(o));
    formek.Seed = o.Seed;
    formek.OnError = PrintError;
    Session session(formek, o);
    if (!session.Start(PrintError, o.Part)) return 1;
    auto advance = [&](int lag) { audio.Advance(static_cast<std::uint64_t>(lag) * 1000); };
    bool ok = true;
    try {
        if (!o.Script.empty()) {
            ScriptPlayer player(session, script, input, o);
            while (const auto lag = player.NextTick()) {
                advance(*lag);
                session.Tick(*lag);
            }
        } else {
            while (!session.Done()) {
                advance(DefaultLag(o));
                session.Tick(DefaultLag(o));
            }
        }
    } catch (const std::exception& e) {
        PrintError(e.what());
        ok = false;
    }
    return session.Finish(PrintError) && ok ? 0 : 1;
}

int RunWindowed(const brizolan::Options& o, std::string_view script) {
    using namespace brizolan;
    const auto app = MakeWin32Application(o.Display);
    HeadlessInput scripted;
    const bool scriptedRun = !o.Script.empty();
    InputSource& input = scriptedRun ? static_cast<InputSource&>(scripted) : app->Input();
    auto showError = [&](const std::string& m) { app->ShowError(m); };
    TFormek formek(app->Display(), app->Audio(), input, PacedTickRate(o));
    formek.Seed = o.Seed;
    formek.OnError = showError;
    Session session(formek, o);
    if (!session.Start(showError, o.Part)) return 1;
    bool active = true;
    auto pump = [&] {
        AppEvent e;
        while (app->PollEvent(e)) {
            if (e.Type == AppEvent::Kind::Quit) formek.Close();
            if (scriptedRun) continue;
            if (e.Type == AppEvent::Kind::KeyDown) session.Key(e.Key);
            if (e.Type == AppEvent::Kind::FocusGained || e.Type == AppEvent::Kind::FocusLost) {
                active = e.Type == AppEvent::Kind::FocusGained;
                if (active) formek.DXTimer.Activated(app->NowUs());
                session.Focus(active);
            }
        }
        return !formek.Closed();
    };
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
    bool ok = true;
    try {
        if (scriptedRun) {
            ScriptPlayer player(session, script, scripted, o);
            while (const auto lag = player.NextTick()) {
                if (!nextTick()) break;
                session.Tick(*lag);
            }
        } else {
            while (const auto lag = nextTick()) session.Tick(*lag);
        }
    } catch (const std::exception& e) {
        showError(e.what());
        ok = false;
    }
    return session.Finish(showError) && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brizolan;
    UseBinaryStandardStreams();
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    // The folders the system names, one a line, for the test to hold against its own idea.
    if (args.size() == 1 && args[0] == "--print-folders") {
        std::cout << ProgramFolder() << "\n"
                  << UserFolderPath(UserFolderKind::Settings) << "\n"
                  << UserFolderPath(UserFolderKind::Pictures) << "\n";
        return 0;
    }
    try {
        Options o = ParseOptions(args);
        std::string script;
        if (!o.Script.empty()) {
            const auto bytes = ReadFileBytes(o.Script);
            script.assign(bytes.begin(), bytes.end());
            // The script's seed, part and assists, where the command line gave none, as the program
            // takes them.
            ScriptReader reader(script);
            for (ScriptCommand c; reader.Next(c);) {
                if (c.Type == ScriptCommand::Kind::Seed && !o.Seed) o.Seed = c.Seed;
                if (c.Type == ScriptCommand::Kind::Part && !o.Part && !o.Continue) o.Part = c.Part;
                if (c.Type == ScriptCommand::Kind::Assist) TakeScriptAssist(o, c);
            }
        }
        // Outputs are named from where the program was started; the data files are read in
        // the data folder.
        if (!o.Trace.empty() && o.Trace != "-")
            o.Trace = PathToUtf8(std::filesystem::absolute(PathFromUtf8(o.Trace)));
        if (!o.DataDir.empty()) std::filesystem::current_path(PathFromUtf8(o.DataDir));
        return o.Headless ? RunHeadless(o, script) : RunWindowed(o, script);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 2;
    }
}
