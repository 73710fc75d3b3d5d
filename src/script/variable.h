// The script's named integer variables, declared by "Variable.csv". Rows keep
// their index for the whole run: save files and the system data store values
// by row index.
#pragma once

#include <cstdint>

struct VariableRow {
    char name[20];
    int32_t value;
    int32_t initial;
    int32_t minimum;
    int32_t maximum;
};
static_assert(sizeof(VariableRow) == 36);

class CVariable {
public:
    static constexpr int kRows = 2000;

    int Clear();
    int SetCount(int n);
    int GetCount() const { return m_nCount; }
    int Define(int index, const char* name, int32_t value, int32_t minimum, int32_t maximum);
    int32_t Get(const char* name) const;
    int Set(const char* name, int32_t value);
    int SetAt(int index, int32_t value);
    int ResetGameVariables();
    const VariableRow& Row(int index) const { return m_Rows[index]; }

    // True for the system-wide names: "G_" in any case.
    static bool IsSystemWide(const char* name);

private:
    static int32_t Clamp(const VariableRow& row, int32_t v);
    int FindLast(const char* name) const;

    VariableRow m_Rows[kRows] = {};
    int32_t m_nCount = 0;
};
