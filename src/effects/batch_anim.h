// A named sequence of full-screen pictures, each with its wait, played any
// number of times (DRAW BATCH-ANIM). The sequences come from the key=value
// lines of "batch_anim.csv": name_枚数 the frame count, name_i (plain
// decimal i) the picture and its time in ms since the start of the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/effect.h"
#include "engine/ini_file.h"
#include "graphics/direct_draw_surface.h"

class CArchive;

// What the animation needs of the scene: the picture archive, the seen
// flags, and the background layer that keeps the last frame.
class CBatchAnimHost {
public:
    virtual ~CBatchAnimHost() = default;
    virtual CArchive* PictureArchive() = 0;
    // Sets the seen flag of the picture's archive entry, when it has one.
    virtual void MarkSeen(const char* pszFile) = 0;
    // Makes the picture the scene's background in the current and the shown
    // layer tables, and composes both.
    virtual void MakeBackground(const char* pszFile) = 0;
};

class CBatchAnim : public CEffect {
public:
    static constexpr int kFieldSize = 32;

    struct Frame {
        char szFile[kFieldSize] = {};
        std::unique_ptr<CDirectDrawSurface> pPicture;
        int32_t nWait = 0;
    };

    CBatchAnim();
    ~CBatchAnim() override;

    void SetHost(CBatchAnimHost* pHost) { m_pHost = pHost; }
    // Reads "batch_anim.csv" from the script archive. 1 when read; 0 after a
    // message box.
    int LoadDefinitions(CArchive* pScriptArchive);
    // The definitions from text already read (tests, and LoadDefinitions).
    void ParseDefinitions(const char* pText, size_t uSize);
    // Returns 1 when started; 0 after a message box, with nothing started.
    int Start(CDirectDrawSurface* pDest, const char* pszName, DWORD dwRepeat);
    // Splits a value at ","; returns the number of fields and keeps the first
    // two, each cut to 31 bytes.
    int SplitFields(const char* pszValue);
    void FreeFrames();
    void Update();
    void End() override;

    int GetFrameCount() const { return static_cast<int>(m_Frames.size()); }
    DWORD GetCurrentFrame() const { return m_dwCurrentFrame; }
    DWORD GetRepeatCount() const { return m_dwRepeat; }
    const char* GetField(int i) const { return i == 0 ? m_szField0 : m_szField1; }

private:
    bool Show(DWORD dwFrame);

    DWORD m_dwRepeat = 0;
    DWORD m_dwCurrentFrame = 0;
    DWORD m_dwStartTime = 0;
    std::vector<Frame> m_Frames;
    CIniFile m_Definitions;
    int m_nFieldCount = 0;
    char m_szField0[kFieldSize] = {};
    char m_szField1[kFieldSize] = {};
    CDirectDrawSurface* m_pDest = nullptr;
    CBatchAnimHost* m_pHost = nullptr;
};
