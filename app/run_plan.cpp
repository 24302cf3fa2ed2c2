#include "app/run_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace brizolan {

namespace fs = std::filesystem;

void PrintError(const std::string& message) {
    std::cerr << "brizolan: " << message << std::endl;
}

namespace {

// Output files are named from where the program was started, not from the data folder.
std::string Absolute(const std::string& path) {
    if (path.empty() || path == "-") return path;
    return fs::absolute(path).string();
}

// The folder the data files are opened in: the one asked for, else the working directory
// when it has a "Data.orv" (the game's own place for them, so that a folder of one's own
// files always wins), else the installed data folder when that has one, else data/ beside
// the program, where the build puts them (so that build/brizolan runs as built). With none
// of them the working directory stays, and the data file's error names the missing file
// there.
std::optional<fs::path> DataFolder(const Options& o) {
    if (!o.DataDir.empty()) return o.DataDir;
    std::error_code ec;
    if (fs::exists("Data.orv", ec)) return std::nullopt;
    const auto programDir = ProgramDir();
    if (!programDir) return std::nullopt;
    for (const auto& folder : {InstalledDataDir(*programDir), std::optional(*programDir / "data")})
        if (folder && fs::exists(*folder / "Data.orv", ec)) return folder;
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

// Opened files never get the numbers of standard input, output and error: were one of them
// closed, a message would otherwise land in an output file.
void KeepStandardStreamsTaken() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) ::close(null);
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
// output never names an input or another output.
void CheckOutputs(Options& o, const std::vector<std::string>& shots) {
    const fs::path dataDir = fs::absolute(DataFolder(o).value_or("."));
    std::vector<NamedFile> inputs = {{"the data file Data.orv", dataDir / "Data.orv"},
                                     {"the data file Sound.orv", dataDir / "Sound.orv"}};
    if (!o.Script.empty() && o.Script != "-")
        inputs.push_back({"the script", fs::absolute(o.Script)});
    std::vector<NamedFile> outputs;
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
        for (const std::string& file : shots) {
            std::vector<NamedFile> all = outputs;
            all.push_back({"shot " + file, fs::path(o.Shots) / file});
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
    if (!o.Shots.empty()) {
        std::error_code ec;
        if (!fs::is_directory(o.Shots, ec))
            throw GameError("Cannot write into the folder " + o.Shots + ": " +
                            std::strerror(fs::exists(o.Shots, ec) ? ENOTDIR : ENOENT));
        CheckOutputPath((fs::path(o.Shots) / "shot.png").string());
    }
}

int UsageFailure(const std::string& why) {
    std::cerr << "brizolan: " << why << "\nTry 'brizolan --help'.\n";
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
        CheckOutputs(o, shots);
    } catch (const Interrupted&) {
        return 128 + EndSignal();
    } catch (const UsageError& e) {
        return UsageFailure(e.what());
    } catch (const ScriptError& e) {
        std::cerr << "brizolan: " << o.Script << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return 2;
    }

    try {
        CheckOutputFolders(o);
        KeepStandardStreamsTaken();
        // The player's settings, unless the run is to depend on nothing of this machine.
        std::unique_ptr<SettingsStore> store = o.NoSettings ? nullptr : settingsPlace(o);
        const Settings fileValues = ReadSettings(store, PrintError);
        ApplySettings(o, fileValues);
        plan.WriteBack =
            std::make_unique<SettingsWriteBack>(std::move(store), RunSettings(o, fileValues));
        if (const auto folder = DataFolder(o)) {
            std::error_code ec;
            fs::current_path(*folder, ec);
            if (ec) {
                PrintError("Cannot change to the data folder " + folder->string() + ": " +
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
