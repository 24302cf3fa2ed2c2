#include "app/settings_store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/error.h"

namespace brizolan {

namespace {

class FileStore : public SettingsStore {
  public:
    explicit FileStore(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> Read() override {
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec)) return std::nullopt;
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) throw GameError("Cannot read file " + path_);
        return text.str();
    }
    void Write(std::string_view text) override { WriteFileAtomically(path_, text); }
    std::string Name() const override { return path_; }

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
        // "line N: why" as "NAME:N: why", as a compiler names a line of a file. A text of
        // thousands of bad lines is named by its first few: a message costs the page far
        // more than the line it names.
        const std::size_t named = std::min(problems.size(), kNamedProblems);
        for (std::size_t i = 0; i < named; ++i) report(store->Name() + ":" + problems[i].substr(5));
        if (problems.size() > named)
            report(store->Name() + ": " + std::to_string(problems.size() - named) +
                   " more lines cannot be read");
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
        store_->Write(UpdateSettingsText(store_->Read().value_or(""), changes));
        saved_ = now;
    } catch (const std::exception& e) {
        report(e.what());
    }
}

}  // namespace brizolan
