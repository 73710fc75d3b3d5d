// The scene's volume model: channel volumes from the settings (each stored
// as 100 - percent) and the lowering of the music while a voice plays.
#pragma once

// Channels 0-1 are music, 2-4 effects, 5-10 voices.
constexpr int kChannelCount = 11;
constexpr int kFirstVoiceChannel = 5;
enum ChannelKind { kChannelBgm = 0, kChannelSe = 1, kChannelVoice = 2 };
ChannelKind KindOfChannel(int channel);

// 100 - (100 - kind) × ((100 - master) × 0.01), truncated: the attenuation
// level of a channel whose kind setting is `kind` under the master setting.
int ChannelLevel(int kindSetting, int masterSetting);
// Hundredths of a decibel for a level (100 - effective percent).
int LevelToAttenuation(int level);
// The music's volume while a voice plays: from its normal attenuation a
// toward -7000 by the under-voice setting u (0 to 100).
int DuckedAttenuation(int a, int underVoiceSetting);
// The master-volume setting (0..83) for a mouse y on the volume track whose
// window frame is at frameY.
int MasterFromMouse(int mouseY, int frameY);
