/*
 * Keeps a profile as a list of lines, each holding its raw text plus the section, key and value
 * parsed from it, so Text writes every comment, blank and unknown line back unchanged. Load reads
 * the file and hands it to Parse. Lookups scan the list in order and match names with SameName.
 * SetString and RemoveKey edit the list in place, and Save hands Text to WriteFileAtomically. Each
 * classic free function builds a fresh ProfileFile and loads it; the write also saves at once, so
 * nothing is kept between calls.
 */
#include "platform/Profile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace platform {
namespace {

// Strips only space, tab, CR and LF from both ends; an all-blank string becomes empty.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

// The length test is needed because strncasecmp over a.size() alone would match "Ab" against
// "abc".
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

} // namespace

bool ProfileFile::Load(const std::string& path) {
    m_path = path;
    return Load();
}

bool ProfileFile::Load() {
    // The lines are cleared before the open, so a file that cannot be opened leaves an empty
    // profile along with the false result.
    m_lines.clear();
    // Binary mode keeps CR bytes; Parse drops one trailing CR per line, so LF and CR LF files read
    // alike.
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    Parse(ss.str());
    return true;
}

void ProfileFile::Parse(const std::string& text) {
    m_lines.clear();
    std::string current;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        // A last line without LF runs to the end of the text; a text ending in LF gives no extra
        // empty line, because the loop stops once pos reaches the size.
        pos = nl == std::string::npos ? text.size() : nl + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        Line line;
        line.raw = raw;
        std::string t = Trim(raw);
        if (!t.empty() && t.front() == '[') {
            size_t close = t.find(']');
            // A header without ']' takes the rest of the line as its name; anything after ']' is
            // ignored.
            current = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            line.isSection = true;
            line.section = current;
        } else {
            // Lines before the first header belong to an unnamed section.
            line.section = current;
            size_t eq = t.find('=');
            // Only lines with a non-empty name before '=' that do not start with ';' become keys;
            // "=x", comments and other text keep an empty key and survive only as raw.
            if (!t.empty() && t[0] != ';' && eq != std::string::npos && eq > 0) {
                line.key = Trim(t.substr(0, eq));
                line.value = Trim(t.substr(eq + 1));
            }
        }
        m_lines.push_back(std::move(line));
    }
}

std::string ProfileFile::Text() const {
    std::string out;
    for (const auto& l : m_lines) {
        out += l.raw;
        // Every line, the last included, ends in CR LF, whatever line ends the file was read with.
        out += "\r\n";
    }
    return out;
}

bool ProfileFile::Save() const { return SaveAs(m_path); }

bool ProfileFile::SaveAs(const std::string& path) const { return WriteFileAtomically(path, Text()); }

int ProfileFile::FindKey(const std::string& section, const std::string& key) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto& l = m_lines[i];
        // The first matching line wins; later copies of the same key in the same section are never
        // read, set or removed.
        if (!l.isSection && !l.key.empty() && SameName(l.section, section) && SameName(l.key, key))
            return int(i);
    }
    return -1;
}

int ProfileFile::FindSectionEnd(const std::string& section) const {
    // Returns one past the last non-blank line under the section's last header. For "[A]", "x=1",
    // "", "[B]" it returns 2, so a new key goes before the blank line.
    int end = -1;
    bool inside = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto& l = m_lines[i];
        if (l.isSection) {
            inside = SameName(l.section, section);
            if (inside)
                end = int(i) + 1;
            continue;
        }
        if (inside && !Trim(l.raw).empty())
            end = int(i) + 1;
    }
    return end;
}

bool ProfileFile::HasKey(const std::string& section, const std::string& key) const {
    return FindKey(section, key) >= 0;
}

std::string ProfileFile::GetString(const std::string& section, const std::string& key, const std::string& def,
                                   size_t maxChars) const {
    int i = FindKey(section, key);
    std::string v = i < 0 ? def : m_lines[size_t(i)].value;
    // Quotes are stripped only from a stored value, never from def, and only when the same quote
    // opens and closes it; maxChars limits def too.
    if (i >= 0 && v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    if (maxChars > 0 && v.size() > maxChars)
        v.resize(maxChars);
    return v;
}

uint32_t ProfileFile::GetInt(const std::string& section, const std::string& key, int32_t def) const {
    int i = FindKey(section, key);
    if (i < 0)
        return uint32_t(def);
    const std::string& v = m_lines[size_t(i)].value;
    size_t p = 0;
    bool neg = false;
    // "-5" gives 0u - 5 = 4294967291, "12ms" gives 12, and "x" or "+" gives 0; digits past 32 bits
    // wrap modulo 2^32.
    if (p < v.size() && (v[p] == '-' || v[p] == '+')) {
        neg = v[p] == '-';
        ++p;
    }
    uint32_t n = 0;
    for (; p < v.size() && v[p] >= '0' && v[p] <= '9'; ++p)
        n = n * 10u + uint32_t(v[p] - '0');
    return neg ? uint32_t(0u - n) : n;
}

void ProfileFile::SetString(const std::string& section, const std::string& key, const std::string& value) {
    int i = FindKey(section, key);
    if (i >= 0) {
        auto& l = m_lines[size_t(i)];
        l.value = value;
        // The line is rebuilt from the key as first written, so any spacing, quotes or trailing
        // text of the old line are lost.
        l.raw = l.key + "=" + value;
        return;
    }
    Line line;
    line.section = section;
    line.key = key;
    line.value = value;
    line.raw = key + "=" + value;
    int end = FindSectionEnd(section);
    // With no such section, a header and the key are appended at the end of the file.
    if (end < 0) {
        Line head;
        head.isSection = true;
        head.section = section;
        head.raw = "[" + section + "]";
        m_lines.push_back(head);
        m_lines.push_back(line);
        return;
    }
    m_lines.insert(m_lines.begin() + end, line);
}

void ProfileFile::RemoveKey(const std::string& section, const std::string& key) {
    int i = FindKey(section, key);
    // Only the first matching line is removed.
    if (i >= 0)
        m_lines.erase(m_lines.begin() + i);
}

std::vector<std::string> ProfileFile::Sections() const {
    std::vector<std::string> out;
    for (const auto& l : m_lines)
        if (l.isSection)
            out.push_back(l.section);
    return out;
}

std::vector<std::string> ProfileFile::Keys(const std::string& section) const {
    std::vector<std::string> out;
    for (const auto& l : m_lines)
        if (!l.isSection && !l.key.empty() && SameName(l.section, section))
            out.push_back(l.key);
    return out;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& file, size_t maxChars) {
    ProfileFile f(file);
    // The load result is ignored, so a missing file simply yields def.
    f.Load();
    return f.GetString(section, key, def, maxChars);
}

uint32_t GetPrivateProfileInt(const std::string& section, const std::string& key, int32_t def,
                              const std::string& file) {
    ProfileFile f(file);
    f.Load();
    return f.GetInt(section, key, def);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file) {
    ProfileFile f(file);
    // A missing file starts empty, so the write creates it with just this section and key.
    f.Load();
    f.SetString(section, key, value);
    return f.Save();
}

} // namespace platform
