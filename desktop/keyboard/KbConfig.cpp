/*
 * Cuts a settings string at its commas in one left-to-right pass and stores the trimmed pairs in a
 * map, which the lookups then read.
 */
#include "KbConfig.h"

#include <algorithm>
#include <cstring>

namespace {

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace

bool CKbConfig::parse(const char* pszConfig)
{
    m_values.clear();
    const std::string config = pszConfig ? pszConfig : "";
    // A blank string means no settings; the loop would refuse it as a pair without '='.
    if (trimmed(config).empty())
        return true;
    size_t start = 0;
    // With <=, a trailing comma counts: in "a=1," start reaches 4, the size, and the empty last
    // pair is refused.
    while (start <= config.size()) {
        size_t end = config.find(',', start);
        if (end == std::string::npos)
            end = config.size();
        const std::string pair = config.substr(start, end - start);
        // Only the first '=' splits, so "a=b=c" stores "b=c" under "a".
        const size_t equals = pair.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = trimmed(pair.substr(0, equals));
        if (key.empty() || m_values.count(key))
            return false;
        m_values[key] = trimmed(pair.substr(equals + 1));
        start = end + 1;
    }
    return true;
}

std::string CKbConfig::value(const std::string& key) const
{
    const auto found = m_values.find(key);
    // A key given with an empty value reads the same as an absent one; has() tells them apart.
    return found == m_values.end() ? std::string() : found->second;
}

bool CKbConfig::onlyKeys(std::initializer_list<const char*> allowed) const
{
    // True as well when no key was given.
    return std::all_of(m_values.begin(), m_values.end(), [&](const auto& entry) {
        return std::any_of(allowed.begin(), allowed.end(),
                           [&](const char* key) { return entry.first == key; });
    });
}
