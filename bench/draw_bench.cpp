// Our drawing operations beside SDL's nearest equivalents, on identical 800 x 600 RGB565
// surfaces holding the same pixels. Each pair is named "<operation>/ours" and
// "<operation>/sdl"; "<operation>/floor" is what the memory itself allows, and "draw_model/*"
// a bare model of a busy tick's drawing, in its possible ways.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench_data.h"
#include "game/text_lines.h"
#include "platform/sprite_engine.h"

namespace brizolan::bench {

namespace {

constexpr int kWidth = 800, kHeight = 600;

using SdlSurface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The returned pointer owns the surface and frees it with SDL_FreeSurface. A failed creation
// throws, so callers use the result without testing for null.
SdlSurface Make565(int w, int h) {
    SdlSurface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565),
                 SDL_FreeSurface);
    if (!s) throw std::runtime_error(SDL_GetError());
    return s;
}

// The item's whole picture in the surface format, keyed as the item keys, RLE-coded on
// request (SDL then skips the keyed pixels in runs, as our spans do).
SdlSurface SdlPicture(const TPictureCollectionItem& item, bool rle) {
    const StoredPicture& p = item.Picture;
    SdlSurface s = Make565(p.Width, p.Height);
    for (int y = 0; y < p.Height; ++y) {
        // The pitch counts bytes and may exceed w * 2 where SDL pads its rows, so the offset is
        // added to a byte pointer before the cast to Pixel.
        auto* row = reinterpret_cast<Pixel*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < p.Width; ++x) row[x] = ToPixel(p.At(x, y));
    }
    // The key goes through the same ToPixel as the pixels, since SDL compares the 16-bit values. A
    // colour that narrows to the same value as the key is skipped too.
    if (item.Transparent) SDL_SetColorKey(s.get(), SDL_TRUE, ToPixel(item.TransparentColor));
    // This comes after the pixels are written: an RLE surface must be locked before its pixels are
    // touched, and the loop above takes no lock.
    if (rle) SDL_SetSurfaceRLE(s.get(), 1);
    return s;
}

// A field of two colours under what is drawn, the same on both surfaces.
void Ground(Surface& ours, SDL_Surface* sdl) {
    for (int y = 0; y < kHeight; ++y) {
        auto* row =
            reinterpret_cast<Pixel*>(static_cast<std::uint8_t*>(sdl->pixels) + y * sdl->pitch);
        for (int x = 0; x < kWidth; ++x) {
            // Squares of 16 pixels: (16, 0) gives 1 + 0, odd, the first colour; (16, 16) gives 1 +
            // 1, even, the second.
            const Pixel p = ((x / 16 + y / 16) & 1) ? ToPixel(0x2E7D32) : ToPixel(0x558B2F);
            ours.Row(y)[x] = p;
            row[x] = p;
        }
    }
}

// Each benchmark call builds its own pair, painted once. The timed loops don't repaint it, so from
// the second iteration on a picture lands on its own earlier result.
struct Surfaces {
    Surface Ours{kWidth, kHeight};
    SdlSurface Sdl = Make565(kWidth, kHeight);
    Surfaces() { Ground(Ours, Sdl.get()); }
};

// Rect holds edges, SDL_Rect a corner and a size: 350, 260, 450, 330 becomes 350, 260, 100, 70.
SDL_Rect ToSdl(const Rect& r) {
    return {r.Left, r.Top, r.Width(), r.Height()};
}

void KeyedSpriteOurs(benchmark::State& state) {
    Surfaces s;
    // Fetched ahead of the loop, because the first call may have to read the data file and only
    // the loop is timed.
    const TPictureCollectionItem& item = KeyedSprite();
    for (auto _ : state) {
        item.DrawPattern(s.Ours, 340, 250, 0);
        // Makes the compiler treat the pixels as read by someone, so it can't drop or merge the
        // drawing of successive iterations.
        benchmark::ClobberMemory();
    }
}

void KeyedSpriteSdl(benchmark::State& state) {
    Surfaces s;
    SdlSurface picture = SdlPicture(KeyedSprite(), true);
    for (auto _ : state) {
        // Rebuilt in every iteration because SDL writes the clipped rectangle back into it. The
        // zero size is ignored on input; the source gives the size.
        SDL_Rect to{340, 250, 0, 0};
        SDL_BlitSurface(picture.get(), nullptr, s.Sdl.get(), &to);
        benchmark::ClobberMemory();
    }
}

void OpaquePictureOurs(benchmark::State& state) {
    Surfaces s;
    const TPictureCollectionItem& item = Pictures().FindPicture("pozadi_menu");
    for (auto _ : state) {
        item.DrawPattern(s.Ours, 0, 0, 0);
        benchmark::ClobberMemory();
    }
}

void OpaquePictureSdl(benchmark::State& state) {
    Surfaces s;
    SdlSurface picture = SdlPicture(Pictures().FindPicture("pozadi_menu"), false);
    for (auto _ : state) {
        SDL_Rect to{0, 0, 0, 0};
        SDL_BlitSurface(picture.get(), nullptr, s.Sdl.get(), &to);
        benchmark::ClobberMemory();
    }
}

// A menu line of 20 characters, as the text step draws it: one glyph every 20 pixels.
constexpr const char* kLine = "Smrtonosna mise 2003";
// The first glyph stands one cell in from kLineX, at 50 + 20 = 70, and the twentieth at 50 + 20 *
// 20 = 450.
constexpr int kLineX = 50, kLineY = 100, kCell = 20;

void TextLineOurs(benchmark::State& state) {
    Surfaces s;
    const TDXImageList& pictures = Pictures();
    for (auto _ : state) {
        // The bound is the length of kLine and must change with it. The look-up by name is inside
        // the loop, so 20 of them are timed here, while TextLineSdl finds the font once.
        for (int i = 0; i < 20; ++i)
            pictures.FindPicture("Font1").DrawPattern(s.Ours, kLineX + kCell * (i + 1), kLineY,
                                                      GlyphNumber(kLine[i]));
        benchmark::ClobberMemory();
    }
}

void TextLineSdl(benchmark::State& state) {
    Surfaces s;
    const TPictureCollectionItem& font = Pictures().FindPicture("Font1");
    SdlSurface picture = SdlPicture(font, true);
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            const int n = GlyphNumber(kLine[i]);
            // A negative number selects no glyph, so it is left out before PatternRect is asked
            // for its place.
            if (n < 0) continue;
            SDL_Rect from = ToSdl(font.PatternRect(n));
            SDL_Rect to{kLineX + kCell * (i + 1), kLineY, 0, 0};
            SDL_BlitSurface(picture.get(), &from, s.Sdl.get(), &to);
        }
        benchmark::ClobberMemory();
    }
}

// A cloud: "mrak" stretched into 100 x 70 and mixed in at alpha 140.
constexpr Rect kCloud{350, 260, 450, 330};
// On SDL's scale of 0 to 255 this is about 55% cloud over 45% of what lies below.
constexpr int kCloudAlpha = 140;

void CloudOurs(benchmark::State& state) {
    Surfaces s;
    const TPictureCollectionItem& item = Pictures().FindPicture("mrak");
    for (auto _ : state) {
        item.DrawBlended(s.Ours, kCloud, 0, kCloudAlpha);
        benchmark::ClobberMemory();
    }
}

void CloudSdl(benchmark::State& state) {
    Surfaces s;
    SdlSurface picture = SdlPicture(Pictures().FindPicture("mrak"), false);
    // RGB565 has no alpha of its own, so the strength comes from the alpha mod alone, which has no
    // effect unless the blend mode is on.
    SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(picture.get(), kCloudAlpha);
    for (auto _ : state) {
        SDL_Rect to = ToSdl(kCloud);
        SDL_BlitScaled(picture.get(), nullptr, s.Sdl.get(), &to);
        benchmark::ClobberMemory();
    }
}

// The ground texture tiled over the whole surface, as the background sprite draws it.
void TiledGroundOurs(benchmark::State& state) {
    Surfaces s;
    // DrawSelf takes no surface: the sprite paints on the one given to the engine. The surfaces
    // are declared first so that they outlive it.
    TDXSpriteEngine engine(s.Ours);
    auto& ground = engine.Create<TBackgroundSprite>();
    ground.SetTileMap(1, 1);
    ground.PictureItem = &Pictures().FindPicture("texture");
    ground.Tiled = true;
    for (auto _ : state) {
        ground.DrawSelf();
        benchmark::ClobberMemory();
    }
}

void TiledGroundSdl(benchmark::State& state) {
    Surfaces s;
    const TPictureCollectionItem& item = Pictures().FindPicture("texture");
    SdlSurface picture = SdlPicture(item, false);
    const int w = item.ItemWidth(), h = item.ItemHeight();
    for (auto _ : state) {
        // Tiles start at the top left and SDL clips those that overhang. A tile 256 wide would go
        // to x 0, 256, 512 and 768, the last cut to 32 pixels. Both sizes must be above zero or
        // the loops never end.
        for (int y = 0; y < kHeight; y += h)
            for (int x = 0; x < kWidth; x += w) {
                SDL_Rect to{x, y, 0, 0};
                SDL_BlitSurface(picture.get(), nullptr, s.Sdl.get(), &to);
            }
        benchmark::ClobberMemory();
    }
}

void ClearOurs(benchmark::State& state) {
    Surfaces s;
    for (auto _ : state) {
        ClearSurface(s.Ours, 0);
        benchmark::ClobberMemory();
    }
}

void ClearSdl(benchmark::State& state) {
    Surfaces s;
    for (auto _ : state) {
        SDL_FillRect(s.Sdl.get(), nullptr, 0);
        benchmark::ClobberMemory();
    }
}

void ClearFloor(benchmark::State& state) {
    Surfaces s;
    for (auto _ : state) {
        // 800 x 600 pixels of 2 bytes, 960,000 bytes in one call. A byte fill can stand in for the
        // clears only because both bytes of colour 0 are the same.
        std::memset(s.Ours.Pixels().data(), 0, s.Ours.Pixels().size_bytes());
        benchmark::ClobberMemory();
    }
}

// One copy of the whole surface: what presenting a frame costs at the least.
void CopyFloor(benchmark::State& state) {
    Surfaces s;
    Surface to(kWidth, kHeight);
    for (auto _ : state) {
        // Both surfaces have the same size, so the source's byte count fits the target, and they
        // are separate memory, as memcpy requires.
        std::memcpy(to.Pixels().data(), s.Ours.Pixels().data(), s.Ours.Pixels().size_bytes());
        benchmark::ClobberMemory();
    }
}

// A bare model of a busy tick, for what its drawing costs at the least: 22 sprites of 80 x 80
// moving down 3 rows a step over a ground of 128 rows, each row one operation. Way: 0, the
// ground put back under every old place and each sprite copied over it; 1, the same with
// each row's copy a call of the C library's (its length known only as it runs); 2, each
// sprite copied whole at its new place and the ground only under the rows it left; 3, as 2
// with each pixel chosen by a mask between the sprite and the ground, eight at a time; 4, as
// 0 with round sprites, a run a row, every copy in lanes; 5, those round sprites in one pass,
// each row its run and the ground left and right of it.
template <int Way>
void DrawModel(benchmark::State& state) {
    constexpr int kSprites = 22, kSize = 80, kStep = 3, kGroundRows = 128;
    Surfaces s;
    std::vector<Pixel> ground(static_cast<std::size_t>(kWidth) * kGroundRows, 0x1234),
        sprite(kSize * kSize, 0x4321), mask(kSize * kSize);
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = (i * 7919 % 10) < 6 ? 0xFFFF : 0;
    struct Place {
        int X, Y;
    };
    std::vector<Place> places(kSprites);
    for (int i = 0; i < kSprites; ++i)
        places[i] = {(i * 277) % (kWidth - kSize), (i * 131) % (kHeight - kSize)};
    std::size_t calledRow = kSize * sizeof(Pixel);
    benchmark::DoNotOptimize(calledRow);
    auto copyRow = [&](Pixel* to, const Pixel* from) {
        if constexpr (Way == 1)
            std::memcpy(to, from, calledRow);
        else
            std::memcpy(to, from, kSize * sizeof(Pixel));
    };
    auto groundAt = [&](int x, int y) {
        return ground.data() + static_cast<std::size_t>(y % kGroundRows) * kWidth + x;
    };
    using Lanes = Pixel __attribute__((vector_size(16)));
    constexpr int kLanes = 8;
    // A copy of any length in lanes, the last group overlapping the one before.
    auto lanes = [](Pixel* to, const Pixel* from, int n) {
        auto group = [&](int at) {
            Lanes v;
            std::memcpy(&v, from + at, sizeof v);
            std::memcpy(to + at, &v, sizeof v);
        };
        if (n < kLanes) {
            for (int i = 0; i < n; ++i) to[i] = from[i];
            return;
        }
        for (int at = 0; at + kLanes < n; at += kLanes) group(at);
        group(n - kLanes);
    };
    // The round sprite's run in each row: [first, end).
    std::vector<int> first(kSize), end(kSize);
    for (int r = 0; r < kSize; ++r) {
        const double dy = (r - (kSize - 1) / 2.0) / (kSize / 2.0);
        const int half = static_cast<int>(kSize / 2 * std::sqrt(std::max(0.0, 1 - dy * dy)));
        first[r] = kSize / 2 - half;
        end[r] = kSize / 2 + half;
    }
    // The ways of two passes put the ground back under every old place first; the others
    // only under the rows each sprite left.
    constexpr bool kTwoPasses = Way == 0 || Way == 1 || Way == 4;
    auto groundRow = [&](int x, int y) {
        if constexpr (Way >= 4)
            lanes(s.Ours.Row(y) + x, groundAt(x, y), kSize);
        else
            copyRow(s.Ours.Row(y) + x, groundAt(x, y));
    };
    for (auto _ : state) {
        if constexpr (kTwoPasses)
            for (const Place& p : places)
                for (int y = p.Y; y < p.Y + kSize; ++y) groundRow(p.X, y);
        for (Place& p : places) {
            if constexpr (!kTwoPasses)
                for (int y = p.Y; y < p.Y + kStep; ++y) groundRow(p.X, y);
            p.Y = p.Y + kStep + kSize > kHeight ? 0 : p.Y + kStep;
        }
        for (const Place& p : places)
            for (int r = 0; r < kSize; ++r) {
                Pixel* to = s.Ours.Row(p.Y + r) + p.X;
                const Pixel* from = sprite.data() + static_cast<std::size_t>(r) * kSize;
                const Pixel* under = groundAt(p.X, p.Y + r);
                if constexpr (Way < 3) {
                    copyRow(to, from);
                } else if constexpr (Way == 3) {
                    const Pixel* drawn = mask.data() + static_cast<std::size_t>(r) * kSize;
                    for (int x = 0; x < kSize; x += kLanes) {
                        Lanes a, m, b;
                        std::memcpy(&a, from + x, sizeof a);
                        std::memcpy(&m, drawn + x, sizeof m);
                        std::memcpy(&b, under + x, sizeof b);
                        const Lanes v = (a & m) | (b & ~m);
                        std::memcpy(to + x, &v, sizeof v);
                    }
                } else {
                    if constexpr (Way == 5) lanes(to, under, first[r]);
                    lanes(to + first[r], from + first[r], end[r] - first[r]);
                    if constexpr (Way == 5) lanes(to + end[r], under + end[r], kSize - end[r]);
                }
            }
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(KeyedSpriteOurs)->Name("draw_keyed_sprite/ours");
BENCHMARK(KeyedSpriteSdl)->Name("draw_keyed_sprite/sdl");
BENCHMARK(OpaquePictureOurs)->Name("draw_opaque_800x600/ours");
BENCHMARK(OpaquePictureSdl)->Name("draw_opaque_800x600/sdl");
BENCHMARK(TextLineOurs)->Name("draw_text_20_glyphs/ours");
BENCHMARK(TextLineSdl)->Name("draw_text_20_glyphs/sdl");
BENCHMARK(CloudOurs)->Name("draw_blended_cloud/ours");
BENCHMARK(CloudSdl)->Name("draw_blended_cloud/sdl");
BENCHMARK(TiledGroundOurs)->Name("draw_tiled_ground/ours");
BENCHMARK(TiledGroundSdl)->Name("draw_tiled_ground/sdl");
BENCHMARK(ClearOurs)->Name("clear_surface/ours");
BENCHMARK(ClearSdl)->Name("clear_surface/sdl");
BENCHMARK(ClearFloor)->Name("clear_surface/floor");
BENCHMARK(DrawModel<0>)->Name("draw_model/two_passes");
BENCHMARK(DrawModel<1>)->Name("draw_model/two_passes_called");
BENCHMARK(DrawModel<2>)->Name("draw_model/one_pass");
BENCHMARK(DrawModel<3>)->Name("draw_model/one_pass_masked");
BENCHMARK(DrawModel<4>)->Name("draw_model/two_passes_round");
BENCHMARK(DrawModel<5>)->Name("draw_model/one_pass_round");
// The reference of every ratio: the best of its repetitions as well, for its spread between
// repetitions (the host's other work) is larger than that of the ticks held to it.
BENCHMARK(CopyFloor)
    ->Name("copy_surface/floor")
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });

}  // namespace brizolan::bench
