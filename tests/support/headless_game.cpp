#include "support/headless_game.h"

#include <filesystem>
#include <fstream>

#include "app/session.h"

namespace brizolan::testing {

HeadlessGame::HeadlessGame(const std::string& name, const std::vector<PictureRecord>& pictures,
                           std::uint32_t seed)
    : dir(TempDir(name)), formek(display, &audio, input, 100) {
    WriteGameData(dir, pictures);
    formek.Seed = seed;
    formek.OnError = [this](const std::string& m) { errors.push_back(m); };
    formek.WaveList.OnSoundCall = [this](const char* verb, const std::string& n) {
        sounds.emplace_back(verb, n);
    };
    InFolder in(dir);
    formek.FormCreate();
    formek.DXDraw.Initialize();
}

void HeadlessGame::Tick(int count, int lag) {
    for (int i = 0; i < count; ++i) {
        audio.Advance(static_cast<std::uint64_t>(lag) * 1000);
        formek.RunHandler([&] { formek.DXTimerTimer(lag); });
    }
}

void HeadlessGame::Key(std::uint16_t key) {
    formek.RunHandler([&] { formek.FormKeyDown(key); });
}

TSprite* HeadlessGame::Sprite(int id) {
    for (std::size_t i = 0; i < formek.DXSpriteEngine.Count(); ++i)
        if (formek.DXSpriteEngine.MoveOrder(i).Id() == id)
            return &formek.DXSpriteEngine.MoveOrder(i);
    return nullptr;
}

std::vector<int> HeadlessGame::DrawOrder() {
    std::vector<int> ids;
    for (std::size_t i = 0; i < formek.DXSpriteEngine.Count(); ++i)
        ids.push_back(formek.DXSpriteEngine.DrawOrder(i).Id());
    return ids;
}

ScriptRun RunScript(const std::string& name, const std::string& script,
                    const std::vector<std::string>& extraArgs,
                    const std::vector<PictureRecord>& pictures) {
    ScriptRun run;
    run.dir = TempDir(name);
    WriteGameData(run.dir, pictures);
    const std::string scriptFile = run.dir + "/input.txt", traceFile = run.dir + "/trace.jsonl";
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args = {"--headless", "--script",   scriptFile, "--trace",
                                     traceFile,    "--data-dir", run.dir};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const auto old = std::filesystem::current_path();
    run.status = RunProgram(
        args, [](const DisplayOptions&) -> std::unique_ptr<Application> { return nullptr; });
    std::filesystem::current_path(old);
    std::ifstream in(traceFile);
    for (std::string line; std::getline(in, line);) run.trace.push_back(line);
    return run;
}

}  // namespace brizolan::testing
