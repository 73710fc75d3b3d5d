// The settings record and "system.dat".
#include <cstring>

#include "script/game_files.h"
#include "script/message_page.h"
#include "script/save_data.h"

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Brings a record read from a file into the ranges the game works with.
void Sanitise(SystemSettings& s)
{
    // A result equal to the field size means there is no terminator, so the whole name is replaced
    // by the default face.
    if (strnlen(s.fontFace, sizeof(s.fontFace)) == sizeof(s.fontFace)) {
        std::memset(s.fontFace, 0, sizeof(s.fontFace));
        std::memcpy(s.fontFace, kDefaultFontFace, sizeof(kDefaultFontFace));
    }
    // Forces a terminator into the last byte, so reading a name as a string stops inside its
    // field.
    for (auto& name : s.speakerNames) name[sizeof(name) - 1] = 0;
    s.fullScreen = Clamp(s.fullScreen, 0, 1);
    s.textSpeed = Clamp(s.textSpeed, 0, 10);
    s.autoWait1 = Clamp(s.autoWait1, 0, 10);
    s.autoWait2 = Clamp(s.autoWait2, 0, 10);
    for (int32_t& c : s.windowColour) c = Clamp(c, 0, 255);
    s.windowAlpha = Clamp(s.windowAlpha, 0, 255);
    // GetChannelVolume subtracts these values from 100 and multiplies the remainders; the range 0
    // to 100 keeps its level within 0 to 100 as well.
    s.masterVolume = Clamp(s.masterVolume, 0, 100);
    s.seVolume = Clamp(s.seVolume, 0, 100);
    s.bgmVolume = Clamp(s.bgmVolume, 0, 100);
    s.bgmUnderVoiceVolume = Clamp(s.bgmUnderVoiceVolume, 0, 100);
    for (int32_t& v : s.voiceVolumes) v = Clamp(v, 0, 100);
    s.lastSlot = Clamp(s.lastSlot, 0, 99);
    s.effects = Clamp(s.effects, 0, 2);
}

}  // namespace

// With keep other than 0, the speaker names, the speaker colours and the stored system variables
// survive, as does any other field not assigned below. With 0 the record is cleared first, so its
// old contents do not matter.
int CSaveData::SetDefaultSettings(SystemSettings* s, int keep)
{
    if (keep == 0) std::memset(s, 0, sizeof(*s));
    s->fullScreen = 0;
    static const int32_t kReserved[8] = {446, 324, 24, 18, 50, 300, 600, 200};
    std::memcpy(s->reservedValues, kReserved, sizeof(kReserved));
    s->speakerColourSwitch = 0;
    std::memset(s->fontFace, 0, sizeof(s->fontFace));
    std::memcpy(s->fontFace, kDefaultFontFace, sizeof(kDefaultFontFace));
    s->antiAlias = 1;
    s->bold = 0;
    s->shadow = 0;
    s->outline = 0;
    s->textColour[0] = s->textColour[1] = s->textColour[2] = 255;
    s->textSpeed = 1;
    s->autoMode = 0;
    s->autoWait1 = 3;
    s->autoWait2 = 6;
    s->readColourSwitch = 1;
    s->readColour[0] = s->readColour[1] = s->readColour[2] = 178;
    if (keep == 0) {
        std::memset(s->speakerColours, 0, sizeof(s->speakerColours));
        std::memset(s->speakerNames, 0, sizeof(s->speakerNames));
    }
    s->hideWindowFrame = 0;
    s->windowColour[0] = s->windowColour[1] = s->windowColour[2] = 0;
    s->windowAlpha = 160;
    // These are reductions, so 0 is full volume.
    s->masterVolume = s->seVolume = s->bgmVolume = s->bgmUnderVoiceVolume = 0;
    for (int32_t& v : s->voiceVolumes) v = 0;
    s->seMute = s->bgmMute = s->voiceMute = 0;
    s->reserved10748 = 0;
    s->muteAll = 0;
    s->musicDucking = 1;
    s->voiceRepeat = 0;
    s->cursorToChoices = 1;
    s->dateSkip = 0;
    s->skipUnread = 1;
    s->lastSlot = 0;
    s->reserved22888 = 1;
    s->buttonsShown = 1;
    s->reserved22896 = 1;
    s->keepSkipAfterChoice = 0;
    s->effects = 1;
    return 1;
}

std::string CSaveData::SystemPath(const char* file) const { return m_strGameDir + "system\\" + file; }

int CSaveData::WriteSystemData(SystemSettings* settings)
{
    EnsureFolder(m_strGameDir + "system");
    // Values are stored by row number without the name, so slot i belongs to whichever variable is
    // in row i. Reordering the variable table would give saved values to other variables. Slots of
    // rows that are not system-wide keep what the record already held.
    for (int i = 0; i < CVariable::kRows; ++i)
        if (CVariable::IsSystemWide(m_Variables.Row(i).name)) settings->systemVariables[i] = m_Variables.Row(i).value;
    FilePart part = {settings, sizeof(SystemSettings)};
    return WriteFileReplacing(SystemPath("system.dat"), &part, 1) ? 1 : 0;
}

// Returns 1 in every case, so the caller cannot tell defaults from a file that was read. The
// variable table has to be loaded beforehand, because the names in its rows decide which values
// are taken over.
int CSaveData::ReadSystemData(SystemSettings* settings)
{
    std::vector<uint8_t> file;
    // A file that cannot be read, or is not exactly one record, gives the defaults.
    if (!ReadWholeFile(SystemPath("system.dat"), file, sizeof(SystemSettings) + 1) || file.size() != sizeof(SystemSettings)) {
        // This path returns before the loop below, so the variables keep their present values
        // instead of being set to the zeros in the record.
        SetDefaultSettings(settings, 0);
        return 1;
    }
    std::memcpy(settings, file.data(), sizeof(SystemSettings));
    // The bytes were copied unchecked, so the ranges and terminators are put right before the
    // settings are used.
    Sanitise(*settings);
    for (int i = 0; i < CVariable::kRows; ++i)
        if (CVariable::IsSystemWide(m_Variables.Row(i).name)) m_Variables.SetAt(i, settings->systemVariables[i]);
    return 1;
}
