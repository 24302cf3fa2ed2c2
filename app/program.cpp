// The program: the command line, then a headless run or a run in the real window.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/notices.h"
#include "app/output_file.h"
#include "app/session.h"
#include "app/shots.h"
#include "app/signals.h"
#include "platform/application.h"
#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"
#include "platform/headless/headless.h"
#include "platform/key_names.h"
#include "platform/sdl/sdl_module.h"

namespace brizolan {

namespace {

namespace fs = std::filesystem;

void PrintError(const std::string& message) {
    std::cerr << "brizolan: " << message << std::endl;
}

// Output files are named from where the program was started, not from the data folder.
std::string Absolute(const std::string& path) {
    if (path.empty() || path == "-") return path;
    return std::filesystem::absolute(path).string();
}

// The folder the program file is in; none where it cannot be named.
std::optional<std::filesystem::path> ProgramDir() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return program.parent_path();
}

// Where the install rules put the data files (share/brizolan) and the SDL module
// (lib/games/brizolan), named from the program's bin folder so that any prefix works; none
// where the program was not built for installing.
#ifdef BRIZOLAN_DATA_FROM_PROGRAM
constexpr const char* kDataFromProgram = BRIZOLAN_DATA_FROM_PROGRAM;
constexpr const char* kModulesFromProgram = BRIZOLAN_MODULES_FROM_PROGRAM;
#else
constexpr const char* kDataFromProgram = nullptr;
constexpr const char* kModulesFromProgram = nullptr;
#endif

std::optional<std::filesystem::path> Installed(const std::filesystem::path& programDir,
                                               const char* fromProgram) {
    if (!fromProgram) return std::nullopt;
    return (programDir / fromProgram).lexically_normal();
}

SdlModuleEntry OpenSdlModule() {
    const auto programDir = ProgramDir();
    if (!programDir) throw GameError("the program's folder cannot be named");
    std::string reasons;
    for (const auto& folder :
         {Installed(*programDir, kModulesFromProgram), std::optional(*programDir)}) {
        if (!folder) continue;
        const std::filesystem::path module = *folder / kSdlModuleFile;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(module, ec)) continue;
        // Kept open to the end: the window and its devices are the module's code.
        if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (void* entry = dlsym(handle, kSdlModuleEntry))
                return reinterpret_cast<SdlModuleEntry>(entry);
        }
        const char* why = dlerror();
        reasons += std::string("; ") + (why ? why : kSdlModuleEntry);
    }
    throw GameError(std::string("the window could not be made: ") + kSdlModuleFile +
                    (reasons.empty() ? " was not found" : " could not be opened" + reasons));
}

// The folder the data files are opened in: the one asked for, else the working directory
// when it has a "Data.orv" (the game's own place for them, so that a folder of one's own
// files always wins), else the installed data folder when that has one, else data/ beside
// the program, where the build puts them (so that build/brizolan runs as built). With none
// of them the working directory stays, and the data file's error names the missing file
// there.
std::optional<std::filesystem::path> DataFolder(const Options& o) {
    if (!o.DataDir.empty()) return o.DataDir;
    std::error_code ec;
    if (std::filesystem::exists("Data.orv", ec)) return std::nullopt;
    const auto programDir = ProgramDir();
    if (!programDir) return std::nullopt;
    for (const auto& folder :
         {Installed(*programDir, kDataFromProgram), std::optional(*programDir / "data")})
        if (folder && std::filesystem::exists(*folder / "Data.orv", ec)) return folder;
    return std::nullopt;
}

// The script, read once from its start: a file, or standard input ("-", also a pipe or
// "/dev/stdin"). A signal while it is read (a terminal the script is typed into) ends the
// program as it would a run.
struct Interrupted {};
std::string ReadScript(const std::string& path) {
    const int fd = path == "-" ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    auto fail = [&](int error) {
        if (fd > 0) ::close(fd);
        return GameError("Cannot open file " + path + ": " + std::strerror(error));
    };
    if (fd < 0) throw fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw fail(errno);
    if (S_ISDIR(st.st_mode)) throw fail(EISDIR);
    std::string text;
    if (S_ISREG(st.st_mode)) text.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            if (EndSignal()) {
                if (fd > 0) ::close(fd);
                throw Interrupted{};
            }
            continue;
        }
        if (n < 0) throw fail(errno);
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    if (fd > 0) ::close(fd);
    return text;
}

// Whether two names would be one file: the same name once links are followed, or the same
// file under two names (a hard link). Devices and pipes can be shared.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec, ec2;
    const fs::path ca = fs::weakly_canonical(a, ec), cb = fs::weakly_canonical(b, ec2);
    const auto status = fs::status(ca, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) return false;
    if (!ec && !ec2 && ca == cb) return true;
    return fs::exists(ca, ec) && fs::exists(cb, ec) && fs::equivalent(ca, cb, ec);
}

struct NamedFile {
    std::string what;  // "--trace", "the data file Data.orv"
    fs::path path;
};

// An output never names an input or another output: writing it would destroy the other.
void CheckOutputsApart(const std::vector<NamedFile>& outputs,
                       const std::vector<NamedFile>& inputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (const NamedFile& in : inputs)
            if (SameFile(outputs[i].path, in.path))
                throw UsageError(outputs[i].what + " names " + in.what + " (" +
                                 outputs[i].path.string() + ")");
        for (std::size_t j = 0; j < i; ++j)
            if (SameFile(outputs[i].path, outputs[j].path))
                throw UsageError(outputs[i].what + " names the same file as " + outputs[j].what +
                                 " (" + outputs[i].path.string() + ")");
    }
}

// Whether the script takes screenshots: a line whose first word is "shot". Only then does
// the run keep each presented frame (a comment that starts so costs a copy, nothing else).
bool HasShots(std::string_view script) {
    for (std::size_t at = 0; at < script.size();) {
        std::size_t end = script.find('\n', at);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(at, end - at);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            line = line.substr(first);
            if (line.starts_with("shot") && (line.size() == 4 || line[4] == ' ' || line[4] == '\t'))
                return true;
        }
        at = end + 1;
    }
    return false;
}

// Plays the script's commands on the session; each tick waits for its slot with wait(),
// which answers false when the run must end. A failed shot or output throws.
void PlayScript(Session& session, std::string_view script, HeadlessInput& input, const Options& o,
                const std::function<bool()>& wait, const std::function<void(int)>& beforeTick) {
    ScriptPlayer player(session, script, input, o);
    while (const auto lag = player.NextTick()) {
        if (!wait()) return;
        beforeTick(*lag);
        session.Tick(*lag);
    }
}

// The session whose outputs are saved when the process exits from inside a library (Xlib
// ends the process when the X server goes away) instead of by the run's normal end.
Session* salvaged = nullptr;
extern "C" void SalvageAtExit() {
    if (salvaged) salvaged->Salvage();
}
class SalvageOnExit {
  public:
    explicit SalvageOnExit(Session& session) {
        static const bool registered = std::atexit(SalvageAtExit) == 0;
        (void)registered;
        salvaged = &session;
    }
    ~SalvageOnExit() { salvaged = nullptr; }
    SalvageOnExit(const SalvageOnExit&) = delete;
    SalvageOnExit& operator=(const SalvageOnExit&) = delete;
};

// The status of a run that has finished its outputs.
int EndStatus(bool ok) {
    if (!ok) return 1;
    if (const int signal = EndSignal()) return 128 + signal;
    return 0;
}

int RunHeadless(const Options& o, std::string_view script) {
    HeadlessDisplay display;
    display.KeepFrames = false;
    HeadlessAudio audio;
    HeadlessInput input;
    TFormek formek(display, &audio, input, PacedTickRate(o));
    formek.Seed = o.Seed;
    formek.OnError = PrintError;
    Session session(formek, o, HasShots(script));
    if (!session.Start(PrintError, o.Part)) return 1;
    SalvageOnExit salvage(session);
    auto advance = [&](int lag) { audio.Advance(static_cast<std::uint64_t>(lag) * 1000); };
    bool ok = true;
    try {
        if (!o.Script.empty()) {
            PlayScript(
                session, script, input, o, [] { return true; }, advance);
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
    ok = session.Finish(PrintError) && ok;
    return EndStatus(ok);
}

// What the player changed while playing, for the settings file.
struct PlayerChanges {
    int Volume = 100;
    bool Mute = false;
    bool FullScreen = true;
    int FurthestPart = 0;
};

// Writes the frame the game presented last, as the headless screenshot has it; the notice
// says where it went.
void TakeScreenshot(const Session& session, Notices& notices, Application& app) {
    try {
        if (!session.LastFrame()) return;
        const std::string folder = ScreenshotFolder();
        if (folder.empty()) throw GameError("No folder for screenshots: HOME is not set");
        std::filesystem::create_directories(folder);
        const std::string path = FreeShotPath(folder, std::time(nullptr));
        const std::vector<std::uint8_t> png = EncodePng(ToStoredPicture(*session.LastFrame()));
        OutputFile out;
        out.Open(path);
        out.Write({reinterpret_cast<const char*>(png.data()), png.size()});
        out.Commit();
        notices.Flash("Snímek uložen:\n" + ShortPath(path), app.NowUs());
    } catch (const std::exception& e) {
        PrintError(e.what());
        notices.Flash("Snímek nelze uložit", app.NowUs());
    }
}

int RunWindowed(const Options& o, std::string_view script, const ApplicationFactory& makeWindowed,
                PlayerChanges& player) {
    std::unique_ptr<Application> app;
    try {
        app = makeWindowed(o.Display);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }
    // The message box waits for the player; once a signal has asked the run to end, or
    // while the box waits, nobody may be there, so the signal is not kept waiting.
    auto showError = [&](const std::string& m) {
        if (EndSignal()) return PrintError(m);
        SignalsEndAtOnce atOnce;
        app->ShowError(m);
    };
    // A script's input stands in for the devices, so that the run is the script's alone.
    HeadlessInput scripted;
    const bool scriptedRun = !o.Script.empty();
    InputSource& input = scriptedRun ? static_cast<InputSource&>(scripted) : app->Input();
    player.Volume = o.Volume;
    player.Mute = o.Mute;
    if (app->Audio()) app->Audio()->SetOutputVolume(player.Volume, player.Mute);
    const KeyPressMap keyMap(o.Keys);
    // Playing again after a crash or the last ending: only for a player at the window, not
    // in a run that writes a trace or a recording of one game, or that is cut short.
    const bool playAgain = !scriptedRun && o.After == AfterGame::Menu && o.Trace.empty() &&
                           o.Record.empty() && !o.MaxTicks;
    Notices notices(*app);
    bool focused = true, paused = false;

    for (int game = 0;; ++game) {
        TFormek formek(app->Display(), app->Audio(), input, PacedTickRate(o));
        formek.Seed = game == 0 ? o.Seed : std::nullopt;
        formek.OnError = showError;
        if (!scriptedRun) {
            formek.DXInput.SetKeys(SteeringTable(o.Keys));
            formek.DXInput.DeadZone = o.DeadZone;
        }
        // The frames are kept for the script's shots, and for the screenshot key.
        Session session(formek, o, HasShots(script) || !scriptedRun);
        if (!session.Start(showError, game == 0 ? o.Part : 0)) return 1;
        SalvageOnExit salvage(session);

        bool quit = false;  // the player ended the program: no game again
        bool active = focused && !paused;
        // The ticks stop while the window is not active or the player paused; a pause is
        // recorded as the focus changes it behaves as, so that a recording replays alike.
        auto setActive = [&] {
            const bool now = focused && !paused;
            if (now == active) return;
            active = now;
            // Coming back, the first tick counts only the time since.
            if (active) formek.DXTimer.Activated(app->NowUs());
            session.Focus(active);
        };
        auto program = [&](Action action) {
            if (action == Action::Pause) {
                paused = !paused;
                setActive();
                return;
            }
            if (action == Action::Screenshot) return TakeScreenshot(session, notices, *app);
            if (!ChangeVolume(action, player.Volume, player.Mute)) return;
            if (app->Audio()) app->Audio()->SetOutputVolume(player.Volume, player.Mute);
            notices.Flash(VolumeText(player.Volume, player.Mute), app->NowUs());
        };
        // Handles the waiting events; answers false when the window was closed.
        auto pump = [&] {
            AppEvent e;
            while (app->PollEvent(e)) {
                switch (e.Type) {
                    case AppEvent::Kind::KeyDown: {
                        if (scriptedRun) break;
                        const KeyPress press =
                            e.FromPad ? KeyPress{e.Key, std::nullopt} : keyMap.Translate(e.Key);
                        if (press.Program) {
                            program(*press.Program);
                            break;
                        }
                        // No keys reach the game while it is paused, as none arrive while
                        // the window is not active.
                        if (!press.GameKey || paused) break;
                        if (playAgain && *press.GameKey == vk::Escape &&
                            formek.Game.State.Screen == ScreenCrashed) {
                            quit = true;
                            formek.Close();
                            break;
                        }
                        session.Key(*press.GameKey);
                        break;
                    }
                    case AppEvent::Kind::FocusGained:
                    case AppEvent::Kind::FocusLost:
                        if (scriptedRun) break;
                        focused = e.Type == AppEvent::Kind::FocusGained;
                        setActive();
                        break;
                    case AppEvent::Kind::Quit:
                        quit = true;
                        formek.Close();
                        break;
                }
            }
            if (!scriptedRun)
                notices.Update(app->NowUs(), paused,
                               playAgain && formek.Game.State.Screen == ScreenCrashed);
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

        bool ok = true;
        std::string failure;
        try {
            if (scriptedRun) {
                PlayScript(
                    session, script, scripted, o, [&] { return nextTick().has_value(); },
                    [](int) {});
            } else {
                while (auto lag = nextTick()) session.Tick(*lag);
            }
        } catch (const std::exception& e) {
            failure = e.what();
            ok = false;
        }
        // The outputs are finished before any message box, which may wait for good.
        std::vector<std::string> messages;
        ok = session.Finish([&](const std::string& m) { messages.push_back(m); }) && ok;
        if (!failure.empty()) showError(failure);
        for (const std::string& m : messages) showError(m);
        player.FurthestPart = std::max(player.FurthestPart, session.FurthestPart());
        player.FullScreen = app->FullScreen();
        const int screen = formek.Game.State.Screen;
        // The game closes itself after a crash and after the last ending picture; a new
        // game starts on the main menu then, as a new start of the program would.
        if (!ok || EndSignal() || !playAgain || quit || !formek.Closed() ||
            (screen != ScreenCrashed && screen != ScreenEnding2))
            return EndStatus(ok);
    }
}

// Opened files never get the numbers of standard input, output and error: were one of them
// closed, a message would otherwise land in an output file.
void KeepStandardStreamsTaken() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) ::close(null);
        }
}

int RunChecked(const std::vector<std::string>& args, const ApplicationFactory& makeWindowed) {
    Options o;
    std::string script;
    try {
        o = ParseOptions(args);
        if (o.Help || o.Version) {
            // A help that cannot be written is a failure, not a silent success.
            OutputFile out;
            out.Open("-");
            out.Write(o.Help ? HelpText() : std::string("brizolan ") + BRIZOLAN_VERSION + "\n");
            out.Commit();
            return 0;
        }
        if (o.ListKeys) {
            std::string names;
            for (const NamedKey& k : KeyNames()) names += k.Name + "\n";
            OutputFile out;
            out.Open("-");
            out.Write(names);
            out.Commit();
            return 0;
        }
    } catch (const UsageError& e) {
        std::cerr << "brizolan: " << e.what() << "\nTry 'brizolan --help'.\n";
        return 2;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }

    std::vector<NamedFile> outputs;
    try {
        if (!o.Script.empty()) {
            script = ReadScript(o.Script);
            // The whole script is read through once before anything runs, so that an error
            // anywhere in it runs nothing.
            ScriptReader reader(script);
            for (ScriptCommand c; reader.Next(c);) {
                if (c.Type == ScriptCommand::Kind::Seed && !o.Seed) o.Seed = c.Seed;
                if (c.Type == ScriptCommand::Kind::Part && !o.Part && !o.Continue) o.Part = c.Part;
                if (c.Type == ScriptCommand::Kind::Shot && o.Shots.empty())
                    throw ScriptError("line " + std::to_string(c.Line) +
                                      ": shot writes only into the folder given with --shots DIR");
            }
        }
        // Output files are named from where the program was started, not from the data
        // folder; an output never names an input or another output.
        const fs::path dataDir = fs::absolute(DataFolder(o).value_or("."));
        std::vector<NamedFile> inputs = {{"the data file Data.orv", dataDir / "Data.orv"},
                                         {"the data file Sound.orv", dataDir / "Sound.orv"}};
        if (!o.Script.empty() && o.Script != "-")
            inputs.push_back({"the script", fs::absolute(o.Script)});
        std::string toStandardOutput;  // the output written to standard output ("-")
        for (auto [what, name] : {std::pair<const char*, std::string*>{"--trace", &o.Trace},
                                  {"--record", &o.Record},
                                  {"--screenshot", &o.Screenshot}}) {
            if (name->empty()) continue;
            if (*name != "-") {
                *name = Absolute(*name);
                outputs.push_back({what, *name});
            } else if (!toStandardOutput.empty()) {
                throw UsageError(std::string(what) + " names the same file as " + toStandardOutput +
                                 " (standard output)");
            } else {
                toStandardOutput = what;
            }
        }
        if (!o.Shots.empty()) {
            o.Shots = Absolute(o.Shots);
            ScriptReader reader(script);
            for (ScriptCommand c; reader.Next(c);)
                if (c.Type == ScriptCommand::Kind::Shot) {
                    std::vector<NamedFile> all = outputs;
                    all.push_back({"shot " + c.File, fs::path(o.Shots) / c.File});
                    CheckOutputsApart(all, inputs);
                }
        }
        CheckOutputsApart(outputs, inputs);
    } catch (const Interrupted&) {
        return 128 + EndSignal();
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
        // Every output is checked before the start, so that a mistyped folder is reported
        // at once and not after an hour of play.
        for (const std::string* name : {&o.Trace, &o.Record, &o.Screenshot})
            if (!name->empty()) CheckOutputPath(*name);
        if (!o.Shots.empty()) {
            std::error_code ec;
            if (!fs::is_directory(o.Shots, ec))
                throw GameError("Cannot write into the folder " + o.Shots + ": " +
                                std::strerror(fs::exists(o.Shots, ec) ? ENOTDIR : ENOENT));
            CheckOutputPath((fs::path(o.Shots) / "shot.png").string());
        }
        KeepStandardStreamsTaken();
        // The player's settings, unless the run is to depend on nothing of this machine. A
        // file that cannot be read is reported and left alone: the run takes the defaults.
        std::string settingsPath, settingsText;
        Settings fileValues;
        if (!o.NoSettings) {
            settingsPath =
                o.SettingsFile.empty() ? DefaultSettingsPath() : Absolute(o.SettingsFile);
            if (!settingsPath.empty()) {
                try {
                    LoadedSettings loaded = LoadSettings(settingsPath);
                    for (const std::string& p : loaded.Problems) PrintError(p);
                    fileValues = loaded.Values;
                    settingsText = std::move(loaded.Text);
                } catch (const std::exception& e) {
                    PrintError(e.what());
                    settingsPath.clear();
                }
            }
        }
        ApplySettings(o, fileValues);
        const Settings before = RunSettings(o, fileValues);
        if (const auto folder = DataFolder(o)) {
            std::error_code ec;
            fs::current_path(*folder, ec);
            if (ec) {
                PrintError("Cannot change to the data folder " + folder->string() + ": " +
                           ec.message());
                return 1;
            }
        }
        if (o.Headless) return RunHeadless(o, script);
        PlayerChanges player{before.Volume, before.Mute, before.FullScreen, 0};
        const int status = RunWindowed(o, script, makeWindowed, player);
        // Only what the player changed at the window goes back into the file.
        if (!settingsPath.empty() && o.Script.empty()) {
            Settings after = before;
            after.Volume = player.Volume;
            after.Mute = player.Mute;
            after.FullScreen = player.FullScreen;
            after.ReachedPart = std::max(before.ReachedPart, player.FurthestPart);
            const SettingValues changes = ChangedValues(before, after);
            if (!changes.empty()) {
                try {
                    WriteFileAtomically(settingsPath, UpdateSettingsText(settingsText, changes));
                } catch (const std::exception& e) {
                    PrintError(e.what());
                }
            }
        }
        return status;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }
}

}  // namespace

std::unique_ptr<Application> MakeModuleApplication(const DisplayOptions& options) {
    static const SdlModuleEntry entry = OpenSdlModule();
    return std::unique_ptr<Application>(entry(options));
}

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
    return RunChecked(args, makeWindowed);
}

}  // namespace brizolan
