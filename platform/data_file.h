#pragma once
// The byte format of "Data.orv" and "Sound.orv" (docs/data-files.md): a magic, a version,
// a kind, an item count, then the items with their fields and a PNG or WAV payload each.
// Reading goes through one bounded reader; no size in a file is trusted before it has been
// checked against the bytes that are there.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/error.h"

namespace brizolan {

enum class DataFileKind : std::uint32_t { Pictures = 1, Sounds = 2 };

constexpr std::uint32_t kDataFileVersion = 1;
// Bounds that no real item comes near; beyond them a file is taken as corrupt.
constexpr std::uint32_t kMaxItems = 65536;
constexpr std::uint32_t kMaxNameLength = 255;
constexpr std::int32_t kMaxPictureSide = 16384;
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 24;  // 16 M pixels, 64 MB stored

// One picture item as stored: its settings and the PNG bytes of its picture.
struct PictureRecord {
    std::string Name;
    std::int32_t PatternWidth = 0, PatternHeight = 0;
    std::int32_t SkipWidth = 0, SkipHeight = 0;
    bool Transparent = false;
    std::uint32_t TransparentColor = 0;  // 0xRRGGBB
    bool SystemMemory = false;
    std::vector<std::uint8_t> Png;
    bool operator==(const PictureRecord&) const = default;
};

// One sound item as stored: its settings and the WAV bytes of its sound.
struct SoundRecord {
    std::string Name;
    bool Looped = false;
    std::int32_t MaxPlayingCount = 0;  // 0: no limit
    std::int32_t Frequency = 0;        // playback rate in Hz; 0: the wave's own rate
    std::int32_t Pan = 0;              // -10000 (left) .. 10000 (right)
    std::int32_t Volume = 0;           // attenuation in hundredths of a decibel, -10000 .. 0
    std::vector<std::uint8_t> Wav;
    bool operator==(const SoundRecord&) const = default;
};

// Throw GameError("Invalid stream format") for anything that is not a whole, valid file of
// that kind. The payloads are not decoded here.
std::vector<PictureRecord> ParsePictureFile(std::span<const std::uint8_t> bytes);
// The same with each record's payload left in the file's bytes: the records' Png empty, the
// payload the span beside it, valid while the bytes are.
struct PictureInPlace {
    PictureRecord Record;
    std::span<const std::uint8_t> Png;
};
std::vector<PictureInPlace> ParsePictureFileInPlace(std::span<const std::uint8_t> bytes);
std::vector<SoundRecord> ParseSoundFile(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> WritePictureFile(std::span<const PictureRecord> items);
std::vector<std::uint8_t> WriteSoundFile(std::span<const SoundRecord> items);

// Reads a whole file; throws GameError("Cannot open file <name>") when it cannot be opened.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// The largest data file read, far beyond the game's own (3.2 MB and 0.26 MB): a file of
// gigabytes would otherwise be read whole, deaf to signals, before its first byte is looked at.
constexpr std::uint64_t kMaxDataFileBytes = std::uint64_t{256} << 20;
// Reads a data file of the kind, as the lists load them: only a regular file, its size
// checked against kMaxDataFileBytes before anything is read, and its header (magic, version,
// kind) before the rest. Throws GameError naming the file: "Cannot open file NAME" for one
// that cannot be opened or is no regular file, InvalidStreamIn(NAME) for any other.
std::vector<std::uint8_t> ReadDataFile(const std::string& path, DataFileKind kind);
// "Invalid stream format in NAME", for a data file that is not a valid one of its kind.
std::string InvalidStreamIn(const std::string& path);
// The error of loading a data file, naming the file where it does not yet: what the list's
// LoadDataFile throws.
GameError NamingTheFile(const GameError& error, const std::string& path);
// Writes a whole file; throws GameError naming the file when that fails.
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// The messages of the data-file failures.
inline const char* const kInvalidStreamFormat = "Invalid stream format";

}  // namespace brizolan
