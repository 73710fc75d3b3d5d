#include "graphics/effect_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

CEffectTable g_EffectTable;

CEffectTable::~CEffectTable() { Free(); }

int CEffectTable::Allocate(int w, int h) {
    Free();
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    m_pAngleMap = new uint16_t[n ? n : 1]();
    m_pRingMap = new uint16_t[n ? n : 1]();
    m_pSine = new int16_t[kSteps]();
    m_pCosine = new int16_t[kSteps]();
    m_pRamp = new uint8_t[kRampSize]();
    m_pFloatSine = new float[kFloatSteps]();
    m_nWidth = w;
    m_nHeight = h;
    return 0;
}

int CEffectTable::Free() {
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

int16_t SineEntry(int i) { return static_cast<int16_t>(std::trunc(1024.0 * std::sin(i * kStep))); }
int16_t CosineEntry(int i) { return static_cast<int16_t>(std::trunc(1024.0 * std::cos(i * kStep))); }

// Reads the table file; false unless every block was read whole.
bool ReadTableFile(CEffectTable& t) {
    FILE* f = std::fopen("tbl.dat", "rb");
    if (!f) return false;
    const size_t n = static_cast<size_t>(t.m_nWidth) * t.m_nHeight;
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
    std::memcpy(t.m_pRamp, ramp.data(), ramp.size());
    std::memcpy(t.m_pAngleMap, angle.data(), n * 2);
    std::memcpy(t.m_pRingMap, ring.data(), n * 2);
    std::memcpy(t.m_pSine, sine.data(), sine.size() * 2);
    std::memcpy(t.m_pCosine, cosine.data(), cosine.size() * 2);
    return true;
}

}  // namespace

void CEffectTable::Build(int w, int h) {
    Allocate(w, h);
    for (int i = 0; i < kFloatSteps; ++i) m_pFloatSine[i] = static_cast<float>(std::sin(i * 0.00153398046875));
    if (ReadTableFile(*this)) return;
    for (int i = 0; i < kRampSize; ++i) m_pRamp[i] = i < 524288 ? 0 : static_cast<uint8_t>((i - 524288) >> 11);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = x - w / 2, dy = y - h / 2;
            const double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
            const double v = 1024.0 * std::sin(theta / kPi);
            m_pAngleMap[y * w + x] =
                static_cast<uint16_t>(v >= 0 ? std::trunc(v) : std::trunc(v + 1024.0));
            const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            double t = 2.0 * d / kPi;
            if (!(t > 2.0 * kPi)) t = 2.0 * kPi;
            m_pRingMap[y * w + x] = static_cast<uint16_t>(std::trunc(1024.0 * std::sin(2.0 * kPi / t)));
        }
    }
    for (int i = 0; i < kSteps; ++i) {
        m_pSine[i] = SineEntry(i);
        m_pCosine[i] = CosineEntry(i);
    }
}

int EffectSine(int angle) {
    if (g_EffectTable.m_pSine && angle >= 0 && angle < CEffectTable::kSteps) return g_EffectTable.m_pSine[angle];
    return SineEntry(angle);
}

int EffectCosine(int angle) {
    if (g_EffectTable.m_pCosine && angle >= 0 && angle < CEffectTable::kSteps) return g_EffectTable.m_pCosine[angle];
    return CosineEntry(angle);
}
