// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // path inside the folder (relative name joined with '/')
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    void WriteFile(const std::string& name, const std::string& bytes) const;
    void WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) const;
    std::string ReadFile(const std::string& name) const;

private:
    std::string m_path;
};
