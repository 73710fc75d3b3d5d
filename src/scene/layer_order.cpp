#include "scene/layer_order.h"

void SortLayerOrderOf(const LayerInfo* layers, int32_t* order, int n) {
    for (int i = 0; i < n; ++i) order[i] = i;
    // A bubble pass from the end: only a strictly lower priority moves back,
    // so equal priorities keep ascending layer index.
    for (int i = 0; i < n; ++i) {
        for (int j = n - 1; j > i; --j) {
            if (layers[order[j - 1]].priority < layers[order[j]].priority) {
                const int32_t t = order[j - 1];
                order[j - 1] = order[j];
                order[j] = t;
            }
        }
    }
}

void SortLayerOrder(SceneLayerTable* table) {
    SortLayerOrderOf(table->layers, table->order, kSceneLayerCount);
}

int SetLayerPos(LayerInfo* layer, int x, int y) {
    layer->x = x;
    layer->y = y;
    return 1;
}
