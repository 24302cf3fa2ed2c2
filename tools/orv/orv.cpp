/*
 * Moves the game's data between a packed file, a DataFile in memory and a folder of payloads with
 * a manifest. ReadDataFile parses the packed form for List, Extract and Check; LoadManifest builds
 * the same structure from a manifest for Pack. Kind tells which of the two record lists a packed
 * file filled and which one Pack writes. Payloads stay encoded PNG or WAV bytes throughout and are
 * decoded just to validate or measure them. Failures travel as GameError, but Check turns those
 * from reading and decoding into entries of its result, so that one bad item does not hide the
 * next.
 */
#include "tools/orv/orv.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/codec.h"
#include "platform/error.h"
#include "platform/picture.h"
#include "tools/orv/catalogue.h"

namespace brizolan::orv {
namespace {

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Masks to the low 24 bits, so the text is exactly six digits and fits the buffer with its
// terminator: 0x1FF gives "0001FF", and a set top byte is dropped.
std::string Hex6(std::uint32_t colour) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%06X", colour & 0xFFFFFFu);
    return buffer;
}

// A file name for an extracted payload: the item's name with anything that is not plain
// kept out, made unique among the names already given.
std::string PayloadFileName(const std::string& name, const char* extension,
                            std::set<std::string>& taken) {
    std::string base;
    // The unsigned type matters: std::isalnum is undefined for a negative char. The loop works
    // byte by byte, so a character stored as two bytes outside the plain set becomes two
    // underscores.
    for (unsigned char c : name)
        base += (std::isalnum(c) || c == '_' || c == '-') ? static_cast<char>(c) : '_';
    if (base.empty()) base = "item";
    std::string file = base + extension;
    // insert reports false for a name already taken, and the number grows until one is free. Items
    // "a b" and "a_b" both reduce to "a_b", so they get "a_b.png" and "a_b_2.png".
    for (int n = 2; !taken.insert(file).second; ++n)
        file = base + "_" + std::to_string(n) + extension;
    return file;
}

}  // namespace

// Looks at the kind first, because pictures and sounds have separate parsers, then fills just the
// list that belongs to that kind; the other stays empty.
DataFile ReadDataFile(const std::string& path) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    // The kind is the little-endian word after the 8-byte magic and the version.
    constexpr std::size_t kKindOffset = 12;
    std::uint32_t kind = 0;
    // Built from the highest byte down, so the result does not depend on the machine's byte order:
    // 02 01 00 00 runs through 0, 0, 1 and ends as 0x102. With fewer than 16 bytes the word is not
    // read and kind stays 0.
    if (bytes.size() >= kKindOffset + 4)
        for (int i = 3; i >= 0; --i) kind = kind << 8 | bytes[kKindOffset + i];
    DataFile file;
    try {
        if (kind == static_cast<std::uint32_t>(DataFileKind::Pictures)) {
            file.Kind = DataFileKind::Pictures;
            file.Pictures = ParsePictureFile(bytes);
            return file;
        }
        if (kind == static_cast<std::uint32_t>(DataFileKind::Sounds)) {
            file.Kind = DataFileKind::Sounds;
            file.Sounds = ParseSoundFile(bytes);
            return file;
        }
    } catch (const GameError& e) {
        // The parsers get bytes and no path, so the file's name is put in front of their message
        // here.
        throw GameError(path + ": " + e.what());
    }
    // Stands outside the try, so the path is not put in front of this message a second time.
    throw GameError(path + ": not a data file of pictures or sounds (" + kInvalidStreamFormat +
                    ")");
}

int PatternTotal(const PictureRecord& record, const StoredPicture& picture) {
    // The game's own picture item cuts the patterns, so the count is the one it will see.
    TPictureCollectionItem item;
    item.Picture = picture;
    item.PatternWidth = record.PatternWidth;
    item.PatternHeight = record.PatternHeight;
    item.SkipWidth = record.SkipWidth;
    item.SkipHeight = record.SkipHeight;
    // Prepare comes after the picture and the four sizes are set and before the count is read,
    // since the patterns are cut from those values.
    item.Prepare();
    return item.PatternTotal();
}

// Builds the records in manifest order and keeps entries that share a name. A payload that cannot
// be read or decoded ends the load with an exception, so a caller gets either the whole set or
// nothing.
DataFile LoadManifest(const std::string& manifestPath) {
    std::vector<std::uint8_t> text = ReadFileBytes(manifestPath);
    manifest::Manifest m = manifest::ParseManifest(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), manifestPath);
    std::string folder = manifest::FolderOf(manifestPath);
    DataFile out;
    out.Kind = m.Kind;
    // Reads one payload and proves that it decodes. The decoded result is thrown away and the
    // file's own bytes are returned, so packing does not re-encode anything. The read stands
    // outside the try, so a read error keeps its own message and is not reported as an invalid PNG
    // or WAV.
    auto payload = [&](const std::string& file, const std::string& name, bool picture) {
        std::string path = manifest::JoinPath(folder, file);
        std::vector<std::uint8_t> bytes = ReadFileBytes(path);
        try {
            if (picture)
                DecodePng(bytes);
            else
                DecodeWav(bytes);
        } catch (const GameError& e) {
            throw GameError(path + " (item " + Quoted(name) + "): not a valid " +
                            (picture ? "PNG" : "WAV") + ": " + e.what());
        }
        return bytes;
    };
    for (const manifest::PictureEntry& e : m.Pictures) {
        out.Pictures.push_back({.Name = e.Name,
                                .PatternWidth = e.PatternWidth,
                                .PatternHeight = e.PatternHeight,
                                .SkipWidth = e.SkipWidth,
                                .SkipHeight = e.SkipHeight,
                                .Transparent = e.Transparent,
                                .TransparentColor = e.TransparentColor,
                                .SystemMemory = e.SystemMemory,
                                .Png = payload(e.File, e.Name, true)});
    }
    for (const manifest::SoundEntry& e : m.Sounds) {
        out.Sounds.push_back({.Name = e.Name,
                              .Looped = e.Looped,
                              .MaxPlayingCount = e.MaxPlayingCount,
                              .Frequency = e.Frequency,
                              .Pan = e.Pan,
                              .Volume = e.Volume,
                              .Wav = payload(e.File, e.Name, false)});
    }
    return out;
}

// The manifest and its payloads are loaded and checked before the output is opened for writing, so
// a bad entry leaves an existing file at outPath as it was.
void Pack(const std::string& manifestPath, const std::string& outPath) {
    DataFile file = LoadManifest(manifestPath);
    WriteFileBytes(outPath, file.Kind == DataFileKind::Pictures ? WritePictureFile(file.Pictures)
                                                                : WriteSoundFile(file.Sounds));
}

// Collects the whole text before returning it, so a payload that fails to decode throws and no
// partial listing comes back.
std::string List(const std::string& path) {
    DataFile file = ReadDataFile(path);
    std::string out;
    char line[512];
    if (file.Kind == DataFileKind::Pictures) {
        out += path + ": pictures, " + std::to_string(file.Pictures.size()) + " items\n";
        for (const PictureRecord& p : file.Pictures) {
            StoredPicture picture = DecodePng(p.Png);
            // Only numbers and the six-digit key go through the fixed buffer. The name, whose
            // length has no bound here, is joined on as a string below and so cannot be cut short.
            std::snprintf(line, sizeof line,
                          " size=%dx%d pattern=%dx%d skip=%dx%d transparent=%d key=%s system=%d "
                          "patterns=%d\n",
                          picture.Width, picture.Height, p.PatternWidth, p.PatternHeight,
                          p.SkipWidth, p.SkipHeight, p.Transparent ? 1 : 0,
                          Hex6(p.TransparentColor).c_str(), p.SystemMemory ? 1 : 0,
                          PatternTotal(p, picture));
            out += "picture " + Quoted(p.Name) + line;
        }
    } else {
        out += path + ": sounds, " + std::to_string(file.Sounds.size()) + " items\n";
        for (const SoundRecord& s : file.Sounds) {
            Wave wave = DecodeWav(s.Wav);
            // The test on the rate avoids a division by zero; 22050 frames at a rate of 44100 show
            // as 0.500s.
            double seconds = wave.Rate > 0 ? static_cast<double>(wave.FrameCount()) / wave.Rate : 0;
            std::snprintf(line, sizeof line,
                          " looped=%d max=%d frequency=%d pan=%d volume=%d rate=%d channels=%d "
                          "duration=%.3fs\n",
                          s.Looped ? 1 : 0, s.MaxPlayingCount, s.Frequency, s.Pan, s.Volume,
                          wave.Rate, wave.Channels, seconds);
            out += "sound " + Quoted(s.Name) + line;
        }
    }
    return out;
}

std::string Extract(const std::string& path, const std::string& folder) {
    DataFile file = ReadDataFile(path);
    std::error_code error;
    // The error_code form does not throw its own filesystem exception for a failed creation, so
    // the failure can be raised as a GameError like the others. A folder that already exists is no
    // error.
    std::filesystem::create_directories(folder, error);
    if (error) throw GameError("cannot make the folder " + folder + ": " + error.message());
    manifest::Manifest m;
    m.Kind = file.Kind;
    // One set serves the whole extraction and starts with the manifest's own name, which keeps
    // that name reserved.
    std::set<std::string> taken = {"manifest.txt"};
    for (const PictureRecord& p : file.Pictures) {
        std::string name = PayloadFileName(p.Name, ".png", taken);
        WriteFileBytes(manifest::JoinPath(folder, name), p.Png);
        // The record's original name goes into the manifest beside the cleaned file name, so
        // packing restores the name even where the file name had to change.
        m.Pictures.push_back({.Name = p.Name,
                              .File = name,
                              .PatternWidth = p.PatternWidth,
                              .PatternHeight = p.PatternHeight,
                              .SkipWidth = p.SkipWidth,
                              .SkipHeight = p.SkipHeight,
                              .Transparent = p.Transparent,
                              .TransparentColor = p.TransparentColor,
                              .SystemMemory = p.SystemMemory});
    }
    for (const SoundRecord& s : file.Sounds) {
        std::string name = PayloadFileName(s.Name, ".wav", taken);
        WriteFileBytes(manifest::JoinPath(folder, name), s.Wav);
        m.Sounds.push_back({.Name = s.Name,
                            .File = name,
                            .Looped = s.Looped,
                            .MaxPlayingCount = s.MaxPlayingCount,
                            .Frequency = s.Frequency,
                            .Pan = s.Pan,
                            .Volume = s.Volume});
    }
    std::string manifestPath = manifest::JoinPath(folder, "manifest.txt");
    std::string text = manifest::WriteManifest(m);
    // The manifest is written last, so it is not written when writing a payload throws.
    WriteFileBytes(manifestPath,
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return manifestPath;
}

// Goes through the required items, not the stored ones, so extra items in a file raise no problem.
// Messages come in the order of the paths and then of the catalogue.
std::vector<std::string> Check(const std::vector<std::string>& paths) {
    std::vector<std::string> problems;
    for (const std::string& path : paths) {
        DataFile file;
        try {
            file = ReadDataFile(path);
        } catch (const GameError& e) {
            // A file that cannot be read counts as one problem, and the remaining paths are still
            // checked.
            problems.push_back(e.what());
            continue;
        }
        if (file.Kind == DataFileKind::Pictures) {
            for (const RequiredPicture& required : RequiredPictures()) {
                std::string name(required.Name);
                // Points into file.Pictures, which does not change during this pass, so the
                // pointer stays valid for the checks below.
                const PictureRecord* found = nullptr;
                for (const PictureRecord& p : file.Pictures)  // the last of a name wins
                    if (p.Name == name) found = &p;
                std::string what = path + ": picture " + Quoted(name);
                if (!found) {
                    problems.push_back(what + " is missing");
                    continue;
                }
                StoredPicture picture;
                try {
                    picture = DecodePng(found->Png);
                } catch (const GameError& e) {
                    problems.push_back(what + ": the PNG does not decode (" + e.what() + ")");
                    continue;
                }
                // A required width of 0 switches off the whole size test, height included. A wrong
                // size does not end the checks for this picture, so a wrong pattern count is
                // reported as well.
                if (required.Width > 0 &&
                    (picture.Width != required.Width || picture.Height != required.Height)) {
                    problems.push_back(what + " is " + std::to_string(picture.Width) + "x" +
                                       std::to_string(picture.Height) + ", must be " +
                                       std::to_string(required.Width) + "x" +
                                       std::to_string(required.Height));
                }
                int total = PatternTotal(*found, picture);
                // An exact count takes precedence over the minimum, so one fault gives one
                // message: a font required to have exactly 81 patterns and holding 80 gets the
                // "exactly" message and not also the "at least" one. A picture with a minimum of 8
                // and no exact count fails at 7 and passes at 9.
                if (required.ExactPatterns > 0 && total != required.ExactPatterns) {
                    problems.push_back(what + " has " + std::to_string(total) +
                                       " patterns, must have exactly " +
                                       std::to_string(required.ExactPatterns));
                } else if (total < required.MinPatterns) {
                    problems.push_back(what + " has " + std::to_string(total) +
                                       " patterns, must have at least " +
                                       std::to_string(required.MinPatterns));
                }
            }
        } else {
            for (const RequiredSound& required : RequiredSounds()) {
                std::string name(required.Name);
                const SoundRecord* found = nullptr;
                for (const SoundRecord& s : file.Sounds)  // the last of a name wins
                    if (s.Name == name) found = &s;
                std::string what = path + ": sound " + Quoted(name);
                if (!found) {
                    problems.push_back(what + " is missing");
                    continue;
                }
                try {
                    // A WAV can decode and still hold no frames, so an empty sound is reported
                    // apart from one that does not decode.
                    if (DecodeWav(found->Wav).FrameCount() == 0)
                        problems.push_back(what + " has no samples");
                } catch (const GameError& e) {
                    problems.push_back(what + ": the WAV does not decode (" + e.what() + ")");
                }
            }
        }
    }
    return problems;
}

}  // namespace brizolan::orv
