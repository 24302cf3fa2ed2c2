#pragma once
// The picture list and its items: named pictures cut into a grid of equal patterns, drawn
// by pattern number with one colour keyed out.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codec.h"
#include "platform/draw_list.h"
#include "platform/names.h"
#include "platform/surface.h"

namespace brizolan {

struct PictureRecord;

class TPictureCollectionItem {
  public:
    std::string Name;
    StoredPicture Picture;
    int PatternWidth = 0, PatternHeight = 0;
    int SkipWidth = 0, SkipHeight = 0;
    bool Transparent = false;
    std::uint32_t TransparentColor = 0;  // 0xRRGGBB, matched on the stored colour
    bool SystemMemory = false;

    // Size of one pattern: the pattern size where it is set, else the whole picture.
    int ItemWidth() const { return PatternWidth > 0 ? PatternWidth : Picture.Width; }
    int ItemHeight() const { return PatternHeight > 0 ? PatternHeight : Picture.Height; }
    int PatternTotal() const { return patternColumns_ * patternRows_; }
    // Where pattern n lies in the picture.
    Rect PatternRect(int n) const;

    // Whether the pixel at (px, py) of pattern n differs from the key colour; the hit test
    // compares such pixels whatever the Transparent setting.
    bool Opaque(int n, int px, int py) const;
    // 64 mask bits of pattern n's row py from column px on (bit i = column px + i); columns
    // outside the pattern give 0 bits.
    std::uint64_t MaskBits(int n, int px, int py) const;
    // Whether pattern n, and pattern m of other with its top-left corner at (dx, dy) from
    // pattern n's, have a pixel of neither key colour at the same place: the pixel-exact hit
    // test, 64 columns at a time.
    bool PatternsMeet(int n, const TPictureCollectionItem& other, int m, int dx, int dy) const;
    // Whether DrawPattern of pattern n paints every pixel of its rectangle: the item is not
    // Transparent, or the pattern holds no pixel of the key colour.
    bool PatternOpaque(int n) const;

    // Converts the picture to the surface format and precomputes the runs of drawn pixels.
    // The list does this when the surface is made and again after it was lost.
    void Ready();
    bool Readied() const { return readied_; }

    // The three below draw through a target: into a surface at once, or into a frame's list
    // (draw_list.h).
    // Pattern n at (x, y); nothing when n is out of range. Clipped to the surface.
    void DrawPattern(DrawTarget target, int x, int y, int n) const;
    // Pattern n scaled to the rectangle (nearest pixel) and mixed by alpha (255: the pattern
    // alone); nothing when n is out of range or alpha <= 0. Clipped to the surface.
    void DrawBlended(DrawTarget target, const Rect& dest, int n, int alpha) const;
    // Fills the surface with the tiling of pattern n (TiledRows of its width and shift), row y
    // showing pattern row (first + y) mod ItemHeight(); nothing when TiledRows has none.
    void DrawTiled(DrawTarget target, int n, int shift, int first) const;
    // The three above within the clip alone (a rectangle of the surface) and into the surface
    // at once: the drawing of a put-off frame. The checks that make the operations draw
    // nothing are the callers'.
    void DrawPatternIn(Surface& surface, int x, int y, int n, const Rect& clip) const;
    void DrawBlendedIn(Surface& surface, const Rect& dest, int n, int alpha,
                       const Rect& clip) const;
    void DrawTiledIn(Surface& surface, int n, int shift, int first, const Rect& clip) const;
    // The part of pattern n's rectangle that DrawPattern can change, in pattern coordinates:
    // from the first drawn row and column to past the last (empty when it draws nothing).
    Rect DrawnRect(int n) const;
    // Changes whenever Ready makes the item's pixels anew; no two readyings share one.
    std::uint64_t Readying() const { return readying_; }

    // Pattern n's rows laid side by side along rows width pixels long, their first column
    // showing column shift of the pattern: the rows a tiling of the pattern gives, ItemHeight()
    // of them. Made for its width and shift and kept, for a ground drawn in every tick.
    // Null when n is out of range or the item is not readied.
    const Pixel* TiledRows(int n, int width, int shift) const;

    // Cuts the picture into patterns and builds the key mask; called once the fields are set.
    void Prepare();

  private:
    friend class TDXImageList;
    // Where the list keeps this item's conversion while it is put off (LoadDataFile): -1 when
    // the item was made whole.
    int laterEntry_ = -1;
    struct Run {
        std::uint16_t Row;    // row in the pattern
        std::uint16_t Start;  // column in the pattern
        std::uint16_t Length;
        std::uint32_t Packed;  // where its pixels begin in packed_
    };
    // The drawn pixels of one row of one pattern.
    struct RowSpan {
        std::uint32_t FirstRun;
        std::uint16_t Runs;
        std::uint16_t Left, Right;  // from the first drawn column to past the last
        bool Select;                // many short runs: drawn by the row mask instead of run by run
    };
    int patternColumns_ = 0, patternRows_ = 0;
    std::vector<std::uint64_t> mask_;  // picture rows of (Width + 63) / 64 words
    int maskStride_ = 0;
    std::vector<bool> patternFull_;  // per pattern: no pixel of the key colour
    bool readied_ = false;
    std::uint64_t readying_ = 0;
    bool runsKeyed_ = false;           // Transparent when readied: the runs below were made
    std::vector<Pixel> pixels_;        // the picture in the surface format
    std::vector<Run> runs_;            // drawn runs, pattern by pattern, row by row
    std::vector<Pixel> packed_;        // the pixels of the runs one after another, so that a
                                       // sprite's drawing reads only the pixels it draws
    std::vector<RowSpan> spans_;       // per (pattern, pattern row)
    std::vector<bool> patternSelect_;  // per pattern: some row is drawn by the mask
    std::vector<Rect> drawnBounds_;    // per pattern: what its runs cover
    std::vector<Pixel> drawnMask_;     // 0xFFFF where a pixel is drawn, 0 where keyed; only when
                                       // some row is drawn by the mask
    // Pattern n stretched to Width x Height as DrawBlended last drew it, with all ones in Keep
    // where the surface pixel stays; drawing it at that size again (a cloud in every tick)
    // only mixes.
    struct Stretched {
        int Pattern = -1, Width = 0, Height = 0;
        bool Transparent = false;
        std::vector<Pixel> Pixels, Keep;
        // Per row, the columns from the first mixed pixel to past the last: a cloud's keyed
        // edges are half of its rectangle, and need no mixing.
        std::vector<std::pair<int, int>> Mixed;
        Rect Bounds;  // around the mixed pixels of all rows
        bool Holds(int n, int width, int height, bool transparent) const {
            return Pattern == n && Width == width && Height == height && Transparent == transparent;
        }
    };
    mutable Stretched stretched_;
    struct Tiling {
        int Pattern = -1, Width = 0, Shift = 0;
        std::vector<Pixel> Pixels;
    };
    mutable Tiling tiled_;
    // The pattern pixels nearest to count destination columns of one destination row, and
    // all ones where they are keyed.
    void GatherRow(int py, const int* columns, int count, Pixel* pixels, Pixel* keep) const;

    bool KeyAt(int x, int y) const {
        return !(mask_[static_cast<std::size_t>(y) * maskStride_ + (x >> 6)] >> (x & 63) & 1);
    }
    std::uint64_t PictureBits(int x, int y) const;
    int NextEdge(int x0, int x, int width, int y, bool drawn) const;
};

class TDXImageList {
  public:
    TDXImageList();
    ~TDXImageList();
    // A list moves with every item made whole: the converting thread knows the list by its
    // place.
    TDXImageList(TDXImageList&& other);
    TDXImageList& operator=(TDXImageList&& other);

    // Empties the list and reads the items of the data file in the file's order; throws
    // GameError "Cannot open file %s" or "Invalid stream format in %s" (ReadDataFile). Nothing
    // changes on failure. Every payload is checked before it returns; where threads are, the
    // pictures' conversion from the checked payloads is then left to a thread of the list's
    // and to the first look-up of each item, which finishes the item first (or waits for
    // the thread to): what the first frame does not show is made beside it.
    void LoadDataFile(const std::string& fileName);
    // The names of the data file's items that LoadDataFile leaves out, undecoded (those of a
    // language the run does not show, say); none when unset.
    std::function<bool(std::string_view name)> Skip;
    // Adds items as a data file would (the last of a name wins).
    void Add(const PictureRecord& record);
    void Add(std::unique_ptr<TPictureCollectionItem> item);
    void Clear();

    // The item of that name without regard to letter case; the one loaded last if several
    // bear it, made whole. Throws GameError "Image '%s' not found".
    TPictureCollectionItem& FindPicture(std::string_view name) const;
    TPictureCollectionItem* TryFindPicture(std::string_view name) const;

    // Readies every item; items added later are readied at once.
    void ReadyAll();

    std::size_t Count() const { return items_.size(); }
    TPictureCollectionItem& Item(std::size_t i) const {
        Finish(*items_[i]);
        return *items_[i];
    }
    // Changes whenever items are added or taken away; no two lists, or states of one list,
    // share a version.
    std::uint64_t Version() const { return version_; }

  private:
    std::vector<std::unique_ptr<TPictureCollectionItem>> items_;
    NameMap<TPictureCollectionItem> byName_;  // the item last added under each name
    void Changed();
    // The items of the last data file whose conversion was put off, and the thread that
    // converts them; null when there are none.
    struct Later;
    std::unique_ptr<Later> later_;
    // Makes the item whole where its conversion was put off, or waits for the thread that
    // is at it; rethrows what the conversion threw.
    void Finish(const TPictureCollectionItem& item) const;
    // Makes every item whole and ends the thread.
    void FinishAll();
    // Ends the thread after the item it is at and forgets the conversions not done.
    void StopLater();
    void Convert(std::size_t entry) const;
    bool ready_ = false;
    std::uint64_t version_ = 0;
};

// A name that a move step looks for many times a tick, looked up once for each version of
// the list: FindPicture at the same moments as ever (throwing as it does when the name is
// missing), without its hashing every time.
class RememberedPicture {
  public:
    explicit RememberedPicture(std::string_view name) : name_(name) {}
    TPictureCollectionItem& In(const TDXImageList& list) const {
        if (!item_ || version_ != list.Version()) {
            item_ = &list.FindPicture(name_);
            version_ = list.Version();
        }
        return *item_;
    }

  private:
    std::string_view name_;
    mutable TPictureCollectionItem* item_ = nullptr;
    mutable std::uint64_t version_ = 0;
};

// Turns a stored record into an item (decoding its PNG); throws "Invalid stream format".
std::unique_ptr<TPictureCollectionItem> MakePictureItem(const PictureRecord& record);

}  // namespace brizolan
