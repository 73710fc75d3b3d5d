// Drawing order of picture layers and the indexes of the window layers.
#pragma once

#include "script/state_records.h"

constexpr int kSceneLayerCount = 6;   // 0 background, 1-5 characters 0-4
constexpr int kWindowLayerCount = 8;  // frames 0-2, text pictures 3-5, choice bar, name plate
constexpr int kWindowLayerFrame = 0;
constexpr int kWindowLayerText = 3;
constexpr int kWindowLayerChoiceBar = 6;
constexpr int kWindowLayerNamePlate = 7;

// Fills order[0..n) with the layer indexes by descending priority; equal
// priorities keep ascending index, so priority -1 sorts last.
void SortLayerOrderOf(const LayerInfo* layers, int32_t* order, int n);
void SortLayerOrder(SceneLayerTable* table);
int SetLayerPos(LayerInfo* layer, int x, int y);
