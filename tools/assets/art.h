#pragma once
// Every picture and sound of the game, and the drawings the pictures share.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec.h"

namespace brizolan::art {

struct PictureItem {
    std::string Name;
    StoredPicture Picture;
    int PatternWidth = 0, PatternHeight = 0;  // 0: the whole picture
    bool Transparent = false;                 // keyed with kKey
};

struct SoundItem {
    std::string Name;
    Wave Sound;
    bool Looped = false;
    int MaxPlayingCount = 0;
};

std::vector<PictureItem> AllPictures();
// The program's icon, not part of the data files: {size in pixels, picture}, 16 to 256.
std::vector<std::pair<int, StoredPicture>> IconPictures();
std::vector<SoundItem> AllSounds();

// The ground tile, drawn wrapped so that it repeats without a seam.
StoredPicture GroundTile();
// Fills the current clip of `cr` with the ground tile repeated from (0, 0).
void PaintGround(cairo_t* cr, int width, int height);

// The sprites as drawings in their own pixel box, so that the full pictures can place them at
// any size: cairo_translate to the box's top-left, cairo_scale, then draw.
void DrawRoundTree(cairo_t* cr);  // 64x64 box
void DrawRoundTreeBroken(cairo_t* cr);
void DrawConifer(cairo_t* cr);  // 88x88 box
void DrawConiferBroken(cairo_t* cr);
void DrawSnowyConifer(cairo_t* cr);  // 88x88 box, for the northern base
void DrawDuck(cairo_t* cr);          // 56x48 box
void DrawDuckHit(cairo_t* cr);
void DrawPlane(cairo_t* cr);                    // 120x110 box, hub at (60, 25)
void DrawPropeller(cairo_t* cr, double angle);  // 22x8 box, hub at (11, 4)
void DrawExplosion(cairo_t* cr, int frame);     // 128x128 box, frames 0..9
void DrawMenuPropeller(cairo_t* cr);            // 32x32 box

// Smoke (32x32, frames 0..39, a seamless cycle; solid with an outline) and the cloud
// (200x140; solid, its edge feathered on the pixels the game draws it with) are density
// fields rather than drawings.
StoredPicture SmokePattern(int frame);
StoredPicture CloudPicture();

// Sprite pictures as the game stores them.
std::vector<PictureItem> SpritePictures();
PictureItem FontPicture();
std::vector<PictureItem> ScreenPictures();

}  // namespace brizolan::art
