// Private-profile ("ini") files with Windows semantics: sections and keys are
// matched without regard to case, a default is used only when a key is
// missing, lines the program does not know are kept, and every save writes
// the whole file to a temporary file that then replaces the original.
#pragma once

#include "platform/FileWrite.h" // WriteFileAtomically

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(std::string path) : m_path(std::move(path)) {}

    // Reads the file; a missing file is an empty profile (returns false).
    bool Load();
    bool Load(const std::string& path);
    // Parses text (for tests and parsers).
    void Parse(const std::string& text);
    // Writes the whole profile; false when the file cannot be written.
    bool Save() const;
    bool SaveAs(const std::string& path) const;
    std::string Text() const; // CR LF line ends

    const std::string& Path() const { return m_path; }

    bool HasKey(const std::string& section, const std::string& key) const;
    // Value with surrounding blanks and one pair of enclosing quotes removed;
    // def when the key is missing. At most maxChars characters when > 0.
    std::string GetString(const std::string& section, const std::string& key, const std::string& def,
                          size_t maxChars = 0) const;
    // Leading decimal digits (optional sign) of the value, as GetPrivateProfileInt:
    // def when missing, 0 when the value does not start with a number.
    // The result wraps like the 32-bit unsigned value of the API.
    uint32_t GetInt(const std::string& section, const std::string& key, int32_t def) const;
    // Sets a key (adds section and key when missing, keeps their place otherwise).
    void SetString(const std::string& section, const std::string& key, const std::string& value);
    void RemoveKey(const std::string& section, const std::string& key);
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;

private:
    struct Line {
        std::string raw;     // the line as read (kept for unknown lines)
        std::string section; // section it lies in (as written)
        std::string key;     // empty for comments, blanks and section lines
        std::string value;
        bool isSection = false;
    };
    int FindKey(const std::string& section, const std::string& key) const;
    int FindSectionEnd(const std::string& section) const; // -1 when missing
    std::string m_path;
    std::vector<Line> m_lines;
};

// The classic calls, each reading (and for writes, rewriting) the file.
std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& file, size_t maxChars = 0);
uint32_t GetPrivateProfileInt(const std::string& section, const std::string& key, int32_t def,
                              const std::string& file);
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file);


} // namespace platform
