/*
 * Keeps the entries of a key=value file in a sorted map, loads them with loadKeyValueFile and
 * writes them all back with save. Each value is a list of items divided by the separator. items
 * splits a value on demand into views of the stored string, and getFirstValue, containsValue and
 * addValue are built on it. addValue keeps the newest item first and saves after every call, so
 * the file follows memory after each change.
 */
#include "core/KeyValueConfigFile.h"

#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"

#include <algorithm>
#include <fmt/core.h>
#include <sstream>

namespace Kelm
{

KeyValueConfigFile::KeyValueConfigFile(std::string pathIn, std::map<std::string, std::string> valuesIn)
    : values(std::move(valuesIn)), path(std::move(pathIn))
{
}

// Returns empty when loadKeyValueFile reports that the file cannot be read; otherwise the entries
// are moved into the object.
std::optional<KeyValueConfigFile> KeyValueConfigFile::open(const std::string& path)
{
    auto entries = loadKeyValueFile(path);
    if (!entries)
        return std::nullopt;
    return KeyValueConfigFile(path, std::move(*entries));
}

KeyValueConfigFile KeyValueConfigFile::create(const std::string& path)
{
    KeyValueConfigFile file(path, {});
    // The result of save is ignored, so create returns the object even when the file cannot be
    // written.
    file.save();
    return file;
}

bool KeyValueConfigFile::save() const
{
    // Passing true overwrites the file, so the file holds exactly the current entries.
    return writeStringToFile(path, toString(), true);
}

std::string KeyValueConfigFile::toString() const
{
    std::ostringstream text;
    for (const auto& [key, value] : values)
        text << key << "=" << value << "\n";
    return text.str();
}

// For "a;;b;" the pieces are "a", "", "b" and "". Each loop step keeps the text before the next
// separator, then skips that text plus the separator. When no separator is left, the rest is kept
// and the loop ends. The views point into the caller's string.
std::vector<std::string_view> KeyValueConfigFile::items(std::string_view value) const
{
    std::vector<std::string_view> pieces;
    if (value.empty())
        return pieces;
    while (true)
    {
        const std::size_t pos = value.find(separator);
        pieces.push_back(value.substr(0, pos));
        if (pos == std::string_view::npos)
            return pieces;
        value.remove_prefix(pos + separator.size());
    }
}

std::optional<std::string_view> KeyValueConfigFile::getFirstValue(const std::string& key) const
{
    const auto entry = values.find(key);
    if (entry == values.end())
        return std::nullopt;
    const auto pieces = items(entry->second);
    if (pieces.empty())
        return std::nullopt;
    return pieces.front();
}

bool KeyValueConfigFile::containsValue(const std::string& key, std::string_view value) const
{
    const auto entry = values.find(key);
    if (entry == values.end())
        return false;
    const auto pieces = items(entry->second);
    return std::find(pieces.begin(), pieces.end(), value) != pieces.end();
}

bool KeyValueConfigFile::addValue(const std::string& key, const std::string& value)
{
    // Looked up before the branches: whenever containsValue is true, the key exists, so entry is
    // valid in the first branch.
    const auto entry = values.find(key);
    bool added = true;
    if (containsValue(key, value))
    {
        // Starts with the value and appends every other item in its old order. For example,
        // "d2;d1" with d1 re-added becomes "d1;d2". Only copies equal to the value are dropped.
        std::string reordered = value;
        // The items are views into entry->second, so it is replaced only after the loop has
        // finished reading them.
        for (const auto item : items(entry->second))
            if (item != value)
                reordered += separator + std::string(item);
        entry->second = std::move(reordered);
        added = false;
    }
    else if (entry != values.end())
    {
        // Prepends the value. An empty stored value gives "v;", which ends in an empty item.
        entry->second = fmt::format("{:s}{:s}{:s}", value, separator, entry->second);
    }
    else
    {
        values.emplace(key, value);
    }
    save();
    return added;
}

} // namespace Kelm
