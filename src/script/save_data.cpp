// The game-state store and its save files.
#include "script/save_data.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "script/game_files.h"
#include "script/script.h"
#include "script/script_platform.h"

namespace {

// strnlen gives back size itself when no zero byte lies within the field, so a 32-byte field with
// 32 characters fails and one with 31 passes.
bool Terminated(const char* field, size_t size) { return strnlen(field, size) < size; }

template <size_t N>
bool Terminated(const char (&field)[N])
{
    return Terminated(field, N);
}

// Stored positions and sizes are bounded so that drawing can add window
// origins and extents to them without overflow. Nothing the layout makes
// comes near these: pictures are 800x600 and glyphs a few dozen pixels.
constexpr int32_t kCoordLimit = 1 << 16;
// Both ends of a range pass InRange, so a glyph of width 0 or 1024 is accepted.
constexpr int32_t kGlyphSizeLimit = 1024;
// A plain-colour slot is made at its stored size, so that size is bounded
// too: well past any picture of the game, short of an allocation that fails.
constexpr int32_t kImageSizeLimit = 8192;

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool ValidCoord(int32_t v) { return InRange(v, -kCoordLimit, kCoordLimit); }

bool ValidGlyph(const MessageGlyph& g)
{
    return Terminated(g.character) && ValidCoord(g.x) && ValidCoord(g.y) && InRange(g.width, 0, kGlyphSizeLimit) &&
           InRange(g.height, 0, kGlyphSizeLimit);
}

bool ValidPage(const MessagePage& p)
{
    if (p.glyphCount < 0 || p.glyphCount > MessagePage::kGlyphs) return false;
    if (p.rubyCount < 0 || p.rubyCount > MessagePage::kRubies) return false;
    if (p.rubyGlyphCount < 0 || p.rubyGlyphCount > MessagePage::kRubyGlyphs) return false;
    // The mark may equal glyphCount, which puts it just after the last glyph.
    if (p.pushedMark < 0 || p.pushedMark > p.glyphCount) return false;
    // ParseSpeaker stores -1 when no name in the settings matches; 0 to 39 are places in that
    // table of 40 names.
    if (p.speakerColour < -1 || p.speakerColour >= 40) return false;
    if (!Terminated(p.speakerName)) return false;
    for (const auto& v : p.voiceNames)
        if (!Terminated(v)) return false;
    // Glyphs past the counts are never drawn and may hold anything.
    for (int i = 0; i < p.glyphCount; ++i)
        if (!ValidGlyph(p.glyphs[i])) return false;
    for (int i = 0; i < p.rubyGlyphCount; ++i)
        if (!ValidGlyph(p.rubyGlyphs[i])) return false;
    // The text of unused glyph entries must end within its field as well; what goes unchecked past
    // the counts is their positions and sizes.
    for (const MessageGlyph& g : p.glyphs)
        if (!Terminated(g.character)) return false;
    for (const MessageGlyph& g : p.rubyGlyphs)
        if (!Terminated(g.character)) return false;
    return ValidCoord(p.rightExtent) && ValidCoord(p.bottomExtent);
}

bool ValidStyle(const WindowTextStyle& s)
{
    return Terminated(s.fontFace) && ValidCoord(s.originX) && ValidCoord(s.originY) &&
           InRange(s.glyphWidth, 0, kGlyphSizeLimit) && InRange(s.glyphHeight, 0, kGlyphSizeLimit);
}

bool ValidLayer(const LayerInfo& l)
{
    // A slot of -1 passes, so a valid layer's slot still has to be tested before it serves as an
    // index.
    return l.slot >= -1 && l.slot < 100 && Terminated(l.fileName) && ValidCoord(l.x) && ValidCoord(l.y);
}

bool ValidLayers(const SceneLayerTable& t)
{
    for (const LayerInfo& l : t.layers)
        if (!ValidLayer(l)) return false;
    // Only the range is checked: the same layer number may stand in several places of the order.
    for (int32_t o : t.order)
        if (o < 0 || o >= 6) {
            // An order array not yet filled is all zero; anything else must index a layer.
            return false;
        }
    for (const LayerOverlay& o : t.overlays)
        if (!Terminated(o.name) || !ValidCoord(o.x) || !ValidCoord(o.y)) return false;
    return Terminated(t.filterName) && ValidCoord(t.scrollX) && ValidCoord(t.scrollY);
}

}  // namespace

CSaveData::CSaveData() = default;

CSaveData::~CSaveData() { Free(); }

int CSaveData::Alloc()
{
    // Freeing first keeps a second Alloc from leaking the old records. Pointers taken earlier from
    // GetState or GetHeader are dead after this call.
    Free();
    m_pState = new ScriptState();
    m_pHeader = new SaveHeader();
    // WriteSaveFile copies these records to disk byte for byte, so the clearing covers padding and
    // any default member values too.
    std::memset(m_pState, 0, sizeof(*m_pState));
    std::memset(m_pHeader, 0, sizeof(*m_pHeader));
    return 1;
}

void CSaveData::Free()
{
    // Deleting null does nothing and both pointers are cleared below, so Free may run repeatedly;
    // Load relies on null to tell that there is no state.
    delete m_pState;
    delete m_pHeader;
    m_pState = nullptr;
    m_pHeader = nullptr;
}

std::string CSaveData::SlotPath(int slot) const
{
    char name[32];
    // Slot 7 gives "save7.sav". The longest possible int makes 19 characters, well inside the 32.
    // No separator is added before "data\", so the game directory must already end with one.
    std::snprintf(name, sizeof(name), "save%d.sav", slot);
    return m_strGameDir + "data\\" + name;
}

int CSaveData::RemoveStaleTemporaries() const
{
    int removed = 0;
    for (int slot = 0; slot < kSlots; ++slot) removed += RemoveTemporary(SlotPath(slot)) ? 1 : 0;
    for (const char* file : {"system.dat", "meslog.dat"}) removed += RemoveTemporary(SystemPath(file)) ? 1 : 0;
    return removed;
}

// Adds a running key to the bytes (mode 0) or subtracts it (any other mode). The key changes by
// position alone, not by the data, so both directions go through the same key values and the
// second undoes the first. The buffer must therefore be processed from its start in one call.
void CSaveData::Scramble(int mode, const char* key, uint8_t* buffer, size_t length)
{
    uint8_t work[256];
    size_t n = strnlen(key, sizeof(work));
    // Without this return the modulo below would divide by zero; an empty key leaves the buffer as
    // it was.
    if (n == 0) return;
    std::memcpy(work, key, n);
    for (size_t i = 0; i < length; ++i) {
        size_t k = i % n;
        if (mode == 0) buffer[i] = static_cast<uint8_t>(buffer[i] + work[k]);
        else buffer[i] = static_cast<uint8_t>(buffer[i] - work[k]);
        // Each key byte grows by its index plus one whenever it is used. With the key "AB" (65,
        // 66) the first four bytes get 65, 66, 66 and 68 added, wrapping at 256.
        work[k] = static_cast<uint8_t>(work[k] + k + 1);
    }
}

// The picture must have at least 480 rows of 640 three-byte pixels: 128 by 96 blocks of 5x5 pixels
// cover just that area.
void CSaveData::ReduceThumbnail(SaveHeader* header, const uint8_t* picture, int stride)
{
    std::memset(header->thumbnail, 0, sizeof(header->thumbnail));
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 128; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 5; ++dy) {
                // For x 3, y 1 and dy 2 this is row 7, byte 45. The cast makes the row offset a
                // ptrdiff_t, so it is not computed in int.
                const uint8_t* row = picture + static_cast<ptrdiff_t>(5 * y + dy) * stride + 5 * x * 3;
                for (int dx = 0; dx < 5; ++dx)
                    for (int c = 0; c < 3; ++c) sum[c] += row[dx * 3 + c];
            }
            uint8_t* out = header->thumbnail + (y * 128 + x) * 3;
            // A block of 25 pixels sums to at most 6375, so the quotient fits a byte; the fraction
            // is dropped, 6374 giving 254.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[c] / 25);
        }
    }
}

int CSaveData::WriteSaveFile(const char* path, const ScriptState* state, const SaveHeader* header)
{
    // The state is scrambled in a copy, so the running game's record stays readable.
    auto block = std::make_unique<uint8_t[]>(kBlockSize);
    std::memcpy(block.get(), state, sizeof(ScriptState));
    // The text lives outside the record; its field is always written as 0.
    std::memset(block.get() + offsetof(ScriptState, textAddress), 0, sizeof(uint32_t));
    // Only the values are stored, row i at four times i after the state record. A changed row
    // order would give old saves' values to other variables.
    for (int i = 0; i < CVariable::kRows; ++i) {
        int32_t v = m_Variables.Row(i).value;
        std::memcpy(block.get() + sizeof(ScriptState) + static_cast<size_t>(i) * 4, &v, 4);
    }
    // The header stays outside the scrambled block, which lets ReadHeader and InspectSaveFile use
    // it directly.
    Scramble(0, SaveFileKey(), block.get(), kBlockSize);
    FilePart parts[2] = {{header, sizeof(SaveHeader)}, {block.get(), kBlockSize}};
    return WriteFileReplacing(path, parts, 2) ? 1 : 0;
}

// ParseSave runs this on a scratch record, so a refusal leaves the running state alone. Counts and
// indexes are checked for range and texts for their closing zero.
bool CSaveData::IsValidState(const ScriptState& s)
{
    if (!Terminated(s.scriptName) || !Terminated(s.sceneName) || !Terminated(s.maskPicture) || !Terminated(s.weatherMask))
        return false;
    // There is no upper limit because the script's length is not known here; ReadLine treats a
    // line past the end as the end of the script.
    if (s.lineIndex < 0) return false;
    for (int w = 0; w < ScriptState::kWindows; ++w) {
        if (!ValidPage(s.pages[w])) return false;
        if (!ValidStyle(s.styles[w]) || !Terminated(s.windows[w].pictureName)) return false;
    }
    if (s.currentWindow < 0 || s.currentWindow >= ScriptState::kWindows) return false;
    for (const ChoiceEntry& c : s.choices)
        if (!Terminated(c.scriptName) || !Terminated(c.label) || !Terminated(c.text)) return false;
    for (const MaskChoiceEntry& c : s.maskChoices)
        if (!Terminated(c.label)) return false;
    if (s.choiceCount < 0 || s.choiceCount > ScriptState::kChoices) return false;
    if (s.maskChoiceCount < 0 || s.maskChoiceCount > ScriptState::kMaskChoices) return false;
    // The depth must stay below kCallStack, while the counts above may equal their limits. Entries
    // at or past the depth are not looked at.
    if (s.callDepth < 0 || s.callDepth >= ScriptState::kCallStack) return false;
    for (int i = 0; i < s.callDepth; ++i)
        if (!Terminated(s.callScripts[i]) || s.callLines[i] < 0) return false;
    if (s.selectionKind < 0 || s.selectionKind > 3) return false;
    if (!ValidLayers(s.shownLayers) || !ValidLayers(s.layers)) return false;
    for (const LayerInfo& l : s.windowLayers)
        if (!ValidLayer(l)) return false;
    for (int32_t o : s.windowOrder)
        if (o < 0 || o >= 8) return false;
    for (const SoundRecord& r : s.sounds)
        if (!Terminated(r.fileName)) return false;
    for (const WeatherRecord& w : s.weather)
        if (!Terminated(w.pictureName)) return false;
    for (const ImageRecord& r : s.images)
        if (r.references < 0 || !Terminated(r.name) || !InRange(r.width, 0, kImageSizeLimit) ||
            !InRange(r.height, 0, kImageSizeLimit))
            return false;
    if (s.panelCount < 0 || s.panelCount > ScriptState::kPanels) return false;
    if (s.selectedPanel < -1 || s.selectedPanel >= ScriptState::kPanels) return false;
    for (const PanelEntry& p : s.panels)
        if (!Terminated(p.scriptName) || !Terminated(p.label) || !Terminated(p.pictureName)) return false;
    return true;
}

namespace {

// The header's texts are only shown: one that fills its field is cut by a byte.
void TerminateHeader(SaveHeader& h)
{
    h.dateText[sizeof(h.dateText) - 1] = 0;
    h.sceneName[sizeof(h.sceneName) - 1] = 0;
    h.pageText[sizeof(h.pageText) - 1] = 0;
}

}  // namespace

namespace {

// A save file's header and state from its bytes: only a file of exactly the
// save size whose state passes the check; block is left unscrambled.
bool ParseSave(std::vector<uint8_t>& file, ScriptState* state, SaveHeader* header)
{
    // The exact size, 113,608 bytes, is required before the block is touched, so the unscrambling
    // and copies below stay inside the buffer.
    if (file.size() != CSaveData::kFileSize) return false;
    uint8_t* block = file.data() + sizeof(SaveHeader);
    // This works in place: afterwards the caller's buffer holds the plain variable values, which
    // ReadSaveFile and Load hand to RestoreVariables.
    CSaveData::Scramble(1, SaveFileKey(), block, CSaveData::kBlockSize);
    std::memcpy(state, block, sizeof(ScriptState));
    state->textAddress = 0;
    if (!CSaveData::IsValidState(*state)) return false;
    // The header is filled only after the state has passed. The state is overwritten even on
    // failure, which is why callers pass a scratch one.
    std::memcpy(header, file.data(), sizeof(SaveHeader));
    TerminateHeader(*header);
    return true;
}

}  // namespace

int CSaveData::ReadSaveFile(const char* path, ScriptState* state, SaveHeader* header, int restore)
{
    std::vector<uint8_t> file;
    // Nothing changes until the whole file has been read and checked.
    if (!ReadWholeFile(path, file, kFileSize + 1)) return 0;
    auto loaded = std::make_unique<ScriptState>();
    SaveHeader h;
    if (!ParseSave(file, loaded.get(), &h)) return 0;
    std::memcpy(header, &h, sizeof(SaveHeader));
    std::memcpy(state, loaded.get(), sizeof(ScriptState));
    // Any restore value but 1 leaves the variables as they are, for looking into a save without
    // taking it over.
    if (restore == 1) RestoreVariables(file.data() + sizeof(SaveHeader) + sizeof(ScriptState));
    return 1;
}

void CSaveData::RestoreVariables(const uint8_t* values)
{
    for (int i = 0; i < CVariable::kRows; ++i) {
        // System-wide variables keep their current values, though the file has an entry for them
        // too. Indexing by i keeps the remaining values matched to their rows.
        if (CVariable::IsSystemWide(m_Variables.Row(i).name)) continue;
        int32_t v;
        // Copied bytewise because the values start at an arbitrary place in a byte buffer.
        std::memcpy(&v, values + static_cast<size_t>(i) * 4, 4);
        m_Variables.SetAt(i, v);
    }
}

// Checks the file size but not the scrambled block, so success does not mean that the save can be
// loaded. On failure the caller's header is untouched.
int CSaveData::ReadHeader(const char* path, SaveHeader* header)
{
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file, kFileSize + 1) || file.size() != kFileSize) return 0;
    SaveHeader h;
    std::memcpy(&h, file.data(), sizeof(SaveHeader));
    TerminateHeader(h);
    std::memcpy(header, &h, sizeof(SaveHeader));
    return 1;
}

int CSaveData::InspectSaveFile(const char* path, SaveHeader* header, int* headerRead)
{
    *headerRead = 0;
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file, kFileSize + 1)) {
        // There but unreadable (or larger than any save): damaged, not empty.
        return std::filesystem::exists(HostPath(path)) ? kSaveDamaged : kSaveMissing;
    }
    // A file cut short after its header, say at 50,000 bytes, still yields its header, though the
    // result is kSaveDamaged.
    const bool plainHeader = file.size() >= sizeof(SaveHeader);
    if (plainHeader) {
        std::memcpy(header, file.data(), sizeof(SaveHeader));
        TerminateHeader(*header);
        *headerRead = 1;
    }
    auto state = std::make_unique<ScriptState>();
    // ParseSave needs somewhere to put its results; both the state and this second header are
    // thrown away.
    SaveHeader h;
    return ParseSave(file, state.get(), &h) ? kSaveGood : kSaveDamaged;
}

int CSaveData::Load(const char* path, CScript& script)
{
    // Alloc must have run, since the save is copied into the records it made.
    if (!m_pState || !m_pHeader) return 0;
    std::vector<uint8_t> file;
    auto loaded = std::make_unique<ScriptState>();
    SaveHeader h;
    if (!ReadWholeFile(path, file, kFileSize + 1) || !ParseSave(file, loaded.get(), &h)) return 0;
    // The saved script must be there before anything is replaced: a load that
    // cannot read it is refused as a whole.
    std::vector<char> text;
    if (ReadArchiveFile(m_pArchive, loaded->scriptName, text) != 1 || text.empty()) return 0;
    std::memcpy(m_pHeader, &h, sizeof(SaveHeader));
    std::memcpy(m_pState, loaded.get(), sizeof(ScriptState));
    RestoreVariables(file.data() + sizeof(SaveHeader) + sizeof(ScriptState));
    // Loading the script sets lineIndex to 0, so the saved line is kept here and put back
    // afterwards.
    const int32_t line = m_pState->lineIndex;
    char name[sizeof(m_pState->scriptName)];
    // UseText writes the state's scriptName from the name it is given; a separate copy keeps
    // source and destination from being the same field.
    std::memcpy(name, m_pState->scriptName, sizeof(name));
    // Force has to be 1: the state already carries the saved name, so the name comparison in
    // UseText would otherwise keep the previous script's tokens.
    script.LoadFromText(m_pState, name, text.data(), text.size(), 1);
    m_pState->lineIndex = line;
    m_nPageRead = 1;
    return 1;
}
