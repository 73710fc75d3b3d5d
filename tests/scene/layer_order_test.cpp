/*
 * Checks how layer priorities become a drawing order, an array of layer indices with the layer
 * drawn first at the front. One test sorts plain lists of any length through a helper, the other
 * sorts a scene table through its own wrapper.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/layer_order.h"

namespace {

std::vector<int> Order(std::vector<int> priorities) {
    std::vector<LayerInfo> layers(priorities.size());
    for (size_t i = 0; i < priorities.size(); ++i) layers[i].priority = priorities[i];
    std::vector<int32_t> order(priorities.size());
    SortLayerOrderOf(layers.data(), order.data(), static_cast<int>(layers.size()));
    return {order.begin(), order.end()};
}

// In the fourth case 7 puts layer 3 first, the three 5s follow as 1, 2, 5, then comes layer 0 with
// priority 0, and the -1 of layer 4 goes last.
TEST(LayerOrder, HigherPriorityFirstEqualByIndexNotDrawnLast) {
    struct Case {
        std::vector<int> priorities;
        std::vector<int> order;
    } cases[] = {
        {{100, 100, 100, 100, 100, 100}, {0, 1, 2, 3, 4, 5}},
        {{100, 1, 2, 3, 4, 5}, {0, 5, 4, 3, 2, 1}},
        {{100, -1, 2, -1, 1, -1}, {0, 2, 4, 1, 3, 5}},
        {{0, 5, 5, 7, -1, 5}, {3, 1, 2, 5, 0, 4}},
        // Window layers: frames a×10+1 beneath their text a×10.
        {{1, 11, 21, 0, 10, 20, -1, 0}, {2, 5, 1, 4, 0, 3, 7, 6}},
    };
    for (const auto& c : cases) EXPECT_EQ(Order(c.priorities), c.order);
}

TEST(LayerOrder, SceneTableUsesItsSixLayers) {
    SceneLayerTable t{};
    for (int i = 0; i < kSceneLayerCount; ++i) t.layers[i].priority = i == 0 ? 100 : -1;
    t.layers[3].priority = 1;
    t.layers[1].priority = 2;  // CHR-PRY 0,2: character 0 listed first, on top
    SortLayerOrder(&t);
    EXPECT_EQ(t.order[0], 0);
    EXPECT_EQ(t.order[1], 1);
    EXPECT_EQ(t.order[2], 3);
}

}  // namespace
