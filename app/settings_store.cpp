#include "app/settings_store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/signals.h"
#include "platform/error.h"
#include "platform/port.h"

namespace brizolan {

namespace {

// A settings file is a small regular file: a pipe or a device (a link to /dev/zero, say)
// would block the start or never end, so it is not read.
class FileStore : public SettingsStore {
  public:
    explicit FileStore(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> Read() override {
        const int fd = OpenForReadingAtOnce(path_);
        if (fd < 0 && errno == ENOENT) return std::nullopt;
        auto fail = [&](const std::string& why) {
            if (fd >= 0) CloseFile(fd);
            return GameError("Cannot read file " + path_ + ": " + why);
        };
        if (fd < 0) throw fail(std::strerror(errno));
        FileStatus st;
        if (!StatusOf(fd, st)) throw fail(std::strerror(errno));
        if (st.Kind != FileKind::Regular) throw fail("not a regular file");
        const std::string tooLarge =
            "larger than " + std::to_string(kMaxSettingsBytes >> 20) + " MiB";
        if (st.Size > kMaxSettingsBytes) throw fail(tooLarge);
        std::string text;
        char chunk[16384];
        for (;;) {
            const std::ptrdiff_t n = ReadSome(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw fail(std::strerror(errno));
            if (n == 0) break;
            if (text.size() + static_cast<std::size_t>(n) > kMaxSettingsBytes) throw fail(tooLarge);
            text.append(chunk, static_cast<std::size_t>(n));
        }
        CloseFile(fd);
        return text;
    }
    void Write(std::string_view text) override { WriteFileAtomically(path_, text); }
    // Two games that end at once each apply their changes to what the other wrote: the
    // update holds a lock on the file's folder (the file itself is replaced by each write,
    // so a lock on it would not be seen by the next writer).
    void Update(const std::function<std::string(std::string_view kept)>& edit) override {
        const std::filesystem::path folder = PathFromUtf8(path_).parent_path();
        std::filesystem::create_directories(folder);
        const int lock = LockFolder(PathToUtf8(folder), [] { return EndSignal() != 0; });
        try {
            Write(edit(Read().value_or("")));
        } catch (...) {
            UnlockFolder(lock);
            throw;
        }
        UnlockFolder(lock);
    }
    std::string Name() const override { return path_; }
    std::optional<std::string> FilePath() const override { return path_; }

  private:
    std::string path_;
};

}  // namespace

std::unique_ptr<SettingsStore> SettingsFile(std::string path) {
    return std::make_unique<FileStore>(std::move(path));
}

Settings ReadSettings(std::unique_ptr<SettingsStore>& store, const Report& report) {
    if (!store) return {};
    try {
        const std::optional<std::string> text = store->Read();
        if (!text) return {};
        std::vector<std::string> problems;
        Settings values = ParseSettings(*text, problems);
        // "line N: why" as "NAME:N: why", as a compiler names a line of a file; a file of
        // garbage is not echoed line by line.
        for (std::size_t i = 0; i < problems.size() && i < kSettingsProblemsShown; ++i)
            report(store->Name() + ":" + problems[i].substr(5));
        if (problems.size() > kSettingsProblemsShown)
            report(store->Name() + ": and " +
                   std::to_string(problems.size() - kSettingsProblemsShown) +
                   " more lines that cannot be read");
        return values;
    } catch (const std::exception& e) {
        report(e.what());
        store.reset();
        return {};
    }
}

void SettingsWriteBack::Save(const Settings& now, const Report& report) {
    if (!store_) return;
    const SettingValues changes = ChangedValues(saved_, now);
    if (changes.empty()) return;
    try {
        store_->Update([&](std::string_view kept) { return UpdateSettingsText(kept, changes); });
        saved_ = now;
    } catch (const std::exception& e) {
        report(e.what());
    }
}

}  // namespace brizolan
