/*
 * Builds one id-sorted copy of the texts compiled in from the resource includes and answers
 * lookups by binary search on it. FillText fills the "%s" places of a given or looked-up text.
 */
#include "platform/StringTable.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// The final entry is a terminator that Sorted leaves out.
const StringEntry kStrings[] = {
#include "res/strings/core.inc"
#include "res/strings/mainwnd.inc"
#include "res/strings/login.inc"
#include "res/strings/settings.inc"
#include "res/strings/upgrade.inc"
#include "res/strings/settings_system.inc"
#include "res/strings/settings_alarm.inc"
#include "res/strings/settings_search.inc"
#include "res/strings/settings_backup.inc"
    {0, ""}};

const std::vector<StringEntry>& Sorted() {
    // Built once, on the first lookup. stable_sort keeps include order among equal ids and Find's
    // lower_bound returns the first of them, so the earliest include wins.
    static const std::vector<StringEntry> table = [] {
        std::vector<StringEntry> v(std::begin(kStrings), std::end(kStrings) - 1);
        std::stable_sort(v.begin(), v.end(), [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
        return v;
    }();
    return table;
}

const StringEntry* Find(unsigned id) {
    const auto& t = Sorted();
    auto it = std::lower_bound(t.begin(), t.end(), id, [](const StringEntry& e, unsigned v) { return e.id < v; });
    return it != t.end() && it->id == id ? &*it : nullptr;
}

} // namespace

std::string LoadStringText(unsigned id) {
    const StringEntry* e = Find(id);
    return e ? e->text : std::string();
}

std::string FillText(std::string text, const std::vector<std::string>& parts) {
    size_t from = 0;
    for (const std::string& part : parts) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, part);
        // Searching on after the inserted part keeps its own "%s" unfilled: "Copy %s to %s" with
        // {"a%s", "b"} gives "Copy a%s to b".
        from = at + part.size();
    }
    return text;
}

std::string FillText(unsigned id, const std::vector<std::string>& parts) {
    return FillText(LoadStringText(id), parts);
}

bool HasString(unsigned id) { return Find(id) != nullptr; }

size_t StringTableSize() { return Sorted().size(); }

unsigned DuplicateStringId() {
    const auto& t = Sorted();
    // Equal ids sit side by side after sorting, so comparing neighbours finds every repeat.
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i].id == t[i - 1].id && std::string(t[i].text) != t[i - 1].text)
            return t[i].id;
    return 0;
}

} // namespace platform
