/*
 * Holds the process-wide configuration as a map of strings in a singleton that fills itself with
 * built-in defaults on first use. A key=value file and braced command-line arguments are then laid
 * over those defaults. Both go through setFromSource, which checks every key that has a
 * ConfigurationValueRange and keeps the earlier value when a new one is refused. The typed getters
 * parse the stored strings on every call. shutdown empties the map and marks it, so the next init
 * brings the defaults back; loadKeyValueFile and parseKeyValueLine also serve KeyValueConfigFile.
 */
#include "core/ManagerEnvironmentConfiguration.h"

#include "core/ConfigurationValueRange.h"
#include "core/KelmUtils.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <cctype>

namespace Kelm
{

namespace
{

bool canOpenForReading(const std::string& path)
{
    std::ifstream in(path);
    return in.is_open();
}

// The cast is needed because std::isspace on a negative char value is undefined.
bool isBlankChar(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A braced key=value argument: "{", at least one character, "}", no white space anywhere.
bool isBracedArgument(std::string_view arg)
{
    // "{a}" is the shortest accepted form. An argument containing any blank is skipped without a
    // message.
    return arg.size() >= 3 && arg.front() == '{' && arg.back() == '}' &&
           std::none_of(arg.begin(), arg.end(), isBlankChar);
}

// A default argument of source_location::current() is taken at the call site, so the error names
// the getter that asked. An empty value gives a default GLContextVersion, while text that cannot
// be recognised ends the process.
GLContextVersion parseGLContextVersion(const std::source_location& caller = std::source_location::current())
{
    const std::string& text = ManagerEnvironmentConfiguration::getVariableValue("glContextVersion");
    if (text.empty())
        return {};
    const auto version = findGLContextVersion(text);
    if (!version)
    {
        fmt::print("ERROR: {:s}: Unkown glContextVersion? Crash here, look at callstack...\n",
                   sourceLocationToString(caller));
        std::fflush(stdout);
        std::exit(EXIT_FAILURE);
    }
    return *version;
}

} // namespace

std::pair<std::string, std::string> parseKeyValueLine(std::istream& in)
{
    std::string line;
    // Returns an empty pair for a failed read, an empty line, a '#' comment or a line without '=';
    // callers drop pairs whose key is empty.
    if (!std::getline(in, line) || line.empty() || line.front() == '#')
        return {};
    const auto eq = line.find('=');
    if (eq == std::string::npos)
        return {};
    std::string value = line.substr(eq + 1);
    // Removes '\r' so that files with "\r\n" line endings give clean values.
    value.erase(std::remove(value.begin(), value.end(), '\r'), value.end());
    // Splits at the first '=', so "a=3=x" gives key "a" and value "3=x". Keys are not trimmed.
    return {line.substr(0, eq), std::move(value)};
}

std::optional<std::map<std::string, std::string>> loadKeyValueFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in.is_open())
    {
        std::cout << path << " not found! Not populating from file.\n";
        return std::nullopt;
    }
    std::map<std::string, std::string> pairs;
    // The read at end of file returns an empty pair, which is skipped. A repeated key keeps its
    // last value.
    while (in.good())
    {
        auto [key, value] = parseKeyValueLine(in);
        if (!key.empty())
            pairs[key] = std::move(value);
    }
    return pairs;
}

ManagerEnvironmentConfiguration::ManagerEnvironmentConfiguration()
{
    fmt::print("ManagerEnvironmentConfiguration::ManagerEnvironmentConfiguration()...\n");
    insertDefaults(variables);
}

ManagerEnvironmentConfiguration& ManagerEnvironmentConfiguration::get()
{
    // Constructed once, on the first call, with the defaults already in place.
    static ManagerEnvironmentConfiguration instance;
    return instance;
}

void ManagerEnvironmentConfiguration::init()
{
    auto& self = get();
    // Defaults are reloaded only when shutdown has emptied the map; otherwise values set earlier
    // are kept.
    if (self.emptiedByShutdown)
    {
        self.emptiedByShutdown = false;
        setDefaults();
    }
}

void ManagerEnvironmentConfiguration::setDefaults() { insertDefaults(get().variables); }

void ManagerEnvironmentConfiguration::insertDefaults(std::map<std::string, std::string>& variables)
{
    static const std::pair<const char*, const char*> defaults[] = {
        {"width", "1280"},
        {"height", "720"},
        {"fullscreen", "false"},
        {"createwindow", "1"},
        {"sharedmultimediapath", "../../../shared/mm/"},
        {"localmultimediapath", "../mm/"},
        {"randomnumberseedsource", "SDL_CLOCK"},
        {"showfps", "1"},
        {"minmillisecperframe", "16"},
        {"usestereo", "0"},
        {"defaultfont", "cour.ttf"},
        {"stereoseperation", ".05"},
        {"stereoplane", "-1"},
        {"stereomode", "full"},
        {"NetServerListenPort", "12683"},
        {"glContextVersion", "2.1"},
        {"glContextProfile", "compatibility"},
        {"glDebugMessageCallbackIsEnabled", "1"},
        {"glDebugMessageCallbackIsEnabled_HaltOnEachMessage", "0"},
        {"glDebug_DisablePrintOpenGLErrors", "0"},
        {"vsync", "1"},
        {"SDL_GL_MULTISAMPLESAMPLES", "8"},
        {"gnuplotBin", "../../../shared/gnuplot/bin/gnuplot.exe"},
    };
    // Clears first, so this replaces the whole map: setDefaults drops values from the file and the
    // command line.
    variables.clear();
    for (const auto& [key, value] : defaults)
        variables.emplace(key, value);
}

void ManagerEnvironmentConfiguration::shutdown()
{
    auto& self = get();
    self.variables.clear();
    self.emptiedByShutdown = true;
}

const std::string& ManagerEnvironmentConfiguration::getVariableValue(const std::string& key)
{
    // A missing key returns this static empty string, so the returned reference stays valid. It
    // cannot be told apart from a value that is really empty; getOptionalValue can.
    static const std::string empty;
    const auto& variables = get().variables;
    const auto found = variables.find(key);
    return found == variables.end() ? empty : found->second;
}

std::optional<std::string_view> ManagerEnvironmentConfiguration::getOptionalValue(const std::string& key)
{
    const auto& variables = get().variables;
    const auto found = variables.find(key);
    if (found == variables.end())
        return std::nullopt;
    // The view points into the map's storage and lasts only until that entry changes or the map is
    // cleared.
    return std::string_view(found->second);
}

void ManagerEnvironmentConfiguration::setVariableValue(const std::string& key, const std::string& value)
{
    get().variables[key] = value;
}

// toInt gives 0 for text it cannot parse.
int ManagerEnvironmentConfiguration::getWidth() { return toInt(getVariableValue("width")); }

int ManagerEnvironmentConfiguration::getHeight() { return toInt(getVariableValue("height")); }

int ManagerEnvironmentConfiguration::getMinMillisecondsPerFrame()
{
    // Widened first: the magnitude of INT_MIN does not fit an int.
    const long long value = toInt(getVariableValue("minmillisecperframe"));
    // A negative value counts by its size: -16 gives 16. INT_MIN gives 2147483648, which is capped
    // at INT32_MAX.
    return static_cast<int>(std::min<long long>(value < 0 ? -value : value, INT32_MAX));
}

const std::string& ManagerEnvironmentConfiguration::getLocalMultimediaPath()
{
    return getVariableValue("localmultimediapath");
}

const std::string& ManagerEnvironmentConfiguration::getSharedMultimediaPath()
{
    return getVariableValue("sharedmultimediapath");
}

// Both version getters parse the value again on every call, and either one may end the process.
int ManagerEnvironmentConfiguration::getGLContextVersionMajor() { return parseGLContextVersion().major; }

int ManagerEnvironmentConfiguration::getGLContextVersionMinor() { return parseGLContextVersion().minor; }

bool ManagerEnvironmentConfiguration::isGLContextProfileCompatibility()
{
    // Any profile text other than "core" or "es", including empty text, counts as compatibility.
    return !isGLContextProfileCore() && !isGLContextProfileES();
}

bool ManagerEnvironmentConfiguration::isGLContextProfileCore()
{
    return getVariableValue("glContextProfile") == "core";
}

bool ManagerEnvironmentConfiguration::isGLContextProfileES()
{
    return getVariableValue("glContextProfile") == "es";
}

bool ManagerEnvironmentConfiguration::isGLDebugMessageCallbackEnabled()
{
    return toBool(getVariableValue("glDebugMessageCallbackIsEnabled"));
}

void ManagerEnvironmentConfiguration::findAndLoadConfigFile(const std::string& name,
                                                            const std::vector<std::string>& searchDirectories)
{
    std::string taken;
    // The name is tried as given first, relative to the working directory.
    if (canOpenForReading(name))
    {
        taken = name;
        std::cout << "Found Config file \"" << name << "\" without additional search directories...\n";
    }
    else
    {
        for (const auto& directory : searchDirectories)
        {
            // Plain concatenation, so each directory must end with '/' as "../" does.
            const std::string candidate = directory + name;
            if (canOpenForReading(candidate))
            {
                taken = candidate;
                std::cout << "Found Config file \"" << candidate << "\" located in additional search directory \""
                          << directory << "\"...\n";
                break;
            }
        }
    }
    // When nothing is found, the path is empty. loadKeyValueFile then prints its not-found message
    // and the variables stay as they were.
    loadConfigFile(taken);
}

void ManagerEnvironmentConfiguration::loadConfigFile(const std::string& path)
{
    const auto pairs = loadKeyValueFile(path);
    if (!pairs)
        return;
    // Entries are applied in key order, and each one refused by setFromSource leaves the earlier
    // value in place.
    for (const auto& [key, value] : *pairs)
        setFromSource(path, key, value);
}

void ManagerEnvironmentConfiguration::processCommandLineArgs(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i)
        std::cout << "args[" << i << "]=\"" << args[i] << "\"\n";

    for (const auto& arg : args)
    {
        if (!isBracedArgument(arg))
            continue;
        // "{width=800}" gives two tokens and is applied. "{showfps=0=1}" gives three tokens and
        // "{width=}" gives one, since empty pieces are dropped, so each of these is reported and
        // skipped.
        const auto tokens = split(arg, "{=}");
        if (tokens.size() == 2)
        {
            if (setFromSource("command line", tokens[0], tokens[1]))
                std::cout << "Inserted " << tokens[0] << "=" << tokens[1] << "\n";
            continue;
        }
        for (std::size_t t = 0; t < tokens.size(); ++t)
            std::cout << "Failed to process command line argument [" << t << "]=" << tokens[t] << "\n"
                      << "Not inserted into ManagerEnvironmentConfiguration...\n";
    }
}

// A number outside its key's range would reach the readers as a window without a drawable, a frame
// sleep of days or another port than the one written: it is refused, and the key keeps what it had
// before this source.
bool ManagerEnvironmentConfiguration::setFromSource(std::string_view source, const std::string& key,
                                                    const std::string& value)
{
    // A key with no range accepts any text.
    const ConfigurationValueRange* range = findConfigurationValueRange(key);
    if (range == nullptr)
    {
        setVariableValue(key, value);
        return true;
    }
    if (auto accepted = range->accept(value))
    {
        // The text that accept returns is what gets stored, not necessarily the raw argument.
        setVariableValue(key, *accepted);
        return true;
    }
    const auto before = getOptionalValue(key);
    // The message names the source, the refused text and the range, followed by "keeps <old>" or
    // "stays unset".
    std::cout << fmt::format("ERROR: {:s}: {:s}={:s} is not {:s}; {:s} {:s}\n", source, key, value, range->describe(),
                             key, before ? fmt::format("keeps {:s}", *before) : std::string("stays unset"));
    return false;
}

std::string ManagerEnvironmentConfiguration::toString()
{
    std::string text;
    // Each key and value is quoted, in key order; ManagerController::init prints this after
    // loading.
    for (const auto& [key, value] : get().variables)
        text += "'" + key + "' = '" + value + "'\n";
    return text;
}

} // namespace Kelm
