/*
 * Reads and writes a line-based text manifest that lists the pictures or the sounds of a data
 * file. Parsing takes one line at a time: it is split at blanks, its key=value fields go into a
 * map, and typed readers take them out again, so that a key nobody asked for is still there at the
 * end and is reported. Bad input ends the parse with a GameError, and no partial manifest is
 * returned. Writing goes the other way and escapes names and file paths so that the
 * blank-separated format can hold them. Two small path helpers at the end split off a folder and
 * join it to a file name.
 */
#include "tools/manifest/manifest.h"

#include <charconv>
#include <cstdio>
#include <map>

#include "platform/error.h"

namespace brizolan::manifest {
namespace {

// Written out whole, but the parser compares the two words separately, so a new version means
// changing the literals there too.
constexpr std::string_view kHeader = "orv-manifest 1";

// Values are written with every byte that could split a line into fields escaped as %XX, so
// that any name a data file may hold survives the trip through a manifest.
bool NeedsEscape(unsigned char c) {
    // The first test covers space, tab, CR and LF in one go. The percent sign must be escaped
    // because it starts an escape itself. The parameter is unsigned so that bytes from 0x80 up
    // compare as large values and pass through unchanged.
    return c <= 0x20 || c == 0x7F || c == '%' || c == '=';
}

std::string Escape(std::string_view value) {
    std::string out;
    for (unsigned char c : value) {
        if (NeedsEscape(c)) {
            // Room for the percent sign, two hex digits and the terminating null.
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Puts the source and line number in front of a message, as in "a.txt:7: missing name=". It keeps
// a reference to the source string, which must outlive it. Fail never returns, so callers go on
// after a check without an else or a return.
class LineError {
  public:
    LineError(const std::string& source, int line) : source_(source), line_(line) {}
    [[noreturn]] void Fail(const std::string& what) const {
        throw GameError(source_ + ":" + std::to_string(line_) + ": " + what);
    }

  private:
    const std::string& source_;
    int line_;
};

// Turns %XX back into single bytes and takes hex digits in either case. Other bytes are copied as
// they are.
std::string Unescape(std::string_view value, const LineError& error) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        // Both digits must lie inside the value: "%41" has size 3, so 0 + 2 passes, while "%4" has
        // size 2 and fails here before anything is read past the end.
        if (i + 2 >= value.size()) error.Fail("cut escape in \"" + std::string(value) + "\"");
        int high = HexDigit(value[i + 1]), low = HexDigit(value[i + 2]);
        if (high < 0 || low < 0) error.Fail("bad escape in \"" + std::string(value) + "\"");
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Runs of spaces and tabs count as one separator. The fields are views into the line, so its text
// must outlive them.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of a line leave nothing between start and i; without this test they
        // would add an empty field.
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// The key=value fields of one item line, each used at most once; whatever is left unused at
// the end is an unknown key.
class Fields {
  public:
    Fields(const std::vector<std::string_view>& fields, const LineError& error) : error_(error) {
        // Field 0 is the word that names the line type, so pairs start at 1.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            // Only the first equals sign splits the pair. An empty key is refused, but an empty
            // value gets through and is left to the readers.
            std::size_t eq = fields[i].find('=');
            if (eq == std::string_view::npos || eq == 0)
                error.Fail("expected key=value, got \"" + std::string(fields[i]) + "\"");
            std::string key(fields[i].substr(0, eq));
            // emplace keeps the first value and reports false for a repeated key.
            if (!values_.emplace(key, fields[i].substr(eq + 1)).second)
                error.Fail("key \"" + key + "\" given twice");
        }
    }

    // Erasing the entry marks the key as used, which Finish relies on; the other readers do the
    // same. Only this reader undoes escapes, the others parse the raw text.
    std::string Text(const std::string& key, bool required) {
        auto it = values_.find(key);
        if (it == values_.end()) {
            if (required) error_.Fail("missing " + key + "=");
            return {};
        }
        std::string value = Unescape(it->second, error_);
        values_.erase(it);
        return value;
    }

    // A missing key gives 0 without a range check, so 0 should lie inside the range a caller
    // passes.
    std::int32_t Number(const std::string& key, std::int32_t low, std::int32_t high) {
        auto it = values_.find(key);
        if (it == values_.end()) return 0;
        std::string_view text = it->second;
        std::int32_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character that doesn't fit, so "12x" would give 12 if the
        // end were not checked. A number too big for 32 bits also ends up here, through ec.
        if (ec != std::errc() || end != text.data() + text.size())
            error_.Fail(key + "=" + std::string(text) + " is not a whole number");
        if (value < low || value > high)
            error_.Fail(key + "=" + std::string(text) + " is outside " + std::to_string(low) +
                        ".." + std::to_string(high));
        values_.erase(it);
        return value;
    }

    bool Flag(const std::string& key) {
        auto it = values_.find(key);
        if (it == values_.end()) return false;
        if (it->second != "0" && it->second != "1")
            error_.Fail(key + "=" + std::string(it->second) + " must be 0 or 1");
        bool value = it->second == "1";
        values_.erase(it);
        return value;
    }

    // "WxH", each a whole number 0..kMaxPictureSide.
    void Size(const std::string& key, std::int32_t& width, std::int32_t& height) {
        auto it = values_.find(key);
        // With the key missing, width and height keep the values the caller had in them.
        if (it == values_.end()) return;
        std::string_view text = it->second;
        std::size_t x = text.find('x');
        auto parse = [&](std::string_view part, std::int32_t& out) {
            auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
            return ec == std::errc() && end == part.data() + part.size() && !part.empty() &&
                   out >= 0 && out <= kMaxPictureSide;
        };
        // "32x48" splits at index 2 into 32 and 48. "32x" fails on its empty second half, and
        // "32x48x2" because parsing stops before the second x.
        if (x == std::string_view::npos || !parse(text.substr(0, x), width) ||
            !parse(text.substr(x + 1), height))
            error_.Fail(key + "=" + std::string(text) + " must be WIDTHxHEIGHT, each 0.." +
                        std::to_string(kMaxPictureSide));
        values_.erase(it);
    }

    // Builds the number from the left, four bits a digit, so red ends up highest: "FF8000" becomes
    // 0xFF8000. A missing key gives 0.
    std::uint32_t Colour(const std::string& key) {
        auto it = values_.find(key);
        if (it == values_.end()) return 0;
        std::string_view text = it->second;
        std::uint32_t value = 0;
        bool ok = text.size() == 6;
        for (char c : text) {
            int digit = HexDigit(c);
            if (digit < 0) ok = false;
            value = value * 16 + static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
        }
        if (!ok) error_.Fail(key + "=" + std::string(text) + " must be six hex digits RRGGBB");
        values_.erase(it);
        return value;
    }

    // Call it after the last reader, since a key not yet read would count as unknown. With several
    // left over, the first in sorted order is named.
    void Finish() const {
        if (!values_.empty()) error_.Fail("unknown key \"" + values_.begin()->first + "\"");
    }

  private:
    const LineError& error_;
    // Keys are copies, but values point into the manifest text, which must stay alive while this
    // object is in use.
    std::map<std::string, std::string_view> values_;
};

std::string Hex6(std::uint32_t colour) {
    char buffer[8];
    // The mask keeps the result at exactly six digits, the only length the Colour reader accepts.
    std::snprintf(buffer, sizeof buffer, "%06X", colour & 0xFFFFFFu);
    return buffer;
}

}  // namespace

// Expects the header, then one kind line, then items of that kind. Blank lines and lines starting
// with # may stand anywhere, even before the header, and still count towards the line numbers in
// messages.
Manifest ParseManifest(std::string_view text, const std::string& source) {
    Manifest result;
    bool seenHeader = false, seenKind = false;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // After a last line without a newline this goes past the end of the text, which ends the
        // loop.
        pos = end + 1;
        ++lineNumber;
        // Accepts files with CRLF line ends; otherwise the CR would stick to the last field.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        LineError error(source, lineNumber);
        std::vector<std::string_view> fields = SplitFields(line);
        if (fields.empty() || fields[0].front() == '#') continue;

        if (!seenHeader) {
            if (fields.size() != 2 || fields[0] != "orv-manifest")
                error.Fail("expected the first line \"" + std::string(kHeader) + "\"");
            if (fields[1] != "1")
                error.Fail("manifest version " + std::string(fields[1]) + " is not known");
            seenHeader = true;
            continue;
        }
        if (fields[0] == "kind") {
            if (seenKind) error.Fail("kind given twice");
            if (fields.size() != 2 || (fields[1] != "pictures" && fields[1] != "sounds"))
                error.Fail("expected \"kind pictures\" or \"kind sounds\"");
            result.Kind = fields[1] == "pictures" ? DataFileKind::Pictures : DataFileKind::Sounds;
            seenKind = true;
            continue;
        }
        if (fields[0] != "picture" && fields[0] != "sound")
            error.Fail("unknown line \"" + std::string(fields[0]) + "\"");
        // Must come before the comparison below, as result.Kind means nothing until a kind line
        // has set it.
        if (!seenKind) error.Fail("the kind line must come before the items");
        bool isPicture = fields[0] == "picture";
        if (isPicture != (result.Kind == DataFileKind::Pictures))
            error.Fail("a " + std::string(fields[0]) + " in a manifest of " +
                       (result.Kind == DataFileKind::Pictures ? "pictures" : "sounds"));

        Fields values(fields, error);
        std::string name = values.Text("name", true);
        // The length is measured after unescaping, so "%20" counts as one byte.
        if (name.empty() || name.size() > kMaxNameLength)
            error.Fail("name must be 1.." + std::to_string(kMaxNameLength) + " bytes");
        std::string file = values.Text("file", true);
        if (file.empty()) error.Fail("file= is empty");
        if (isPicture) {
            PictureEntry entry{.Name = std::move(name), .File = std::move(file)};
            values.Size("pattern", entry.PatternWidth, entry.PatternHeight);
            values.Size("skip", entry.SkipWidth, entry.SkipHeight);
            entry.Transparent = values.Flag("transparent");
            entry.TransparentColor = values.Colour("key");
            entry.SystemMemory = values.Flag("system");
            result.Pictures.push_back(std::move(entry));
        } else {
            SoundEntry entry{.Name = std::move(name), .File = std::move(file)};
            entry.Looped = values.Flag("looped");
            entry.MaxPlayingCount = values.Number("max", 0, 1 << 30);
            entry.Frequency = values.Number("frequency", 0, 1 << 30);
            entry.Pan = values.Number("pan", -10000, 10000);
            entry.Volume = values.Number("volume", -10000, 0);
            result.Sounds.push_back(std::move(entry));
        }
        values.Finish();
    }
    // Reached with both flags unset when the text holds nothing but blank lines and comments.
    if (!seenHeader) throw GameError(source + ": empty, expected \"" + std::string(kHeader) + "\"");
    if (!seenKind) throw GameError(source + ": no kind line");
    return result;
}

// Only the list that matches Kind is written. Each field is spelled out even at its default, and
// the keys must stay in step with those ParseManifest reads, or its Finish call will refuse the
// output.
std::string WriteManifest(const Manifest& manifest) {
    std::string out(kHeader);
    out += "\nkind ";
    out += manifest.Kind == DataFileKind::Pictures ? "pictures\n" : "sounds\n";
    if (manifest.Kind == DataFileKind::Pictures) {
        for (const PictureEntry& p : manifest.Pictures) {
            out += "picture name=" + Escape(p.Name) + " file=" + Escape(p.File) +
                   " pattern=" + std::to_string(p.PatternWidth) + "x" +
                   std::to_string(p.PatternHeight) + " skip=" + std::to_string(p.SkipWidth) + "x" +
                   std::to_string(p.SkipHeight) + " transparent=" + (p.Transparent ? "1" : "0") +
                   " key=" + Hex6(p.TransparentColor) + " system=" + (p.SystemMemory ? "1" : "0") +
                   "\n";
        }
    } else {
        for (const SoundEntry& s : manifest.Sounds) {
            out += "sound name=" + Escape(s.Name) + " file=" + Escape(s.File) +
                   " looped=" + (s.Looped ? "1" : "0") +
                   " max=" + std::to_string(s.MaxPlayingCount) +
                   " frequency=" + std::to_string(s.Frequency) + " pan=" + std::to_string(s.Pan) +
                   " volume=" + std::to_string(s.Volume) + "\n";
        }
    }
    return out;
}

// Keeps the trailing slash, so "a/b/c.txt" gives "a/b/" and JoinPath needs no separator. A path
// without a slash gives an empty string.
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file that starts with a slash is taken as absolute and the folder is dropped. Otherwise "a"
// and "a/" both join with "b" to "a/b".
std::string JoinPath(const std::string& folder, const std::string& file) {
    if (folder.empty() || (!file.empty() && file.front() == '/')) return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

}  // namespace brizolan::manifest
