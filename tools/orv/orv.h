#pragma once
// The work of the `orv` tool, kept apart from its command line so the tests can call it.
// Every failure is a GameError with the one message the tool prints.
#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "tools/manifest/manifest.h"

namespace brizolan::orv {

// A data file read whole, its kind taken from the file itself.
struct DataFile {
    DataFileKind Kind = DataFileKind::Pictures;
    std::vector<PictureRecord> Pictures;
    std::vector<SoundRecord> Sounds;
};

DataFile ReadDataFile(const std::string& path);

// How many patterns the game cuts from this picture with the record's settings.
int PatternTotal(const PictureRecord& record, const StoredPicture& picture);

// The records a manifest describes, with their payloads read from the manifest's folder and
// checked to decode. Throws naming the manifest line's file that is missing or broken.
DataFile LoadManifest(const std::string& manifestPath);
void Pack(const std::string& manifestPath, const std::string& outPath);

// One line per item with every field, after a line naming the file's kind and item count.
std::string List(const std::string& path);

// Writes every payload into `folder` (made if need be) as it is stored, with "manifest.txt"
// that packs back to the same file. Returns the manifest's path.
std::string Extract(const std::string& path, const std::string& folder);

// The problems that keep the game from running on these files, one message per item that is
// missing or wrong; empty when all is well. Each file is held against the items of its kind.
std::vector<std::string> Check(const std::vector<std::string>& paths);

}  // namespace brizolan::orv
