#include "platform/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/byte_reader.h"
#include "platform/error.h"
#include "platform/port.h"

namespace brizolan {

namespace {

// "ORVANEL" and a byte that no text file carries at that place.
constexpr std::uint8_t kMagic[8] = {'O', 'R', 'V', 'A', 'N', 'E', 'L', 0x1A};

// Counterpart of ByteReader: numbers go out low byte first whatever the machine's own order, so
// U32(0x01020304) appends 04 03 02 01.
class ByteWriter {
  public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void Raw(std::span<const std::uint8_t> b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
    std::vector<std::uint8_t> bytes;
};

// Twenty bytes in all: the eight of the magic, then version, kind and count at four each, in the
// order ReadHeader takes them.
void WriteHeader(ByteWriter& w, DataFileKind kind, std::size_t count) {
    w.Raw(kMagic);
    w.U32(kDataFileVersion);
    w.U32(static_cast<std::uint32_t>(kind));
    w.U32(static_cast<std::uint32_t>(count));
}

// Refuses the lengths that ReadName refuses, so no file is written that could not be read back for
// its names. The length counts bytes, and no terminator follows.
void WriteName(ByteWriter& w, const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) throw GameError("Invalid item name: " + name);
    w.U16(static_cast<std::uint16_t>(name.size()));
    w.Raw({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
}

void WritePayload(ByteWriter& w, const std::vector<std::uint8_t>& payload) {
    w.U32(static_cast<std::uint32_t>(payload.size()));
    w.Raw(payload);
}

// The magic, the version and the kind, which say whether a file is a data file of the kind.
constexpr std::size_t kHeaderBytes = sizeof kMagic + 4 + 4;
void CheckHeader(ByteReader& r, DataFileKind kind) {
    auto magic = r.Take(sizeof kMagic);
    if (!std::equal(magic.begin(), magic.end(), kMagic)) r.Fail();
    if (r.U32() != kDataFileVersion) r.Fail();
    if (r.U32() != static_cast<std::uint32_t>(kind)) r.Fail();
}

// Reads the header and answers the item count, checked against the bytes left: every item
// needs at least its fixed fields, so a count beyond that cannot be right.
std::uint32_t ReadHeader(ByteReader& r, DataFileKind kind, std::size_t smallestItem) {
    CheckHeader(r, kind);
    std::uint32_t count = r.U32();
    if (count > kMaxItems || count > r.Left() / smallestItem) r.Fail();
    return count;
}

std::string ReadName(ByteReader& r) {
    std::uint16_t length = r.U16();
    if (length == 0 || length > kMaxNameLength) r.Fail();
    return r.String(length);
}

std::vector<std::uint8_t> ReadPayload(ByteReader& r) {
    std::uint32_t size = r.U32();
    // Take checks the size against the bytes left before anything is copied, so a huge size throws
    // instead of allocating.
    auto b = r.Take(size);
    return {b.begin(), b.end()};
}

// name length + name + fixed fields + payload size
constexpr std::size_t kSmallestPicture = 2 + 1 + 4 * 4 + 1 + 4 + 1 + 4;
// Comes to 24: a name of one byte, the looped flag, four 32-bit fields and the size of an empty
// payload.
constexpr std::size_t kSmallestSound = 2 + 1 + 1 + 4 * 4 + 4;

}  // namespace

std::vector<std::uint8_t> WritePictureFile(std::span<const PictureRecord> items) {
    ByteWriter w;
    WriteHeader(w, DataFileKind::Pictures, items.size());
    for (const PictureRecord& p : items) {
        WriteName(w, p.Name);
        w.I32(p.PatternWidth);
        w.I32(p.PatternHeight);
        w.I32(p.SkipWidth);
        w.I32(p.SkipHeight);
        w.U8(p.Transparent ? 1 : 0);
        // The mask keeps the top byte zero; ParsePictureFile rejects a colour above 0xFFFFFF.
        w.U32(p.TransparentColor & 0xFFFFFF);
        w.U8(p.SystemMemory ? 1 : 0);
        WritePayload(w, p.Png);
    }
    // The buffer is a member of a local, which a plain return would copy, hence the explicit move.
    return std::move(w.bytes);
}

std::vector<std::uint8_t> WriteSoundFile(std::span<const SoundRecord> items) {
    ByteWriter w;
    WriteHeader(w, DataFileKind::Sounds, items.size());
    for (const SoundRecord& s : items) {
        WriteName(w, s.Name);
        w.U8(s.Looped ? 1 : 0);
        w.I32(s.MaxPlayingCount);
        w.I32(s.Frequency);
        w.I32(s.Pan);
        w.I32(s.Volume);
        WritePayload(w, s.Wav);
    }
    return std::move(w.bytes);
}

std::vector<PictureInPlace> ParsePictureFileInPlace(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes, kInvalidStreamFormat);
    std::uint32_t count = ReadHeader(r, DataFileKind::Pictures, kSmallestPicture);
    std::vector<PictureInPlace> items;
    items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PictureInPlace item;
        PictureRecord& p = item.Record;
        p.Name = ReadName(r);
        p.PatternWidth = r.I32();
        p.PatternHeight = r.I32();
        p.SkipWidth = r.I32();
        p.SkipHeight = r.I32();
        // A pattern is at most a whole picture; negative sizes mean nothing.
        if (p.PatternWidth < 0 || p.PatternHeight < 0 || p.SkipWidth < 0 || p.SkipHeight < 0 ||
            p.PatternWidth > kMaxPictureSide || p.PatternHeight > kMaxPictureSide ||
            p.SkipWidth > kMaxPictureSide || p.SkipHeight > kMaxPictureSide)
            r.Fail();
        p.Transparent = r.Bool();
        p.TransparentColor = r.U32();
        if (p.TransparentColor > 0xFFFFFF) r.Fail();
        p.SystemMemory = r.Bool();
        item.Png = r.Take(r.U32());
        items.push_back(std::move(item));
    }
    if (!r.AtEnd()) r.Fail();
    return items;
}

std::vector<PictureRecord> ParsePictureFile(std::span<const std::uint8_t> bytes) {
    std::vector<PictureRecord> records;
    std::vector<PictureInPlace> items = ParsePictureFileInPlace(bytes);
    records.reserve(items.size());
    for (PictureInPlace& item : items) {
        item.Record.Png.assign(item.Png.begin(), item.Png.end());
        records.push_back(std::move(item.Record));
    }
    return records;
}

std::vector<SoundRecord> ParseSoundFile(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes, kInvalidStreamFormat);
    std::uint32_t count = ReadHeader(r, DataFileKind::Sounds, kSmallestSound);
    std::vector<SoundRecord> items;
    items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        SoundRecord s;
        s.Name = ReadName(r);
        s.Looped = r.Bool();
        s.MaxPlayingCount = r.I32();
        s.Frequency = r.I32();
        s.Pan = r.I32();
        s.Volume = r.I32();
        // Both ends of each range are accepted. The check comes before the payload is copied, so a
        // bad field ends the parse early.
        if (s.MaxPlayingCount < 0 || s.MaxPlayingCount > 1024 || s.Frequency < 0 ||
            s.Frequency > 384000 || s.Pan < -10000 || s.Pan > 10000 || s.Volume < -10000 ||
            s.Volume > 0)
            r.Fail();
        s.Wav = ReadPayload(r);
        items.push_back(std::move(s));
    }
    if (!r.AtEnd()) r.Fail();
    return items;
}

namespace {

// A regular file opened for reading: a folder, a pipe or a device of that name is no data
// file (it would fail on the first read, block, or never end). Reads retry when a signal
// interrupts them; a failed one throws the caller's error.
class RegularFile {
  public:
    RegularFile(const std::string& path, const GameError& cannot) : cannot_(cannot) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) throw cannot_;
        fd_ = OpenForReading(path);
        if (fd_ < 0) throw cannot_;
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) throw cannot_;
        size_ = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    }
    ~RegularFile() {
        if (fd_ >= 0) CloseFile(fd_);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    std::uint64_t Size() const { return size_; }
    // What one read gives, 0 at the end.
    std::size_t ReadSome(std::uint8_t* into, std::size_t count) {
        for (;;) {
            const ssize_t n = ::read(fd_, into, count);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw cannot_;
        }
    }
    // Up to count bytes, fewer where the file ends first (it shrank).
    std::size_t ReadUpTo(std::uint8_t* into, std::size_t count) {
        std::size_t got = 0;
        while (got < count)
            if (const std::size_t n = ReadSome(into + got, count - got))
                got += n;
            else
                break;
        return got;
    }

  private:
    GameError cannot_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    RegularFile file(path, GameError("Cannot open file " + path));
    // Read at the size the file has, in as few reads as the system allows; a file that grows
    // meanwhile is read on to its end.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    bytes.resize(file.ReadUpTo(bytes.data(), bytes.size()));
    std::uint8_t more[4096];
    while (const std::size_t n = file.ReadSome(more, sizeof more))
        bytes.insert(bytes.end(), more, more + n);
    return bytes;
}

std::string InvalidStreamIn(const std::string& path) {
    return std::string(kInvalidStreamFormat) + " in " + path;
}

GameError NamingTheFile(const GameError& error, const std::string& path) {
    if (std::string_view(error.what()) == kInvalidStreamFormat)
        return GameError(InvalidStreamIn(path));
    return error;
}

std::vector<std::uint8_t> ReadDataFile(const std::string& path, DataFileKind kind) {
    RegularFile file(path, GameError("Cannot open file " + path));
    const std::uint64_t size = file.Size();
    if (size > kMaxDataFileBytes)
        throw GameError(InvalidStreamIn(path) + ": " + std::to_string(size) +
                        " bytes, beyond the " + std::to_string(kMaxDataFileBytes) +
                        " a data file may have");
    // Read at the size the file has, in as few reads as the system allows, the header first;
    // a file that grows meanwhile is read on to its end, up to the bound.
    std::uint8_t header[kHeaderBytes];
    const std::size_t headerBytes = file.ReadUpTo(header, sizeof header);
    ByteReader headerReader({header, headerBytes}, kInvalidStreamFormat);
    try {
        CheckHeader(headerReader, kind);
    } catch (const GameError&) {
        throw GameError(InvalidStreamIn(path));
    }
    std::vector<std::uint8_t> bytes(std::max<std::uint64_t>(size, sizeof header));
    std::copy(header, header + sizeof header, bytes.begin());
    bytes.resize(sizeof header +
                 file.ReadUpTo(bytes.data() + sizeof header, bytes.size() - sizeof header));
    std::uint8_t more[4096];
    while (const std::size_t n = file.ReadSome(more, sizeof more)) {
        if (bytes.size() + n > kMaxDataFileBytes) throw GameError(InvalidStreamIn(path));
        bytes.insert(bytes.end(), more, more + n);
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw GameError("Cannot write file " + path);
}

}  // namespace brizolan
