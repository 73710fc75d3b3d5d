/*
 * Plays a named run of still pictures onto a surface, timed by a definition table. The table has
 * to be loaded first; Start then looks up the frame count and each frame's file and wait, loads
 * all pictures up front and draws the first. From there Update, run as task handler 0, draws the
 * later frames as their times pass, and End leaves the last one on the surface. The frame list is
 * the shared state: once it is empty, the next active Update ends the run.
 */
#include "effects/batch_anim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effects/effect_host.h"
#include "engine/archive.h"
#include "engine/error_log.h"
#include "platform/codepage.h"
#include "platform/user32.h"

namespace {

constexpr const char* kFile = "batch_anim.csv";

void ShowError(const std::string& strUtf8) { MessageBoxA(nullptr, SJ(strUtf8.c_str()), "ERROR", MB_OK); }

void DefinitionError(const char* pszCode) {
    ShowError(std::string("batch_anim.csvの定義に誤りがあります。") + pszCode);
}

// The decimal count, or 0 for a value that is not a whole number.
int CountOf(const std::string& str) {
    const char* p = str.c_str();
    char* pEnd = nullptr;
    long n = std::strtol(p, &pEnd, 10);
    // The upper bound also keeps the cast to int in range. Start refuses the 0 given here.
    if (pEnd == p || n < 0 || n > 100000) return 0;
    return static_cast<int>(n);
}

}  // namespace

CBatchAnim::CBatchAnim() { SetHandler(0, &CBatchAnim::Update); }

CBatchAnim::~CBatchAnim() {
    // The slot stops leading to Update before the frames it reads are freed.
    SetHandler(0, &CTask::EmptyHandler);
    FreeFrames();
}

void CBatchAnim::ParseDefinitions(const char* pText, size_t uSize) {
    m_Definitions.Clear();
    m_Definitions.Parse(pText, uSize);
}

int CBatchAnim::LoadDefinitions(CArchive* pArchive) {
    DWORD dwSize = 0;
    if (!pArchive || !pArchive->GetSize(kFile, &dwSize) || dwSize == 0) {
        ShowError(std::string(kFile) + "のサイズ取得が出来ませんでした。");
        return 0;
    }
    std::vector<char> buffer;
    try {
        buffer.resize(dwSize);
    } catch (const std::bad_alloc&) {
        ShowError(std::string(kFile) + "の領域確保が出来ませんでした。");
        return 0;
    }
    if (pArchive->Read(kFile, buffer.data()) == 0) {
        ShowError(std::string(kFile) + "が読み込めませんでした。");
        return 0;
    }
    // Reached only after a full read, so a failed load leaves the earlier definitions in place.
    // The size goes along because the buffer has no terminating zero.
    ParseDefinitions(buffer.data(), buffer.size());
    return 1;
}

int CBatchAnim::SplitFields(const char* pszValue) {
    std::memset(m_szField0, 0, sizeof m_szField0);
    std::memset(m_szField1, 0, sizeof m_szField1);
    if (!pszValue) return m_nFieldCount = 0;
    int nCount = 1;
    for (const char* p = pszValue; *p; ++p)
        if (*p == ',') ++nCount;
    // Counts commas plus one, empty fields included: "a,,50" gives 3, though the two fields kept
    // are "a" and "50".
    m_nFieldCount = nCount;
    // Empty fields are passed over, as a tokenizer does; only two are kept,
    // each cut to fit its buffer.
    char* apOut[2] = {m_szField0, m_szField1};
    int nField = 0;
    const char* p = pszValue;
    while (*p && nField < 2) {
        while (*p == ',') ++p;
        if (!*p) break;
        const char* pEnd = std::strchr(p, ',');
        size_t uLen = pEnd ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        // At most kFieldSize - 1 bytes are copied, so the zeros set above always end the text.
        std::memcpy(apOut[nField], p, uLen < kFieldSize - 1 ? uLen : kFieldSize - 1);
        ++nField;
        p += uLen;
    }
    return nCount;
}

void CBatchAnim::FreeFrames() { m_Frames.clear(); }

int CBatchAnim::Start(CDirectDrawSurface* pDest, const char* pszName, DWORD dwRepeat) {
    // Even a call refused below drops the frames of the run before it.
    FreeFrames();
    if (!pDest || !pszName) return 0;
    const std::string strName = pszName;
    // The count and the frames have separate keys: a count of 3 for "abc" needs abc_0, abc_1 and
    // abc_2.
    const std::string strCount = m_Definitions.GetString((strName + SJ("_枚数")).c_str());
    if (strCount.empty()) {
        DefinitionError("0ｘ00");
        return 0;
    }
    // A count that gives no frame leaves nothing to show or to keep.
    const int nCount = CountOf(strCount);
    if (nCount < 1) {
        DefinitionError("0ｘ00");
        return 0;
    }
    CArchive* pArchive = m_pHost ? m_pHost->PictureArchive() : nullptr;
    for (int i = 0; i < nCount; ++i) {
        const std::string strValue = m_Definitions.GetString((strName + "_" + std::to_string(i)).c_str());
        // A missing definition cancels the whole run, unlike a missing picture, which only
        // shortens it.
        if (strValue.empty()) {
            FreeFrames();
            DefinitionError("0ｘ02");
            return 0;
        }
        SplitFields(strValue.c_str());
        Frame frame;
        std::memcpy(frame.szFile, m_szField0, kFieldSize);
        frame.nWait = std::atoi(m_szField1);
        frame.pPicture = std::make_unique<CDirectDrawSurface>();
        if (frame.pPicture->Load(frame.szFile, pArchive) != 0) {
            DefinitionError("0ｘ01");
            // The frames before it still play, and the last of them stays.
            if (m_Frames.empty()) return 0;
            g_ErrorLog.Printf("BATCH-ANIM %s: frame %d (%s) missing; played up to frame %d\n", pszName, i,
                              frame.szFile, i - 1);
            break;
        }
        m_Frames.push_back(std::move(frame));
    }

    Begin();
    m_dwCurrentFrame = 0;
    m_dwStartTime = EffectNow();
    m_pDest = pDest;
    // Counts whole runs: 1 plays once. With 0 the unsigned countdown in Update wraps round, so the
    // animation goes on practically without end.
    m_dwRepeat = dwRepeat;
    m_dwWait = 1;
    Show(0);
    if (m_pHost) {
        for (const Frame& f : m_Frames) m_pHost->MarkSeen(f.szFile);
        // The last frame that loaded, which is also the one End leaves showing.
        m_pHost->MakeBackground(m_Frames.back().szFile);
    }
    return 1;
}

bool CBatchAnim::Show(DWORD dwFrame) {
    if (dwFrame >= m_Frames.size()) return false;
    CDirectDrawSurface* p = m_Frames[dwFrame].pPicture.get();
    m_pDest->Blt(0, 0, p->GetWidth(), p->GetHeight(), p, 0, 0, 0);
    return true;
}

void CBatchAnim::Update() {
    if (!BeginFrame()) return;
    if (m_Frames.empty()) {
        End();
        return;
    }
    // Each wait counts from the start of the run through the frames.
    const DWORD dwElapsed = EffectNow() - m_dwStartTime;
    const int32_t nWait = m_Frames[m_dwCurrentFrame].nWait;
    // Waits are times since the run began, not lengths: with 100, 200 and 300 the second frame
    // comes once more than 100 has passed and the third after 200. A negative wait moves on at the
    // next update.
    if (nWait >= 0 && dwElapsed <= static_cast<DWORD>(nWait)) return;
    if (m_dwCurrentFrame + 1 < m_Frames.size()) {
        // One step per update, so a late update delays frames but skips none.
        ++m_dwCurrentFrame;
        Show(m_dwCurrentFrame);
        return;
    }
    if (--m_dwRepeat == 0) {
        End();
        return;
    }
    // Another run: from the first frame on the same schedule.
    m_dwCurrentFrame = 0;
    m_dwStartTime = EffectNow();
    Show(0);
}

void CBatchAnim::End() {
    // Drawn before the frames are freed, since Show reads the picture from the list.
    if (!m_Frames.empty() && m_pDest) Show(static_cast<DWORD>(m_Frames.size() - 1));
    FreeFrames();
    FinishCommon(true);
}
