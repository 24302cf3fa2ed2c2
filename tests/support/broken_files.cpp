/*
 * Makes each damaged file from a valid one-item file by one of two routes. Either bytes of the
 * finished file are overwritten, added or cut off, which leaves its other fields as they were, or
 * the record, PNG or WAV is altered first and the writer then builds a file around it, which puts
 * the damage deeper. Where a PNG should get past its checksum, the checksum of the changed chunk
 * is computed anew. The fixed offsets hold only while the small items keep their one-letter names.
 */
#include "support/broken_files.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <span>
#include <stdexcept>

#include "platform/codec.h"
#include "support/fixture_data.h"

namespace brizolan::testing {

using Bytes = FileBytes;

// Takes its bytes by value, so a caller's valid file stays whole and can serve for the next entry.
// The lowest byte goes first: 0x01000000 is stored as 00 00 00 01. A place past the end throws
// from at() instead of growing the file.
Bytes Put32(Bytes b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
}

namespace {

Bytes Put16(Bytes b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    return b;
}
Bytes Put8(Bytes b, std::size_t at, std::uint8_t v) {
    b.at(at) = v;
    return b;
}

}  // namespace

// Meant for sizes up to the present one; a larger size would pad the end with zeros.
Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

namespace {

// PNG stores its numbers highest byte first, the reverse of the data file's own fields, so the PNG
// helpers must not be swapped for Put32.
std::uint32_t BigEndian32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
void PutBigEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

PictureRecord SmallPicture() {
    // The name has to stay one letter long. Its 2-byte length at 20 and its single byte at 22 put
    // the pattern width at 23, and kPatternWidthAt and the picture offsets after it are counted
    // from there.
    return Record("a", PictureFromRows({"ab.c", "a.bc"}), 2, 2);
}
SoundRecord SmallSound() {
    Wave w;
    w.Rate = 8000;
    w.Channels = 1;
    w.Samples = {0, 1000, -1000, 0};
    // The one-letter name matters here too: kLoopedAt and kWavSizeAt are right only with the name
    // ending at byte 22.
    return {"s", false, 2, 0, 0, 0, EncodeWav(w)};
}

Bytes PictureFile(const PictureRecord& r) {
    // The writer takes a list of records; the span passes this one as a list of one without
    // copying it.
    return WritePictureFile(std::span(&r, 1));
}
Bytes SoundFile(const SoundRecord& r) {
    return WriteSoundFile(std::span(&r, 1));
}

namespace {

// Changes the record before it is written, so a caller needs no offset for the field, and a
// payload of another length can be put in.
Bytes PictureFileWith(auto change) {
    PictureRecord r = SmallPicture();
    change(r);
    return PictureFile(r);
}
Bytes PictureFileWithPng(Bytes png) {
    return PictureFileWith([&](PictureRecord& r) { r.Png = std::move(png); });
}
Bytes SoundFileWithWav(Bytes wav) {
    SoundRecord r = SmallSound();
    r.Wav = std::move(wav);
    return SoundFile(r);
}

// The PNG of a 1 x 1 picture that claims another size, with its header checksum mended so
// that the decoder gets as far as the size.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = EncodePng(PictureFromRows({"a"}));
    PutBigEndian32(png, kPngWidthAt, width);
    PutBigEndian32(png, kPngHeightAt, height);
    // A PNG chunk checksum covers the type and the data but not the length. For the header that is
    // 4 + 13 = 17 bytes from offset 12, ending just before the checksum at 29.
    PutBigEndian32(png, kPngHeaderCrcAt, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

// The PNG of the small picture with every byte of its compressed image data inverted and the
// chunk's checksum mended: only the inflater can tell.
Bytes PngWithScrambledImageData() {
    Bytes png = SmallPicture().Png;
    // Chunks start after the 8-byte signature. Each takes 12 bytes besides its data: 4 of length,
    // 4 of type and 4 of checksum, hence the step of 12 + length.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = BigEndian32(png, at);
        if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT")) {
            // Only the data is inverted. Length and type stay readable, so a reader still finds
            // the chunk and hands its contents to the inflater.
            for (std::size_t i = 0; i < length; ++i) png[at + 8 + i] ^= 0xFF;
            PutBigEndian32(png, at + 8 + length,
                           static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, length + 4)));
            // Stops at the first IDAT chunk; one changed chunk is enough to spoil the stream.
            return png;
        }
        at += 12 + length;
    }
    // Throwing here keeps an undamaged PNG from slipping into the list as a broken one.
    throw std::logic_error("no image data in the PNG");
}

}  // namespace

std::vector<BrokenFile> BrokenPictureFiles() {
    // Every entry works on a copy of this file, so entries do not add up and their order does not
    // matter.
    const Bytes good = PictureFile(SmallPicture());
    // Used both for its bytes and for its size, which must match the PNG inside the good file;
    // this relies on SmallPicture giving the same bytes on each call.
    const Bytes png = SmallPicture().Png;
    const Bytes wav = SmallSound().Wav;
    // Put32 takes an unsigned value; the cast makes the signed limit fit without changing its
    // bits.
    const auto i32 = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    return {
        {"empty file", {}},
        {"magic only", Cut(good, 8)},
        {"wrong magic", Put8(good, 0, 'X')},
        {"text-file magic", Put8(good, 7, '\n')},
        {"newer version", Put32(good, kVersionAt, kDataFileVersion + 1)},
        {"version 0", Put32(good, kVersionAt, 0)},
        {"sound file", SoundFile(SmallSound())},
        {"unknown kind", Put32(good, kKindAt, 3)},
        {"one item more than there are", Put32(good, kCountAt, 2)},
        {"item count far beyond the file", Put32(good, kCountAt, 0xFFFFFFFF)},
        {"item count just above the limit", Put32(good, kCountAt, kMaxItems + 1)},
        {"no items but bytes follow", Put32(good, kCountAt, 0)},
        {"name length far beyond the file", Put16(good, kNameLengthAt, 0xFFFF)},
        {"name length zero", Put16(good, kNameLengthAt, 0)},
        {"a byte after the last item",
         [&] {
             // The count still says one item, so the extra byte belongs to nothing and only a
             // check for the end of the file can notice it.
             Bytes b = good;
             b.push_back(0);
             return b;
         }()},
        {"negative pattern width", PictureFileWith([](PictureRecord& r) { r.PatternWidth = -1; })},
        {"negative pattern height",
         PictureFileWith([](PictureRecord& r) { r.PatternHeight = -2; })},
        {"negative skip width", PictureFileWith([](PictureRecord& r) { r.SkipWidth = -1; })},
        {"most negative skip height", PictureFileWith([](PictureRecord& r) {
             // The most negative value has no positive counterpart in 32 bits, so it also tries
             // code that negates or subtracts before checking the sign.
             r.SkipHeight = std::numeric_limits<std::int32_t>::min();
         })},
        {"pattern width beyond 16384", Put32(good, kPatternWidthAt, i32(kMaxPictureSide + 1))},
        {"skip width beyond 16384",
         PictureFileWith([](PictureRecord& r) { r.SkipWidth = kMaxPictureSide + 1; })},
        {"pattern wider than its picture",
         PictureFileWith([](PictureRecord& r) { r.PatternWidth = 5; })},
        {"pattern taller than its picture",
         PictureFileWith([](PictureRecord& r) { r.PatternHeight = 3; })},
        {"transparent flag 2", Put8(good, kTransparentAt, 2)},
        {"colour beyond 24 bits", Put32(good, kColourAt, 0x01000000)},
        {"system memory flag 255", Put8(good, kSystemMemoryAt, 255)},
        {"PNG size far beyond the file", Put32(good, kPngSizeAt, 0xFFFFFFFF)},
        {"PNG size one byte short",
         [&] {
             // The PNG itself is complete; only the stated size is wrong, which leaves its last
             // byte over after the item.
             Bytes b = Put32(good, kPngSizeAt, static_cast<std::uint32_t>(png.size() - 1));
             return b;
         }()},
        {"empty PNG", PictureFileWithPng({})},
        {"PNG signature only", PictureFileWithPng(Cut(png, 8))},
        {"WAV in place of the PNG", PictureFileWithPng(wav)},
        {"PNG header checksum wrong",
         PictureFileWithPng(Put8(png, kPngHeaderCrcAt, png[kPngHeaderCrcAt] ^ 1))},
        {"PNG cut inside its image data", PictureFileWithPng(Cut(png, png.size() - 20))},
        {"PNG image data scrambled", PictureFileWithPng(PngWithScrambledImageData())},
        {"PNG bit depth 3",
         [&] {
             // PNG allows bit depths of 1, 2, 4, 8 and 16 only. The checksum is mended next, so
             // that the depth is what gets refused and not the checksum.
             Bytes p = Put8(png, kPngDepthAt, 3);
             PutBigEndian32(p, kPngHeaderCrcAt,
                            static_cast<std::uint32_t>(crc32(0, p.data() + 12, 17)));
             return PictureFileWithPng(p);
         }()},
        {"PNG 0 wide", PictureFileWithPng(PngClaiming(0, 1))},
        {"PNG 16385 wide", PictureFileWithPng(PngClaiming(kMaxPictureSide + 1, 1))},
        {"PNG 16385 tall", PictureFileWithPng(PngClaiming(1, kMaxPictureSide + 1))},
        {"PNG 16384 x 16384, beyond the pixel bound",
         PictureFileWithPng(PngClaiming(16384, 16384))},
        {"PNG 65536 x 65536, whose pixel count overflows 32 bits",
         PictureFileWithPng(PngClaiming(65536, 65536))},
        {"PNG 2^31 - 1 wide", PictureFileWithPng(PngClaiming(0x7FFFFFFF, 1))},
        {"PNG 4096 x 4096 with the data of one pixel", PictureFileWithPng(PngClaiming(4096, 4096))},
    };
}

std::vector<BrokenFile> BrokenSoundFiles() {
    // The offsets up to the name length are shared with picture files; from byte 23 on the two
    // layouts differ, so only the sound constants apply there.
    const Bytes good = SoundFile(SmallSound());
    // The WAV entries cut or patch this payload before it is wrapped. Cutting at 30 ends inside
    // the format chunk, whose data runs from 20 to 35, while cutting at 36 keeps that chunk whole
    // and drops all that follows. The format size 0xFFFFFFF0 is chosen near the top of the range:
    // added to offset 20 in 32 bits it would wrap round to 4 and seem to lie inside the file.
    const Bytes wav = SmallSound().Wav;
    return {
        {"empty file", {}},
        {"wrong magic", Put8(good, 1, 'X')},
        {"newer version", Put32(good, kVersionAt, kDataFileVersion + 1)},
        {"picture file", PictureFile(SmallPicture())},
        {"item count far beyond the file", Put32(good, kCountAt, 0xFFFFFFFF)},
        {"name length far beyond the file", Put16(good, kNameLengthAt, 0xFFFF)},
        {"a byte after the last item",
         [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }()},
        {"looped flag 2", Put8(good, kLoopedAt, 2)},
        {"negative play limit",
         [] {
             // This field and the three below have no offset constant, so they are set in the
             // record before writing.
             SoundRecord r = SmallSound();
             r.MaxPlayingCount = -1;
             return SoundFile(r);
         }()},
        {"negative frequency",
         [] {
             SoundRecord r = SmallSound();
             r.Frequency = -1;
             return SoundFile(r);
         }()},
        {"pan beyond the right",
         [] {
             SoundRecord r = SmallSound();
             // One step past the limit, so that a bound that is off by one shows up.
             r.Pan = 10001;
             return SoundFile(r);
         }()},
        {"volume above 0",
         [] {
             SoundRecord r = SmallSound();
             r.Volume = 1;
             return SoundFile(r);
         }()},
        {"WAV size far beyond the file", Put32(good, kWavSizeAt, 0xFFFFFFFF)},
        {"empty WAV", SoundFileWithWav({})},
        {"PNG in place of the WAV", SoundFileWithWav(SmallPicture().Png)},
        {"RIFF header only", SoundFileWithWav(Cut(wav, 12))},
        {"WAV cut inside its format", SoundFileWithWav(Cut(wav, 30))},
        {"WAV without sound data", SoundFileWithWav(Cut(wav, kWavDataAt))},
        {"WAV format chunk far beyond the payload",
         SoundFileWithWav(Put32(wav, kWavFmtSizeAt, 0xFFFFFFF0))},
        {"unknown WAV encoding", SoundFileWithWav(Put16(wav, kWavFormatAt, 0x1234))},
        {"WAV of 0 channels", SoundFileWithWav(Put16(wav, kWavChannelsAt, 0))},
        {"WAV of 3 channels", SoundFileWithWav(Put16(wav, kWavChannelsAt, 3))},
        {"WAV at 0 Hz", SoundFileWithWav(Put32(wav, kWavRateAt, 0))},
        {"WAV of 12-bit samples", SoundFileWithWav(Put16(wav, kWavBitsAt, 12))},
        {"WAV of 0-bit samples", SoundFileWithWav(Put16(wav, kWavBitsAt, 0))},
    };
}

}  // namespace brizolan::testing
