#pragma once
// Where the player's settings are kept between runs (a file natively, the browser's storage
// in a page), and how a run reads them at its start and writes back what the player changed.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"

namespace brizolan {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The text kept; none when nothing is kept yet. Throws GameError where it cannot be read.
    virtual std::optional<std::string> Read() = 0;
    // Replaces the kept text whole, or throws GameError and leaves it as it was.
    virtual void Write(std::string_view text) = 0;
    // How messages name it: the file's path, the storage's key.
    virtual std::string Name() const = 0;
    // The file it is, where it is one: no output may name it, nor it an input.
    virtual std::optional<std::string> FilePath() const { return std::nullopt; }
    // Reads the kept text, hands it to edit and keeps what edit answers, with nobody else's
    // update in between where the store can see to that. Throws GameError.
    virtual void Update(const std::function<std::string(std::string_view kept)>& edit) {
        Write(edit(Read().value_or("")));
    }
};

// The settings file at the path.
std::unique_ptr<SettingsStore> SettingsFile(std::string path);

using Report = std::function<void(const std::string&)>;

// The largest settings text read: a hand-written file is a few hundred bytes.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;
// How many lines that cannot be read are named one by one before the rest are counted.
inline constexpr std::size_t kSettingsProblemsShown = 5;

// The settings a run starts with, read from its store: each line that cannot be read is
// reported as "NAME:N: why" (the first few, then how many more) and keeps its default. A store that
// cannot be read at all is reported and let go: the run takes the defaults and writes nothing back.
Settings ReadSettings(std::unique_ptr<SettingsStore>& store, const Report& report);

// Writes back what the player changed since the last write (or the start): each changed
// setting into its own line of the text the store holds now, so that what another run or
// the player's own hand changed meanwhile stays. A failure is reported, and the next call
// tries again.
class SettingsWriteBack {
  public:
    // store: none when the run writes nothing back.
    SettingsWriteBack(std::unique_ptr<SettingsStore> store, const Settings& start)
        : store_(std::move(store)), saved_(start) {}
    const Settings& Saved() const { return saved_; }
    void Save(const Settings& now, const Report& report);

  private:
    std::unique_ptr<SettingsStore> store_;
    Settings saved_;  // what the store holds of this run's settings
};

}  // namespace brizolan
