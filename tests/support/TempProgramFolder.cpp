/*
 * Gives each test its own temporary directory and points QUENNET_HOME at it for the object's
 * lifetime. On destruction the earlier value is put back, or the variable is removed if it was
 * unset before. Write, Read and Exists all resolve names under that directory through File.
 */
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

// m_path can be taken from m_dir in the initialiser list only because m_dir is declared before
// m_path in the class; reordering those members would read a directory not yet constructed.
TempProgramFolder::TempProgramFolder() : m_path(m_dir.path().toStdString()) {
    // A variable that is set but empty still counts as present, so the destructor restores it
    // rather than removing it.
    if (const char* h = std::getenv("QUENNET_HOME")) {
        m_hadHome = true;
        m_oldHome = h;
    }
    ::setenv("QUENNET_HOME", m_path.c_str(), 1);
}

TempProgramFolder::~TempProgramFolder() {
    if (m_hadHome)
        ::setenv("QUENNET_HOME", m_oldHome.c_str(), 1);
    else
        ::unsetenv("QUENNET_HOME");
}

std::string TempProgramFolder::Write(const std::string& name, const std::string& data) const {
    std::string p = File(name);
    QDir().mkpath(QFileInfo(QString::fromStdString(p)).absolutePath());
    std::ofstream(p, std::ios::binary) << data;
    return p;
}

std::string TempProgramFolder::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream ss;
    // A name that does not exist leaves the stream unopened, nothing is copied and the result is
    // an empty string.
    ss << in.rdbuf();
    return ss.str();
}

bool TempProgramFolder::Exists(const std::string& name) const { return QFileInfo::exists(QString::fromStdString(File(name))); }

} // namespace testsupport
