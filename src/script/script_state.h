// The running game's state, the record a save file keeps, and the plain header
// in front of it. Both are file formats: fields keep their offsets on every build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/message_page.h"
#include "script/state_records.h"

// One record for each message window. ResetState clears only frameFlag and reserved4; the picture
// name and the priority outlast a reset.
struct MessageWindowRecord {
    int32_t frameFlag;
    int32_t reserved4[5];
    uint8_t reserved24[16];
    char pictureName[32];
    int32_t priority;  // "WinSetPry" writes only its low byte
};
static_assert(sizeof(MessageWindowRecord) == 76 && offsetof(MessageWindowRecord, pictureName) == 40);

// The four byte-sized members before callFlag and the two leading bytes add up to 216, a multiple
// of four, so callFlag follows without padding.
struct ChoiceEntry {
    uint8_t kind;
    uint8_t index;
    char scriptName[32];  // empty: the current script
    char label[32];
    char text[150];  // empty: no choice
    int32_t callFlag;
};
static_assert(sizeof(ChoiceEntry) == 220 && offsetof(ChoiceEntry, text) == 66 && offsetof(ChoiceEntry, callFlag) == 216);

// Has the same 220 bytes as ChoiceEntry but consists of bytes only. The colour key sits at 148 to
// 150, and the reserved tail fills the record up to its size.
struct MaskChoiceEntry {
    uint8_t used;
    uint8_t index;
    uint8_t reserved2[32];
    char label[32];
    uint8_t reserved66[82];
    uint8_t keyRed;
    uint8_t keyGreen;
    uint8_t keyBlue;
    uint8_t reserved151[69];
};
static_assert(sizeof(MaskChoiceEntry) == 220 && offsetof(MaskChoiceEntry, keyRed) == 148);

// Four of these take 520 bytes, from 67840 to 68360. That is a multiple of four, so the integer
// after the array in ScriptState needs no padding, although one entry of 130 bytes is not.
struct PanelEntry {
    uint8_t used;
    uint8_t returnFlag;
    char scriptName[32];
    char label[32];
    uint8_t reserved66[32];
    char pictureName[32];
};
static_assert(sizeof(PanelEntry) == 130 && offsetof(PanelEntry, pictureName) == 98);

// ScriptState holds eleven of these, indexed by the channel number that ChannelNumber returns.
struct SoundRecord {
    char fileName[32];
    int32_t playing;  // a looped sound started by SOUND-PLAY and not stopped
    int32_t loop;
};
static_assert(sizeof(SoundRecord) == 40);

// Holds no pointers and only fixed-width types, so its bytes mean the same in a 32-bit and a
// 64-bit build. The number in a reserved or pad name is the byte offset of that field in its
// record, which helps when checking a change: reserved28204 follows currentWindow at 28200.
struct ScriptState {
    static constexpr int kWindows = 3;
    static constexpr int kChoices = 5;
    static constexpr int kMaskChoices = 16;
    static constexpr int kCallStack = 100;
    static constexpr int kPanels = 4;

    char scriptName[32];
    uint32_t textAddress;  // kept as a 32-bit field, always 0: the text lives outside
    int32_t lineIndex;
    char sceneName[32];
    MessagePage pages[kWindows];
    WindowTextStyle styles[kWindows];
    MessageWindowRecord windows[kWindows];
    int32_t currentWindow;
    int32_t reserved28204;
    uint8_t reserved28208;
    // Written out, so that the bytes an alignment gap would take are named and the next integer
    // starts at 28212.
    uint8_t reserved28209[3];
    int32_t reserved28212;
    ChoiceEntry choices[kChoices];
    MaskChoiceEntry maskChoices[kMaskChoices];
    char maskPicture[32];
    int32_t choiceCount;
    int32_t maskChoiceCount;
    uint8_t choiceRun;
    uint8_t pad32877[3];
    // 100 names of 260 bytes fill 32880 to 58880, where callLines begins. The names here are much
    // wider than scriptName, so copying one back has to respect the 32 bytes there.
    char callScripts[kCallStack][260];
    int32_t callLines[kCallStack];
    int32_t callDepth;
    int32_t selectionKind;
    // Two tables of the same type, 804 bytes each, lying directly behind one another. ResetState
    // puts both back to the same values.
    SceneLayerTable shownLayers;
    SceneLayerTable layers;
    // Entry 6 is reset to priority -1, which means not drawn; the other seven get 100.
    LayerInfo windowLayers[8];
    int32_t windowOrder[8];
    SoundRecord sounds[11];
    int32_t windowFrameSwitch;
    WeatherRecord weather[3];
    uint8_t reserved62220[672];
    int32_t reserved62892[2];
    uint8_t reserved62900[44];
    char weatherMask[32];
    ImageRecord images[100];
    int32_t waitIcon;
    int32_t systemLock;
    uint32_t syncTime;
    int32_t winDisplay;
    int32_t windowMoved;
    int32_t novelFrame;
    uint8_t reserved67800[32];
    // The first field of the block that ResetState clears by offset. Whatever is placed between
    // here and speedOverride is cleared with it.
    int32_t selectedPanel;
    int32_t panelCount;
    PanelEntry panels[kPanels];
    int32_t reserved68360;
    int32_t savedCharPriorities[4];
    int32_t reserved68380;
    uint8_t savedFrameShown;
    uint8_t pad68385[3];
    int32_t speedOverride;
    int32_t speedOverrideValue;
};
// These checks stop the build when a changed type, count or order moves a field. Without them the
// program would still compile, but would read existing save files at the wrong offsets.
static_assert(sizeof(ScriptState) == 68396);
static_assert(offsetof(ScriptState, lineIndex) == 36 && offsetof(ScriptState, pages) == 72);
static_assert(offsetof(ScriptState, styles) == 27804 && offsetof(ScriptState, windows) == 27972);
static_assert(offsetof(ScriptState, currentWindow) == 28200 && offsetof(ScriptState, choices) == 28216);
static_assert(offsetof(ScriptState, maskChoices) == 29316 && offsetof(ScriptState, maskPicture) == 32836);
static_assert(offsetof(ScriptState, choiceRun) == 32876 && offsetof(ScriptState, callScripts) == 32880);
static_assert(offsetof(ScriptState, callLines) == 58880 && offsetof(ScriptState, callDepth) == 59280);
static_assert(offsetof(ScriptState, shownLayers) == 59288 && offsetof(ScriptState, layers) == 60092);
static_assert(offsetof(ScriptState, windowLayers) == 60896 && offsetof(ScriptState, windowOrder) == 61504);
static_assert(offsetof(ScriptState, sounds) == 61536 && offsetof(ScriptState, windowFrameSwitch) == 61976);
static_assert(offsetof(ScriptState, weather) == 61980 && offsetof(ScriptState, reserved62220) == 62220);
static_assert(offsetof(ScriptState, reserved62892) == 62892 && offsetof(ScriptState, weatherMask) == 62944);
static_assert(offsetof(ScriptState, images) == 62976 && offsetof(ScriptState, waitIcon) == 67776);
static_assert(offsetof(ScriptState, syncTime) == 67784 && offsetof(ScriptState, novelFrame) == 67796);
static_assert(offsetof(ScriptState, selectedPanel) == 67832 && offsetof(ScriptState, panels) == 67840);
static_assert(offsetof(ScriptState, savedCharPriorities) == 68364 && offsetof(ScriptState, savedFrameShown) == 68384);
static_assert(offsetof(ScriptState, speedOverride) == 68388 && offsetof(ScriptState, speedOverrideValue) == 68392);

// The text fields end at 338, and pad338 brings the integers after them to 340, a multiple of
// four. The thumbnail is 128 * 96 * 3 = 36864 bytes, which from 348 gives the total of 37212.
struct SaveHeader {
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    // With a four-digit year the format yields 16 characters, 17 with the terminator, so one byte
    // is spare.
    char dateText[18];  // "%d/%02d/%02d/%02d:%02d"
    char sceneName[40];
    char pageText[260];  // the page's characters, "\n" written as CR LF
    uint8_t pad338[2];
    int32_t reserved340;
    int32_t protect;  // 1: the slot cannot be overwritten or deleted
    uint8_t thumbnail[128 * 96 * 3];  // blue, green, red; rows from the top
};
static_assert(sizeof(SaveHeader) == 37212);
static_assert(offsetof(SaveHeader, dateText) == 20 && offsetof(SaveHeader, sceneName) == 38);
static_assert(offsetof(SaveHeader, pageText) == 78 && offsetof(SaveHeader, protect) == 344);
static_assert(offsetof(SaveHeader, thumbnail) == 348);
