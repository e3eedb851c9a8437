// A temporary program folder: QUENNET_HOME points at it for the test's life.
#pragma once

#include <QTemporaryDir>

#include <string>

namespace testsupport {

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Writes a file (creating folders) and returns its path.
    std::string Write(const std::string& name, const std::string& data) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    QTemporaryDir m_dir;
    std::string m_path;
    std::string m_oldHome;
    bool m_hadHome = false;
};

} // namespace testsupport
