/*
 * Writes a run's trace as JSON, one object to a line for each tick, key press and end. Tick and
 * Key open the object and join fragments from the helpers, which return bare members without outer
 * braces, so the commas between them are the caller's. The assists fragment is kept between calls
 * and added to each tick and key line written after SetAssists.
 */
#include "app/trace.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace brizolan {

// JSON has no NaN or infinity, so these become null. Seventeen significant digits let a reader get
// the same double back: 0.1 is written as 0.10000000000000001.
std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The text lines pass through FromCp1250 first, as JsonString expects UTF-8. int{} makes
// SmokeFrame print as a number, where a character-sized type would print as a character.
std::string StateJson(const GameState& s) {
    std::ostringstream o;
    o << "\"Screen\":" << s.Screen << ",\"LevelPhase\":" << s.LevelPhase
      << ",\"GameMode\":" << s.GameMode << ",\"Level\":" << s.Level << ",\"Health\":" << s.Health
      << ",\"Crashed\":" << s.Crashed << ",\"SpawnCount\":" << s.SpawnCount
      << ",\"MenuCursor\":" << s.MenuCursor
      << ",\"TextLine1\":" << JsonString(FromCp1250(s.TextLine1))
      << ",\"TextLine2\":" << JsonString(FromCp1250(s.TextLine2))
      << ",\"TextLine3\":" << JsonString(FromCp1250(s.TextLine3))
      << ",\"TextLine4\":" << JsonString(FromCp1250(s.TextLine4)) << ",\"TextX1\":" << s.TextX1
      << ",\"TextX2\":" << s.TextX2 << ",\"TextX3\":" << s.TextX3 << ",\"TextX4\":" << s.TextX4
      << ",\"PlaneX\":" << JsonNumber(static_cast<double>(s.PlaneX))
      << ",\"PlaneY\":" << JsonNumber(static_cast<double>(s.PlaneY))
      << ",\"CrashMessage\":" << s.CrashMessage << ",\"Cloud1X\":" << s.Cloud1X
      << ",\"Cloud1Y\":" << s.Cloud1Y << ",\"Cloud2X\":" << s.Cloud2X
      << ",\"Cloud2Y\":" << s.Cloud2Y << ",\"LevelCleared\":" << (s.LevelCleared ? "true" : "false")
      << ",\"ShowAuthors\":" << (s.ShowAuthors ? "true" : "false")
      << ",\"SmokeFrame\":" << int{s.SmokeFrame};
    return o.str();
}

namespace {

std::string SpritesJson(const TDXSpriteEngine& engine) {
    std::ostringstream o;
    o << "\"sprites\":[";
    for (std::size_t i = 0; i < engine.Count(); ++i) {
        const TSprite& sp = engine.MoveOrder(i);
        const auto* image = dynamic_cast<const TImageSprite*>(&sp);
        const auto* ground = dynamic_cast<const TBackgroundSprite*>(&sp);
        // A sprite that is neither kind gets a null picture, and one that is no TImageSprite gets
        // frame 0.
        const TPictureCollectionItem* picture = image    ? image->PictureItem
                                                : ground ? ground->PictureItem
                                                         : nullptr;
        if (i) o << ',';
        o << "{\"id\":" << sp.Id() << ",\"class\":\"" << sp.ClassName()
          << "\",\"picture\":" << (picture ? JsonString(picture->Name) : "null")
          << ",\"x\":" << JsonNumber(sp.X) << ",\"y\":" << JsonNumber(sp.Y) << ",\"z\":" << sp.Z()
          << ",\"w\":" << sp.Width << ",\"h\":" << sp.Height
          << ",\"frame\":" << JsonNumber(image ? image->FramePos : 0)
          << ",\"dead\":" << (sp.Dead() ? "true" : "false") << '}';
    }
    // The sprites above stand in move order; the draw order repeats only their ids, to be matched
    // with "id".
    o << "],\"draw_order\":[";
    for (std::size_t i = 0; i < engine.Count(); ++i)
        o << (i ? "," : "") << engine.DrawOrder(i).Id();
    o << ']';
    return o.str();
}

// Each call is a pair of strings, and no calls give an empty array.
std::string SoundsJson(const SoundCalls& sounds) {
    std::string o = "\"sounds\":[";
    for (std::size_t i = 0; i < sounds.size(); ++i)
        o += (i ? ",[" : "[") + JsonString(sounds[i].first) + "," + JsonString(sounds[i].second) +
             "]";
    return o + "]";
}

}  // namespace

// The fragment brings its own leading comma because it follows the last member of a line. When
// Any() is false it is empty, and the lines then have no "assists" member at all.
void TraceWriter::SetAssists(const Assists& a) {
    auto flag = [](bool on) { return on ? "true" : "false"; };
    std::ostringstream o;
    if (a.Any())
        o << ",\"assists\":{\"health\":" << a.StartHealth << ",\"gentle\":" << flag(a.Gentle)
          << ",\"invincible\":" << flag(a.Invincible) << ",\"refill\":" << flag(a.Refill)
          << ",\"speed\":" << a.Speed << '}';
    assists_ = o.str();
}

void TraceWriter::Tick(long long tick, int lag, bool drawn, const TFormek& f,
                       const SoundCalls& sounds) {
    out_ << "{\"event\":\"tick\",\"tick\":" << tick << ",\"lag\":" << lag
         << ",\"drawn\":" << (drawn ? "true" : "false") << ',' << StateJson(f.Game.State) << ','
         << SpritesJson(f.DXSpriteEngine) << ',' << SoundsJson(sounds) << assists_ << "}\n";
}

// A key line has the state and sounds but no sprites, lag or drawn flag.
void TraceWriter::Key(long long tick, std::uint16_t key, const TFormek& f,
                      const SoundCalls& sounds) {
    out_ << "{\"event\":\"key\",\"tick\":" << tick << ",\"key\":" << key << ','
         << StateJson(f.Game.State) << ',' << SoundsJson(sounds) << assists_ << "}\n";
}

void TraceWriter::End(long long ticks, bool closed) {
    out_ << "{\"event\":\"end\",\"ticks\":" << ticks
         << ",\"closed\":" << (closed ? "true" : "false") << "}\n";
    // The other events leave their lines in the stream's buffer; the flush pushes out whatever is
    // still held there.
    out_.flush();
}

}  // namespace brizolan
