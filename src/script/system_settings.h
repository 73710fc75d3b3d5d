// The settings record: the whole content of "system.dat", written raw, so its
// offsets are a file format.
#pragma once

#include <cstddef>
#include <cstdint>

// A fixed-size record of 22908 bytes that keeps display, text and sound settings next to large
// tables looked up by index. Because it is stored raw, a field's position is its identity: adding,
// resizing or reordering one shifts what follows and makes existing files read wrongly. The
// reserved fields and the named padding hold their places for that reason, and the assertions stop
// the build when a checked offset moves.
struct SystemSettings {
    int32_t fullScreen;
    int32_t reservedValues[8];
    uint8_t speakerColourSwitch;
    char fontFace[32];
    // fontFace ends at offset 69 and an int32_t needs a multiple of 4, so three bytes lead up to
    // 72.
    uint8_t pad69[3];
    int32_t antiAlias;
    int32_t bold;
    int32_t shadow;
    int32_t outline;
    uint8_t textColour[4];
    int32_t textSpeed;
    int32_t autoMode;
    int32_t autoWait1;
    int32_t autoWait2;
    int32_t readColourSwitch;
    uint8_t readColour[4];
    // Red 255, green 128, blue 0 is stored as 255 + 128 * 256 = 33023.
    int32_t speakerColours[40];  // low byte red, then green, then blue
    char speakerNames[40][260];
    int32_t hideWindowFrame;
    int32_t windowColour[3];
    int32_t windowAlpha;
    // So 80 percent is stored as 20, and a zeroed field means full volume.
    int32_t masterVolume;  // every volume: 100 - percent
    int32_t seVolume;
    int32_t bgmVolume;
    int32_t bgmUnderVoiceVolume;
    int32_t voiceVolumes[6];
    int32_t seMute;
    int32_t bgmMute;
    int32_t voiceMute;
    int32_t reserved10748;
    int32_t muteAll;
    int32_t musicDucking;
    int32_t voiceRepeat;
    int32_t cursorToChoices;
    int32_t dateSkip;
    int32_t skipUnread;
    int32_t reserved10776[2];
    int32_t lastSlot;
    int32_t titleReturn;
    int32_t pictureSeen[1024];
    // As many slots as CVariable has rows; the two counts must stay equal.
    int32_t systemVariables[2000];
    int32_t reserved22888;
    int32_t buttonsShown;
    int32_t reserved22896;
    int32_t keepSkipAfterChoice;
    int32_t effects;  // 0 none, 1 full length, 2 half length
};
static_assert(sizeof(SystemSettings) == 22908);
static_assert(offsetof(SystemSettings, speakerColourSwitch) == 36 && offsetof(SystemSettings, fontFace) == 37);
static_assert(offsetof(SystemSettings, antiAlias) == 72 && offsetof(SystemSettings, textSpeed) == 92);
static_assert(offsetof(SystemSettings, readColour) == 112 && offsetof(SystemSettings, speakerColours) == 116);
static_assert(offsetof(SystemSettings, speakerNames) == 276 && offsetof(SystemSettings, hideWindowFrame) == 10676);
static_assert(offsetof(SystemSettings, windowAlpha) == 10692 && offsetof(SystemSettings, masterVolume) == 10696);
static_assert(offsetof(SystemSettings, voiceVolumes) == 10712 && offsetof(SystemSettings, seMute) == 10736);
static_assert(offsetof(SystemSettings, muteAll) == 10752 && offsetof(SystemSettings, skipUnread) == 10772);
static_assert(offsetof(SystemSettings, lastSlot) == 10784 && offsetof(SystemSettings, pictureSeen) == 10792);
static_assert(offsetof(SystemSettings, systemVariables) == 14888 && offsetof(SystemSettings, reserved22888) == 22888);
static_assert(offsetof(SystemSettings, buttonsShown) == 22892 && offsetof(SystemSettings, effects) == 22904);
