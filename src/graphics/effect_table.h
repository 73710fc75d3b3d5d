// Tables computed once for the screen size so that effects and blitters look
// values up instead of calling trigonometric functions per pixel: the
// fixed-point sine and cosine of the rotations, a float sine for the matrix
// rotations, and the circle wipe's angle map, ring map and ramp.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>

class CEffectTable {
public:
    static constexpr int kSteps = 1024;
    static constexpr int kFloatSteps = 5120;
    static constexpr int kRampSize = 1048576;

    CEffectTable() = default;
    virtual ~CEffectTable();
    CEffectTable(const CEffectTable&) = delete;
    CEffectTable& operator=(const CEffectTable&) = delete;

    int Allocate(int w, int h);
    // Allocates and fills the tables: from "tbl.dat" in the current
    // directory when it is there whole, else computed.
    void Build(int w, int h);
    // The same, but the circle wipe's maps and ramp (the slow part) are
    // computed on a worker thread: the sines are ready on return, the maps
    // once WaitBuilt has returned.
    void StartBuild(int w, int h);
    void WaitBuilt();
    int Free();

    uint16_t* m_pAngleMap = nullptr;
    uint16_t* m_pRingMap = nullptr;
    int16_t* m_pSine = nullptr;
    int16_t* m_pCosine = nullptr;
    uint8_t* m_pRamp = nullptr;
    float* m_pFloatSine = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;

private:
    int AllocateTables(int w, int h, bool zeroMaps);

    std::thread m_Worker;
    std::mutex m_WorkerMutex;
};

extern CEffectTable g_EffectTable;

// sine and cosine × 1024 of an angle index (1024 steps per turn): from the
// built table, or computed the same way before it is built.
int EffectSine(int angle);
int EffectCosine(int angle);
