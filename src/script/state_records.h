// Records of the scene's picture layers, image slots and weather that the game
// state keeps, and so save files: their order and widths are part of the format.
#pragma once

#include <cstddef>
#include <cstdint>

struct ImageRecord {
    int32_t references;  // 0: slot free
    char name[32];       // picture file, or "指定無し" for a plain-colour slot
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t unused;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(ImageRecord) == 48);

struct LayerInfo {
    int32_t shown;
    int32_t visible;
    int32_t blitMode;
    char fileName[32];
    int32_t slot;  // image slot, -1 none
    int32_t x;
    int32_t y;
    int32_t priority;  // -1: not drawn
    int32_t rate;      // percent
    int32_t washOn;
    uint8_t washA;
    uint8_t washR;
    uint8_t washG;
    uint8_t washB;
    uint8_t colourR;
    uint8_t colourG;
    uint8_t colourB;
    uint8_t unused;
};
static_assert(sizeof(LayerInfo) == 76 && offsetof(LayerInfo, slot) == 44 && offsetof(LayerInfo, washA) == 68);

struct LayerOverlay {
    char name[32];
    int32_t x;
    int32_t y;
};
static_assert(sizeof(LayerOverlay) == 40);

struct SceneLayerTable {
    LayerInfo layers[6];  // 0 background, 1 to 5 characters
    int32_t order[6];
    LayerOverlay overlays[6];
    int32_t lastLayer;
    uint8_t reserved[32];
    int32_t scrollX;
    int32_t scrollY;
    char filterName[32];
    int32_t filterOn;
    int32_t negativeOn;
};
static_assert(sizeof(SceneLayerTable) == 804 && offsetof(SceneLayerTable, overlays) == 480);
static_assert(offsetof(SceneLayerTable, scrollX) == 756 && offsetof(SceneLayerTable, negativeOn) == 800);

struct WeatherRecord {
    int32_t on;
    char pictureName[32];
    int32_t cameraX, cameraY, cameraZ;
    int32_t directionX, directionY, directionZ;
    int32_t windX, windY, windZ;
    int32_t count;
    int32_t interval;
};
static_assert(sizeof(WeatherRecord) == 80);
