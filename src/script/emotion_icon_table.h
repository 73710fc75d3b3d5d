// Emotion icons: the name written in braces in script text and the picture
// that shows it.
#pragma once

#include <cstdint>

struct EmotionIconRow {
    char key[32];
    char value[32];
};

class CEmotionIconTable {
public:
    static constexpr int kRows = 256;
    static constexpr int kMaxFilled = 255;

    int Clear();
    int Add(const char* key, const char* value);
    int Find(const char* key) const;
    int GetValue(int row, char* value, int valueSize) const;
    int GetCount() const { return m_nCount; }

private:
    EmotionIconRow m_Rows[kRows] = {};
    int32_t m_nCount = 0;
};
