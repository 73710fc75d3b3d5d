/*
 * Builds the tables the effects look up: integer and float sines, cosines, a ramp, and an angle
 * and a ring map with one entry per pixel. StartBuild allocates everything and fills the sines on
 * the calling thread, then loads tbl.dat or leaves the maps and ramp to a worker thread. The sines
 * are ready when StartBuild returns, but the maps and ramp may be read only after WaitBuilt.
 * Freeing or reallocating waits for the worker first.
 */
#include "graphics/effect_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

CEffectTable g_EffectTable;

CEffectTable::~CEffectTable() { Free(); }

int CEffectTable::Allocate(int w, int h) { return AllocateTables(w, h, true); }

int CEffectTable::AllocateTables(int w, int h, bool zeroMaps) {
    Free();
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    // An empty size comes here too: FillMaps returns before writing any map entry, so the single
    // element allocated in place of an empty map must be zeroed now.
    if (zeroMaps || n == 0) {
        m_pAngleMap = new uint16_t[n ? n : 1]();
        m_pRingMap = new uint16_t[n ? n : 1]();
        m_pRamp = new uint8_t[kRampSize]();
    } else {
        // Every entry is written by the build; left untouched here, the pages
        // are first touched by the thread that fills them.
        m_pAngleMap = new uint16_t[n];
        m_pRingMap = new uint16_t[n];
        m_pRamp = new uint8_t[kRampSize];
    }
    m_pSine = new int16_t[kSteps]();
    m_pCosine = new int16_t[kSteps]();
    m_pFloatSine = new float[kFloatSteps]();
    m_nWidth = w;
    m_nHeight = h;
    return 0;
}

int CEffectTable::Free() {
    // The worker writes straight into these arrays, so it has to finish before they are deleted.
    WaitBuilt();
    delete[] m_pAngleMap;
    delete[] m_pRingMap;
    delete[] m_pSine;
    delete[] m_pCosine;
    delete[] m_pRamp;
    delete[] m_pFloatSine;
    m_pAngleMap = m_pRingMap = nullptr;
    m_pSine = m_pCosine = nullptr;
    m_pRamp = nullptr;
    m_pFloatSine = nullptr;
    m_nWidth = m_nHeight = 0;
    return 0;
}

namespace {

constexpr double kStep = 0.006135923151542565;  // 2π / 1024
constexpr double kPi = 3.141592653589793;

// A full circle is 1024 steps and 1.0 is stored as 1024, truncated toward zero. Step 128 is 45
// degrees: 1024 × 0.7071 = 724.08, stored as 724.
int16_t SineEntry(int i) { return static_cast<int16_t>(std::trunc(1024.0 * std::sin(i * kStep))); }
int16_t CosineEntry(int i) { return static_cast<int16_t>(std::trunc(1024.0 * std::cos(i * kStep))); }

// Reads the table file; false unless every block was read whole.
bool ReadTableFile(CEffectTable& t) {
    FILE* f = std::fopen("tbl.dat", "rb");
    if (!f) return false;
    const size_t n = static_cast<size_t>(t.m_nWidth) * t.m_nHeight;
    // Large enough for the biggest block passed over, n entries of two bytes. Such blocks are
    // still read, to reach the wanted ones behind them in the file's fixed order.
    std::vector<uint8_t> skip(2 * n);
    std::vector<uint8_t> ramp(CEffectTable::kRampSize);
    std::vector<uint16_t> angle(n), ring(n);
    std::vector<int16_t> sine(CEffectTable::kSteps), cosine(CEffectTable::kSteps);
    bool ok = std::fread(skip.data(), 1, n, f) == n &&
              std::fread(ramp.data(), 1, ramp.size(), f) == ramp.size() &&
              std::fread(angle.data(), 2, n, f) == n && std::fread(skip.data(), 2, n, f) == n &&
              std::fread(ring.data(), 2, n, f) == n && std::fread(skip.data(), 2, n, f) == n &&
              std::fread(skip.data(), 2, n, f) == n && std::fread(skip.data(), 2, n, f) == n &&
              std::fread(sine.data(), 2, sine.size(), f) == sine.size() &&
              std::fread(cosine.data(), 2, cosine.size(), f) == cosine.size();
    std::fclose(f);
    if (!ok) return false;
    // The tables are touched only once the whole file has been read, so a short file leaves the
    // sines from FillSines in place and StartBuild goes on to compute the maps.
    std::memcpy(t.m_pRamp, ramp.data(), ramp.size());
    std::memcpy(t.m_pAngleMap, angle.data(), n * 2);
    std::memcpy(t.m_pRingMap, ring.data(), n * 2);
    std::memcpy(t.m_pSine, sine.data(), sine.size() * 2);
    std::memcpy(t.m_pCosine, cosine.data(), cosine.size() * 2);
    return true;
}

}  // namespace

namespace {

bool TableFileThere() {
    FILE* f = std::fopen("tbl.dat", "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

void FillSines(CEffectTable& t) {
    // The float table's step is about a quarter of kStep, so 4096 of its steps make a full circle.
    for (int i = 0; i < CEffectTable::kFloatSteps; ++i)
        t.m_pFloatSine[i] = static_cast<float>(std::sin(i * 0.00153398046875));
    for (int i = 0; i < CEffectTable::kSteps; ++i) {
        t.m_pSine[i] = SineEntry(i);
        t.m_pCosine[i] = CosineEntry(i);
    }
}

// Negative values wrap by adding 1024 before truncation, so -200.3 becomes 823. The input stays
// within about ±862, as the sine is taken of at most 1 radian, so one addition is enough.
uint16_t AngleEntry(double v) { return static_cast<uint16_t>(v >= 0 ? std::trunc(v) : std::trunc(v + 1024.0)); }

// The angle map: the sine of the angle from the centre over π, in 1024ths,
// wrapped into 0..1023; the ring map: the sine of 2π over the distance's
// radians (2 d / π, at least 2π). atan2 and sin are odd, so a row below the
// centre is the negated row above it, computed once; a ring entry depends
// only on the squared distance, computed once per distance.
void FillMaps(uint16_t* angle, uint16_t* ring, uint8_t* ramp, int w, int h) {
    // The ramp is 0 up to entry 524288 and then rises by one every 2048 entries, so entry 526336
    // is the first to hold 1.
    for (int i = 0; i < CEffectTable::kRampSize; ++i) ramp[i] = i < 524288 ? 0 : static_cast<uint8_t>((i - 524288) >> 11);
    if (w <= 0 || h <= 0) return;
    const int cx = w / 2, cy = h / 2;
    std::vector<double> v(static_cast<size_t>(w));
    for (int y = 0; y <= cy && y < h; ++y) {
        const int dy = y - cy;
        const int mirror = cy - dy;  // the row at -dy
        uint16_t* row = angle + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const double theta = std::atan2(static_cast<double>(dy), static_cast<double>(x - cx));
            v[x] = 1024.0 * std::sin(theta / kPi);
            row[x] = AngleEntry(v[x]);
        }
        // The centre row is its own mirror. With an even height the top row has none: for 480
        // rows, row 0 would mirror to row 480, just past the end.
        if (dy == 0 || mirror >= h) continue;
        uint16_t* below = angle + static_cast<size_t>(mirror) * w;
        for (int x = 0; x < w; ++x) below[x] = AngleEntry(-v[x]);
    }
    const int maxDx = cx > w - 1 - cx ? cx : w - 1 - cx, maxDy = cy > h - 1 - cy ? cy : h - 1 - cy;
    // Indexed by squared distance, up to the farthest corner: a 640 by 480 map needs 320² + 240² +
    // 1 = 160001 entries. 0xFFFF marks one not yet computed and cannot clash with a result, since
    // those stay at or below 861.
    std::vector<uint16_t> byDistance(static_cast<size_t>(maxDx) * maxDx + static_cast<size_t>(maxDy) * maxDy + 1,
                                     0xFFFF);
    for (int y = 0; y < h; ++y) {
        const int dy = y - cy;
        uint16_t* row = ring + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const int dx = x - cx;
            uint16_t& entry = byDistance[static_cast<size_t>(dx * dx) + static_cast<size_t>(dy * dy)];
            if (entry == 0xFFFF) {
                const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
                double t = 2.0 * d / kPi;
                // The lower limit avoids a division by zero at the centre and keeps the sine's
                // argument at 1 or less. Pixels closer than about 9.87 therefore share the value
                // 861, while a distance of 100 gives 100.
                if (!(t > 2.0 * kPi)) t = 2.0 * kPi;
                entry = static_cast<uint16_t>(std::trunc(1024.0 * std::sin(2.0 * kPi / t)));
            }
            row[x] = entry;
        }
    }
}

}  // namespace

void CEffectTable::Build(int w, int h) {
    StartBuild(w, h);
    WaitBuilt();
}

void CEffectTable::StartBuild(int w, int h) {
    // A table file replaces the computed tables, sines included: read now,
    // so nothing changes under a reader.
    if (TableFileThere()) {
        Allocate(w, h);
        FillSines(*this);
        if (ReadTableFile(*this)) return;
    } else {
        AllocateTables(w, h, false);
        FillSines(*this);
    }
    // The allocation above has already joined any earlier worker through Free. It must stay
    // outside this lock, because WaitBuilt takes the same mutex, and assigning over a running
    // thread would end the program.
    std::lock_guard<std::mutex> lock(m_WorkerMutex);
    m_Worker = std::thread(FillMaps, m_pAngleMap, m_pRingMap, m_pRamp, m_nWidth, m_nHeight);
}

void CEffectTable::WaitBuilt() {
    std::lock_guard<std::mutex> lock(m_WorkerMutex);
    // Joining under the lock makes a second caller wait until the build is done; it then finds
    // nothing left to join. Calling this with no build started does nothing.
    if (m_Worker.joinable()) m_Worker.join();
}

// Before the table exists, or for angles outside it such as -1 or 1024, the entry is computed
// directly, so callers need not wrap the angle first.
int EffectSine(int angle) {
    if (g_EffectTable.m_pSine && angle >= 0 && angle < CEffectTable::kSteps) return g_EffectTable.m_pSine[angle];
    return SineEntry(angle);
}

int EffectCosine(int angle) {
    if (g_EffectTable.m_pCosine && angle >= 0 && angle < CEffectTable::kSteps) return g_EffectTable.m_pCosine[angle];
    return CosineEntry(angle);
}
