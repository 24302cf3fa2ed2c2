#pragma once
// The manifest: a line-based text listing of a data file's items, one item a line, with the
// payload of each kept in its own PNG or WAV file beside it. The asset build writes one for
// each data file and `orv pack` turns it into the data file; `orv extract` writes one back.
// The format is described in docs/orv.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_file.h"

namespace brizolan::manifest {

struct PictureEntry {
    std::string Name;
    std::string File;  // the PNG, relative to the manifest's folder
    std::int32_t PatternWidth = 0, PatternHeight = 0;
    std::int32_t SkipWidth = 0, SkipHeight = 0;
    bool Transparent = false;
    std::uint32_t TransparentColor = 0;
    bool SystemMemory = false;
    bool operator==(const PictureEntry&) const = default;
};

struct SoundEntry {
    std::string Name;
    std::string File;  // the WAV, relative to the manifest's folder
    bool Looped = false;
    std::int32_t MaxPlayingCount = 0;
    std::int32_t Frequency = 0;
    std::int32_t Pan = 0;
    std::int32_t Volume = 0;
    bool operator==(const SoundEntry&) const = default;
};

struct Manifest {
    DataFileKind Kind = DataFileKind::Pictures;
    std::vector<PictureEntry> Pictures;  // used when Kind is Pictures
    std::vector<SoundEntry> Sounds;      // used when Kind is Sounds
    bool operator==(const Manifest&) const = default;
};

// Throws GameError("<source>:<line>: <what is wrong>") on the first bad line.
Manifest ParseManifest(std::string_view text, const std::string& source = "manifest");
std::string WriteManifest(const Manifest& manifest);

// The folder part of a path ("" for a bare file name) and a path joined onto a folder.
std::string FolderOf(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& file);

}  // namespace brizolan::manifest
