#include "app/run_plan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/output_file.h"
#include "app/program_folders.h"
#include "app/script.h"
#include "app/signals.h"
#include "platform/error.h"
#include "platform/key_names.h"
#include "platform/port.h"
#include "platform/printable.h"

namespace brizolan {

namespace fs = std::filesystem;

void PrintError(const std::string& message) {
    std::cerr << "brizolan: " << Printable(message) << std::endl;
}

namespace {

// Output files are named from where the program was started, not from the data folder.
std::string Absolute(const std::string& path) {
    if (path.empty() || path == "-") return path;
    return PathToUtf8(fs::absolute(PathFromUtf8(path)));
}

// The folder the data files are opened in: the one asked for, else the working directory
// when it has a "Data.orv" (the game's own place for them, so that a folder of one's own
// files always wins), else the program's own data folder when that has one: the install's
// for an installed program, data/ beside it for a build (program_folders.h). With none of
// them the working directory stays, and the data file's error names the missing file
// there.
std::optional<fs::path> DataFolder(const Options& o) {
    if (!o.DataDir.empty()) return PathFromUtf8(o.DataDir);
    std::error_code ec;
    if (fs::exists("Data.orv", ec)) return std::nullopt;
    const auto programDir = ProgramDir();
    if (!programDir) return std::nullopt;
    const fs::path own = FoldersOf(*programDir).Data;
    if (fs::exists(own / "Data.orv", ec)) return own;
    return std::nullopt;
}

// The longest script read: an hour of play recorded tick by tick is some 10 MB.
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

// A file as the system knows it, whatever its names.
std::optional<FileStatus> IdOf(int fd) {
    FileStatus st;
    if (!StatusOf(fd, st)) return std::nullopt;
    return st;
}
std::optional<FileStatus> IdOf(const fs::path& path) {
    FileStatus st;
    if (!StatusOf(PathToUtf8(path), st)) return std::nullopt;
    return st;
}

// The script, read once from its start: a regular file, or standard input ("-", also a
// pipe, or "/dev/stdin"), up to its size limit. A signal while it is read (a terminal the
// script is typed into, a pipe that never ends) ends the program as it would a run.
struct Interrupted {};
std::string ReadScript(const std::string& path) {
    const int fd = path == "-" ? 0 : OpenForReading(path);
    auto fail = [&](const std::string& why) {
        if (fd > 0) CloseFile(fd);
        return GameError("Cannot open file " + path + ": " + why);
    };
    if (fd < 0) throw fail(std::strerror(errno));
    FileStatus st;
    if (!StatusOf(fd, st)) throw fail(std::strerror(errno));
    if (st.Kind == FileKind::Folder) throw fail(std::strerror(EISDIR));
    const bool regular = st.Kind == FileKind::Regular;
    const auto in = IdOf(0);
    const bool standardInput = fd == 0 || (in && in->SameFileAs(st));
    // A device or a named pipe other than standard input may never end (/dev/zero) or block.
    if (!regular && !standardInput) throw fail("not a regular file");
    const std::string tooLarge = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    if (regular && st.Size > kMaxScriptBytes) throw fail(tooLarge);
    std::string text;
    if (regular) text.reserve(static_cast<std::size_t>(st.Size));
    char chunk[65536];
    for (;;) {
        const std::ptrdiff_t n = ReadSome(fd, chunk, sizeof chunk);
        if (EndSignal()) {
            if (fd > 0) CloseFile(fd);
            throw Interrupted{};
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fail(std::strerror(errno));
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes) throw fail(tooLarge);
        text.append(chunk, static_cast<std::size_t>(n));
    }
    if (fd > 0) CloseFile(fd);
    return text;
}

struct NamedFile {
    std::string what;                                 // "--trace", "the data file Data.orv"
    fs::path path;                                    // empty for a standard stream
    std::optional<FileStatus> stream = std::nullopt;  // a standard stream's file
};

// Whether two names would be one file: the same file once links are followed, under any
// of its names (a hard link), or the same name for a file not made yet. Devices and pipes
// can be shared.
bool SameFile(const NamedFile& a, const NamedFile& b) {
    const std::optional<FileStatus> ia = a.path.empty() ? a.stream : IdOf(a.path);
    const std::optional<FileStatus> ib = b.path.empty() ? b.stream : IdOf(b.path);
    if (ia && ib) return ia->Kind == FileKind::Regular && ia->SameFileAs(*ib);
    if (ia || ib || a.path.empty() || b.path.empty()) return false;
    return OutputTarget(PathToUtf8(a.path)) == OutputTarget(PathToUtf8(b.path));
}

// An output never names an input or another output: writing it would destroy the other.
void CheckOutputsApart(const std::vector<NamedFile>& outputs,
                       const std::vector<NamedFile>& inputs) {
    auto where = [](const NamedFile& f) {
        return f.path.empty() ? std::string("standard output") : PathToUtf8(f.path);
    };
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (const NamedFile& in : inputs)
            if (SameFile(outputs[i], in))
                throw UsageError(outputs[i].what + " names " + in.what + " (" + where(outputs[i]) +
                                 ")");
        for (std::size_t j = 0; j < i; ++j)
            if (SameFile(outputs[i], outputs[j]))
                throw UsageError(outputs[i].what + " names the same file as " + outputs[j].what +
                                 " (" + where(outputs[i]) + ")");
    }
}

void WriteStandardOutput(const std::string& text) {
    // A help that cannot be written is a failure, not a silent success.
    OutputFile out;
    out.Open("-");
    out.Write(text);
    out.Commit();
}

// --help, --version and --list-keys; answers whether the option was one of them.
bool Informed(const Options& o) {
    if (o.Help || o.Version) {
        WriteStandardOutput(o.Help ? HelpText()
                                   : std::string("brizolan ") + BRIZOLAN_VERSION + "\n");
        return true;
    }
    if (o.ListKeys) {
        std::string names;
        for (const NamedKey& k : KeyNames()) names += k.Name + "\n";
        WriteStandardOutput(names);
        return true;
    }
    return false;
}

// The whole script is read through once before anything runs, so that an error anywhere in
// it runs nothing; its seed and part count where the command line gives none. Answers the
// files its shots write.
std::vector<std::string> PreReadScript(Options& o, std::string_view script) {
    std::vector<std::string> shots;
    ScriptReader reader(script);
    for (ScriptCommand c; reader.Next(c);) {
        if (c.Type == ScriptCommand::Kind::Seed && !o.Seed) o.Seed = c.Seed;
        if (c.Type == ScriptCommand::Kind::Part && !o.Part && !o.Continue) o.Part = c.Part;
        if (c.Type == ScriptCommand::Kind::Assist) TakeScriptAssist(o, c);
        if (c.Type == ScriptCommand::Kind::Shot) {
            if (o.Shots.empty())
                throw ScriptError("line " + std::to_string(c.Line) +
                                  ": shot writes only into the folder given with --shots DIR");
            shots.push_back(c.File);
        }
    }
    return shots;
}

// Output files are named from where the program was started, not from the data folder; an
// output never names an input or another output. The settings file is both: read at the
// start, written at the end.
void CheckOutputs(Options& o, const std::vector<std::string>& shots,
                  const SettingsStore* settings) {
    const fs::path dataDir = fs::absolute(DataFolder(o).value_or("."));
    std::vector<NamedFile> inputs = {{"the data file Data.orv", dataDir / "Data.orv"},
                                     {"the data file Sound.orv", dataDir / "Sound.orv"}};
    if (o.Script == "-")
        inputs.push_back({"the script (standard input)", {}, IdOf(0)});
    else if (!o.Script.empty())
        inputs.push_back({"the script", fs::absolute(PathFromUtf8(o.Script))});
    std::vector<NamedFile> outputs;
    bool toStandardOutput = false;  // an output written to standard output ("-")
    for (auto [what, name] : {std::pair<const char*, std::string*>{"--trace", &o.Trace},
                              {"--record", &o.Record},
                              {"--screenshot", &o.Screenshot}}) {
        if (name->empty()) continue;
        if (*name != "-") {
            *name = Absolute(*name);
            outputs.push_back({what, PathFromUtf8(*name)});
        } else if (toStandardOutput) {
            const auto first = std::find_if(outputs.begin(), outputs.end(),
                                            [](const NamedFile& f) { return f.path.empty(); });
            throw UsageError(std::string(what) + " names the same file as " + first->what +
                             " (standard output)");
        } else {
            toStandardOutput = true;
            outputs.push_back({what, {}, IdOf(1)});
        }
    }
    if (settings && settings->FilePath())
        outputs.push_back({"the settings file", PathFromUtf8(*settings->FilePath())});
    if (!o.Shots.empty()) {
        o.Shots = Absolute(o.Shots);
        for (const std::string& file : shots) {
            const fs::path shot = PathFromUtf8(o.Shots) / PathFromUtf8(file);
            std::error_code ec;
            if (fs::is_directory(shot, ec)) throw GameError(CannotWrite(PathToUtf8(shot), EISDIR));
            std::vector<NamedFile> all = outputs;
            all.push_back({"shot " + file, shot});
            CheckOutputsApart(all, inputs);
        }
    }
    CheckOutputsApart(outputs, inputs);
}

// Every output is checked before the start, so that a mistyped folder is reported at once
// and not after an hour of play.
void CheckOutputFolders(const Options& o) {
    for (const std::string* name : {&o.Trace, &o.Record, &o.Screenshot})
        if (!name->empty()) CheckOutputPath(*name);
    // A picture is written whole at the end; a device or a pipe would take it only then, if
    // at all.
    if (!o.Screenshot.empty() && o.Screenshot != "-") {
        FileStatus st;
        if (StatusOf(PathToUtf8(OutputTarget(o.Screenshot)), st) && st.Kind != FileKind::Regular)
            throw GameError("Cannot write file " + o.Screenshot + ": not a regular file");
    }
    if (!o.Shots.empty()) {
        std::error_code ec;
        const fs::path shots = PathFromUtf8(o.Shots);
        if (!fs::is_directory(shots, ec))
            throw GameError("Cannot write into the folder " + o.Shots + ": " +
                            std::strerror(fs::exists(shots, ec) ? ENOTDIR : ENOENT));
        CheckOutputPath(PathToUtf8(shots / "shot.png"));
    }
}

int UsageFailure(const std::string& why) {
    std::cerr << "brizolan: " << Printable(why) << "\nTry 'brizolan --help'.\n";
    return 2;
}

}  // namespace

std::unique_ptr<SettingsStore> NativeSettingsPlace(const Options& o) {
    const std::string path =
        o.SettingsFile.empty() ? DefaultSettingsPath() : Absolute(o.SettingsFile);
    if (path.empty()) return nullptr;
    return SettingsFile(path);
}

std::variant<int, RunPlan> PrepareRun(const std::vector<std::string>& args,
                                      const SettingsPlace& settingsPlace) {
    RunPlan plan;
    Options& o = plan.Opts;
    std::unique_ptr<SettingsStore> store;
    try {
        o = ParseOptions(args);
        if (Informed(o)) return 0;
    } catch (const UsageError& e) {
        return UsageFailure(e.what());
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }

    try {
        std::vector<std::string> shots;
        if (!o.Script.empty()) {
            plan.Script = ReadScript(o.Script);
            shots = PreReadScript(o, plan.Script);
        }
        // Only a run with shots keeps each presented frame, as a copy nobody asks for costs
        // a whole frame.
        plan.Shots = !shots.empty();
        // The player's settings, unless the run is to depend on nothing of this machine.
        store = o.NoSettings ? nullptr : settingsPlace(o);
        CheckOutputs(o, shots, store.get());
    } catch (const Interrupted&) {
        return 128 + EndSignal();
    } catch (const UsageError& e) {
        return UsageFailure(e.what());
    } catch (const ScriptError& e) {
        std::cerr << "brizolan: " << Printable(o.Script + ": " + e.what()) << "\n";
        return 2;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 2;
    }

    try {
        CheckOutputFolders(o);
        // Opened files never get the numbers of standard input, output and error: were one
        // of them closed, a message would otherwise land in an output file.
        FillClosedStandardStreams();
        const Settings fileValues = ReadSettings(store, PrintError);
        ApplySettings(o, fileValues);
        plan.WriteBack =
            std::make_unique<SettingsWriteBack>(std::move(store), RunSettings(o, fileValues));
        if (const auto folder = DataFolder(o)) {
            std::error_code ec;
            fs::current_path(*folder, ec);
            if (ec) {
                PrintError("Cannot change to the data folder " + PathToUtf8(*folder) + ": " +
                           ec.message());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 1;
    }
    return plan;
}

}  // namespace brizolan
