/*
 * Sets up a game over headless display, audio and input on freshly written fixture data, or runs
 * the whole program from a script. In the first form, keys and timer ticks go straight to the
 * form's handlers through RunHandler, while errors and sound calls collect in vectors. In the
 * second, control passes through RunProgram and the results come back from the trace file.
 */
#include "support/headless_game.h"

#include <filesystem>
#include <fstream>

#include "app/program.h"
#include "app/session.h"

namespace brizolan::testing {

HeadlessGame::HeadlessGame(const std::string& name, const std::vector<PictureRecord>& pictures,
                           std::uint32_t seed)
    : Dir(TempDir(name)), Formek(Display, &Audio, Input, 100) {
    WriteGameData(Dir, pictures);
    Formek.Seed = seed;
    // Both hooks are set before FormCreate, so errors and sound calls raised during start-up are
    // recorded too.
    Formek.OnError = [this](const std::string& m) { Errors.push_back(m); };
    Formek.WaveList.OnSoundCall = [this](const char* verb, const std::string& n) {
        Sounds.emplace_back(verb, n);
    };
    InFolder in(Dir);
    Formek.FormCreate();
    Formek.DXDraw.Initialize();
}

void HeadlessGame::Tick(int count, int lag) {
    for (int i = 0; i < count; ++i) {
        // Audio moves first, so the timer handler runs with this tick's sound time already passed;
        // a lag of 10 advances it by 10000.
        Audio.Advance(static_cast<std::uint64_t>(lag) * 1000);
        Formek.RunHandler([&] { Formek.DXTimerTimer(lag); });
    }
}

void HeadlessGame::Key(std::uint16_t key) {
    Formek.RunHandler([&] { Formek.FormKeyDown(key); });
}

TSprite* HeadlessGame::Sprite(int id) {
    for (std::size_t i = 0; i < Formek.DXSpriteEngine.Count(); ++i)
        if (Formek.DXSpriteEngine.MoveOrder(i).Id() == id)
            return &Formek.DXSpriteEngine.MoveOrder(i);
    return nullptr;
}

std::vector<int> HeadlessGame::DrawOrder() {
    std::vector<int> ids;
    for (std::size_t i = 0; i < Formek.DXSpriteEngine.Count(); ++i)
        ids.push_back(Formek.DXSpriteEngine.DrawOrder(i).Id());
    return ids;
}

ScriptRun RunScript(const std::string& name, const std::string& script,
                    const std::vector<std::string>& extraArgs,
                    const std::vector<PictureRecord>& pictures) {
    ScriptRun run;
    run.Dir = TempDir(name);
    WriteGameData(run.Dir, pictures);
    const std::string scriptFile = run.Dir + "/input.txt", traceFile = run.Dir + "/trace.jsonl";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before RunProgram starts.
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args = {"--headless", "--script",   scriptFile, "--trace",
                                     traceFile,    "--data-dir", run.Dir};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const auto old = std::filesystem::current_path();
    run.Status = RunProgram(
        args, [](const DisplayOptions&) -> std::unique_ptr<Application> { return nullptr; });
    std::filesystem::current_path(old);
    std::ifstream in(traceFile);
    for (std::string line; std::getline(in, line);) run.Trace.push_back(line);
    return run;
}

}  // namespace brizolan::testing
