/*
 * Stateless arithmetic in which ChannelLevel gives what LevelToAttenuation takes: kind 20 under
 * master 50 makes level 60, then -1800, which DuckedAttenuation can lower further.
 */
#include "scene/scene_volume.h"

ChannelKind KindOfChannel(int channel) {
    if (channel <= 1) return kChannelBgm;
    if (channel <= 4) return kChannelSe;
    return kChannelVoice;
}

int ChannelLevel(int kindSetting, int masterSetting) {
    const double level = 100.0 - (100 - kindSetting) * ((100 - masterSetting) * 0.01);
    return static_cast<int>(level);
}

int LevelToAttenuation(int level) { return level > 90 ? level * -100 : level * -30; }

// With a = -1800 and setting 50: -1800 + (5200 / -100) × 50 = -4400.
int DuckedAttenuation(int a, int underVoiceSetting) {
    return a + ((a + 7000) / -100) * underVoiceSetting;
}

int MasterFromMouse(int mouseY, int frameY) {
    const int v = mouseY - frameY - 40;
    return v < 0 ? 0 : (v > 83 ? 83 : v);
}
