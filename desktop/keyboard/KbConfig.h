#ifndef KBCONFIG_H
#define KBCONFIG_H
#include <map>
#include <string>

// One configuration string of the SDK ("capkey=kb.local.recog,resPrefix = viet_"): comma-separated
// key=value pairs, spaces around keys and values ignored. A pair without '=', an empty key or a
// key given twice makes the whole string invalid, so that a value can never smuggle in a second
// setting.
// Threading: a value type.
class CKbConfig
{
public:
    // Parses pszConfig (null reads as empty). Returns false for a malformed string.
    bool parse(const char* pszConfig);

    bool has(const std::string& key) const { return m_values.count(key) != 0; }
    // The value of key, or "" when absent.
    std::string value(const std::string& key) const;
    // True when every key given is one of allowed, so that a caller can refuse settings it does not know.
    bool onlyKeys(std::initializer_list<const char*> allowed) const;

private:
    std::map<std::string, std::string> m_values;
};

#endif
