// A script object with an allocated state, a few variables and a read log that
// knows the test scripts, for the parser and page tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script.h"

class ScriptFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_Script.GetSaveData().Alloc();
        m_pState = m_Script.GetSaveData().GetState();
        m_Script.SetBacklog(&m_Backlog);
        std::string vars =
            "name,init,min,max\n"
            "a,0,-2147483648,2147483647\n"
            "b,0,-2147483648,2147483647\n"
            "x,0,0,9\n"
            "flag,0,0,1\n"
            "G_seen,0,0,100\n";
        ASSERT_EQ(m_Script.ParseVariableData(vars.data(), vars.size()), 1);
        CScript::ResetState(m_pState, &m_Backlog, m_Script.GetSaveData().GetVariables());
        m_Script.GetSaveData().BuildReadLog({"main.txt", "other.txt"}, {8, 8});
    }

    // Loads a script given as text under the name "main.txt".
    void LoadScript(const std::string& text, const char* name = "main.txt")
    {
        ASSERT_EQ(m_Script.LoadFromText(m_pState, name, text.data(), text.size(), 1), 1);
    }

    int Run(const std::string& command)
    {
        return m_Script.ParseCommand(m_pState, command.c_str(), static_cast<int>(command.size()));
    }

    int32_t Var(const char* name) const { return m_Script.GetValue(name); }
    void SetVar(const char* name, int32_t v) { m_Script.GetSaveData().GetVariables().Set(name, v); }
    MessagePage& Page(int w = 0) { return m_pState->pages[w]; }

    std::string PageText(int w = 0)
    {
        std::string s;
        for (int i = 0; i < Page(w).glyphCount; ++i) s += Page(w).glyphs[i].character;
        return s;
    }

    static HistoryRing m_Backlog;
    CScript m_Script;
    ScriptState* m_pState = nullptr;
};

inline HistoryRing ScriptFixture::m_Backlog;
