#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kelm
{

// Reads key=value text: key before the first "=", value after it (carriage returns removed),
// nothing trimmed; empty lines, "#" lines and lines without "=" give an empty pair.
std::pair<std::string, std::string> parseKeyValueLine(std::istream& in);
// Every pair with a non-empty key, later lines winning; empty when the file cannot be read.
std::optional<std::map<std::string, std::string>> loadKeyValueFile(const std::string& path);

// The process-wide configuration table: defaults, then "kelm.conf", then {key=value} arguments.
class ManagerEnvironmentConfiguration
{
public:
    static void init();
    static void setDefaults();
    static void shutdown();

    static const std::string& getVariableValue(const std::string& key);
    static std::optional<std::string_view> getOptionalValue(const std::string& key);
    static void setVariableValue(const std::string& key, const std::string& value);

    static int getWidth();
    static int getHeight();
    static int getMinMillisecondsPerFrame();
    static const std::string& getLocalMultimediaPath();
    static const std::string& getSharedMultimediaPath();
    static int getGLContextVersionMajor();
    static int getGLContextVersionMinor();
    static bool isGLContextProfileCompatibility();
    static bool isGLContextProfileCore();
    static bool isGLContextProfileES();
    static bool isGLDebugMessageCallbackEnabled();

    static void findAndLoadConfigFile(const std::string& name, const std::vector<std::string>& searchDirectories);
    static void loadConfigFile(const std::string& path);
    static void processCommandLineArgs(const std::vector<std::string>& args);
    static std::string toString();

private:
    ManagerEnvironmentConfiguration();
    static ManagerEnvironmentConfiguration& get();
    static void insertDefaults(std::map<std::string, std::string>& variables);
    // False, with one error line naming the source, when the key's range refuses the value.
    static bool setFromSource(std::string_view source, const std::string& key, const std::string& value);

    std::map<std::string, std::string> variables;
    bool emptiedByShutdown = false;
};

} // namespace Kelm
