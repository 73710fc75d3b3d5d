// The picture-layer records of the scene. They are stored byte for byte in
// save files, so field order and widths (the unused bytes included) are part
// of the save format.
#pragma once

#include <cstdint>

struct LayerInfo {
    int32_t shown;       // window layers only: 1 = drawn
    int32_t visible;     // 1 = takes part in drawing
    int32_t blitMode;    // 0 copy, 2 blend through the picture's alpha plane
    char fileName[32];   // kept for reloading
    int32_t slot;        // image slot, -1 none
    int32_t x;
    int32_t y;
    int32_t priority;    // drawing order key, higher first (beneath); -1 not drawn
    int32_t rate;        // size in percent
    int32_t washOn;
    uint8_t washA, washR, washG, washB;
    uint8_t colorR, colorG, colorB;
    uint8_t unused;
};
static_assert(sizeof(LayerInfo) == 76, "LayerInfo is a save-file record");

// A picture pasted with its alpha into a layer's picture.
struct LayerOverlay {
    char name[32];
    int32_t x;
    int32_t y;
};
static_assert(sizeof(LayerOverlay) == 40, "LayerOverlay is a save-file record");

constexpr int kSceneLayerCount = 6;   // 0 background, 1-5 characters 0-4
constexpr int kWindowLayerCount = 8;  // frames 0-2, text pictures 3-5, choice bar, name plate
constexpr int kWindowLayerFrame = 0;
constexpr int kWindowLayerText = 3;
constexpr int kWindowLayerChoiceBar = 6;
constexpr int kWindowLayerNamePlate = 7;

struct SceneLayerTable {
    LayerInfo layers[kSceneLayerCount];
    int32_t order[kSceneLayerCount];
    LayerOverlay overlays[kSceneLayerCount];
    int32_t lastLayer;
    uint8_t reserved[32];
    int32_t scrollX;
    int32_t scrollY;
    char filterName[32];
    int32_t filterOn;
    int32_t negativeOn;
};
static_assert(sizeof(SceneLayerTable) == 804, "SceneLayerTable is a save-file record");

// Fills order[0..n) with the layer indexes by descending priority; equal
// priorities keep ascending index, so priority -1 sorts last.
void SortLayerOrderOf(const LayerInfo* layers, int32_t* order, int n);
void SortLayerOrder(SceneLayerTable* table);
int SetLayerPos(LayerInfo* layer, int x, int y);
