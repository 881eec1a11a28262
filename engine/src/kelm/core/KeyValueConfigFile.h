#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kelm
{

// A key=value text file whose values may hold several ";"-separated items, most recent first.
// Every change is written back to the file at once.
class KeyValueConfigFile
{
public:
    // Empty when the file cannot be read.
    static std::optional<KeyValueConfigFile> open(const std::string& path);
    // No entries; the (empty) file is written at once.
    static KeyValueConfigFile create(const std::string& path);

    // Overwrites the file with toString().
    bool save() const;
    // "key=value\n" per entry, in key order.
    std::string toString() const;

    // The first item of the key's value; empty when the key is missing or its value has no items.
    // The view lasts until the next change.
    std::optional<std::string_view> getFirstValue(const std::string& key) const;
    bool containsValue(const std::string& key, std::string_view value) const;
    // Puts the value first among the key's items (dropping other copies of it) and saves.
    // True when the value was new for the key.
    bool addValue(const std::string& key, const std::string& value);

    const std::map<std::string, std::string>& getValues() const { return values; }
    const std::string& getSeparator() const { return separator; }
    const std::string& getPath() const { return path; }

private:
    KeyValueConfigFile(std::string path, std::map<std::string, std::string> values);

    // The pieces between separators, empty ones included; an empty value has none.
    std::vector<std::string_view> items(std::string_view value) const;

    std::map<std::string, std::string> values;
    std::string path;
    std::string separator = ";";
};

} // namespace Kelm
