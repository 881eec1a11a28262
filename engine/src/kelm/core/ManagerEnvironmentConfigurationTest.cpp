/*
 * Tests the process-wide configuration store through its public statics: defaults, the "kelm.conf"
 * search, key=value file parsing, braced command-line pairs, range refusals, and the typed
 * getters. Tests that must see the store's first construction, a restart, or the program ending
 * run their body in a fresh process and compare its exit status and printed output. All the others
 * share the in-process store, so each starts from setDefaults. Every expected string is matched
 * exactly, because the store reports found files, echoed arguments, insertions and refusals on
 * standard output.
 */
#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Kelm
{
namespace
{

namespace fs = std::filesystem;
using Config = ManagerEnvironmentConfiguration;

// The dump of an untouched store: key order is byte order, so capitals come first.
const std::string defaultDump = "'NetServerListenPort' = '12683'\n"
                                "'SDL_GL_MULTISAMPLESAMPLES' = '8'\n"
                                "'createwindow' = '1'\n"
                                "'defaultfont' = 'cour.ttf'\n"
                                "'fullscreen' = 'false'\n"
                                "'glContextProfile' = 'compatibility'\n"
                                "'glContextVersion' = '2.1'\n"
                                "'glDebugMessageCallbackIsEnabled' = '1'\n"
                                "'glDebugMessageCallbackIsEnabled_HaltOnEachMessage' = '0'\n"
                                "'glDebug_DisablePrintOpenGLErrors' = '0'\n"
                                "'gnuplotBin' = '../../../shared/gnuplot/bin/gnuplot.exe'\n"
                                "'height' = '720'\n"
                                "'localmultimediapath' = '../mm/'\n"
                                "'minmillisecperframe' = '16'\n"
                                "'randomnumberseedsource' = 'SDL_CLOCK'\n"
                                "'sharedmultimediapath' = '../../../shared/mm/'\n"
                                "'showfps' = '1'\n"
                                "'stereomode' = 'full'\n"
                                "'stereoplane' = '-1'\n"
                                "'stereoseperation' = '.05'\n"
                                "'usestereo' = '0'\n"
                                "'vsync' = '1'\n"
                                "'width' = '1280'\n";

// Each test runs inside its own scratch working directory; a file written under root is found as
// "../kelm.conf", so the working directory sits one level below root.
class ConfigurationStore : public test::InScratchWorkDirectory
{
protected:
    ConfigurationStore() : InScratchWorkDirectory("kelm_config") {}
    static void writeFile(const fs::path& path, const std::string& text)
    {
        // Binary mode writes "\r\n" and a missing final newline byte for byte. The temporary
        // stream is closed at the end of this statement, before the store reads the file.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Returns only what the action printed to standard output, where the store writes its reports,
    // including its ERROR lines.
    static std::string capture(const std::function<void()>& action)
    {
        ::testing::internal::CaptureStdout();
        action();
        return ::testing::internal::GetCapturedStdout();
    }

};

// In-process tests start from the defaults; the fresh-process ones must not make the store first.
class ConfigurationStoreFromDefaults : public ConfigurationStore
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, so the scratch directory exists before the store is
        // touched.
        ConfigurationStore::SetUp();
        // The store is shared by every in-process test, so resetting it here keeps one test's
        // values from reaching the next.
        Config::setDefaults();
    }
};

TEST_F(ConfigurationStore, FreshProcessPrintsCreationLineNotFoundLineArgsAndDefaultDump)
{
    // The creation line appears only when the store is first built, so this needs a process in
    // which nothing has built it yet.
    const auto child = test::runInFreshProcess([] {
        Config::init();
        // Neither the working directory nor its parent holds a "kelm.conf" here, so the not-found
        // line is printed and the defaults stay.
        Config::findAndLoadConfigFile("kelm.conf", {"../"});
        // Argument 0 is echoed like every other argument, but it inserts nothing, so the dump is
        // exactly the defaults.
        Config::processCommandLineArgs({"varlo"});
        std::cout << Config::toString();
        return 0;
    });
    EXPECT_EQ(child.exitStatus, 0);
    EXPECT_EQ(child.output, "ManagerEnvironmentConfiguration::ManagerEnvironmentConfiguration()...\n"
                            " not found! Not populating from file.\n"
                            "args[0]=\"varlo\"\n" +
                                defaultDump);
}

TEST_F(ConfigurationStore, RestartRefillsDefaultsWithoutSecondCreationLine)
{
    const auto child = test::runInFreshProcess([] {
        Config::init();
        Config::setVariableValue("minmillisecperframe", "5");
        // Shutdown empties the table, which is why the dump in between prints as nothing.
        Config::shutdown();
        std::cout << "after shutdown: [" << Config::toString() << "]\n";
        // The second init refills the defaults without building the store again, so there is no
        // second creation line, and the 5 set before the shutdown is gone.
        Config::init();
        std::cout << Config::toString();
        return 0;
    });
    EXPECT_EQ(child.output, "ManagerEnvironmentConfiguration::ManagerEnvironmentConfiguration()...\n"
                            "after shutdown: []\n" +
                                defaultDump);
}

// The first search finds only the parent's file through the "../" search directory, giving width
// 222. Once the working directory has its own file, that file wins, giving 111.
TEST_F(ConfigurationStoreFromDefaults, FileSearchPrefersWorkingDirectoryThenParent)
{
    writeFile(root / "kelm.conf", "width=222\n");
    EXPECT_EQ(capture([] { Config::findAndLoadConfigFile("kelm.conf", {"../"}); }),
              "Found Config file \"../kelm.conf\" located in additional search directory \"../\"...\n");
    EXPECT_EQ(Config::getVariableValue("width"), "222");

    writeFile("kelm.conf", "width=111\n");
    EXPECT_EQ(capture([] { Config::findAndLoadConfigFile("kelm.conf", {"../"}); }),
              "Found Config file \"kelm.conf\" without additional search directories...\n");
    EXPECT_EQ(Config::getVariableValue("width"), "111");
}

TEST_F(ConfigurationStoreFromDefaults, FileLinesSplitAtFirstEqualsWithoutTrimming)
{
    // The lines trace as follows: "height = 600" gives key "height " with value " 600"; "key=a=b"
    // splits at the first "=". The "#" line, "=1" with its empty key, the line without "=" and the
    // blank line add nothing. The second vsync line wins, the "\r" is dropped, and the last line
    // is read without a newline.
    writeFile("kelm.conf", "width=1920\n"
                           "height = 600\n"
                           "key=a=b\n"
                           "# x=1\n"
                           "=1\n"
                           "no equals here\n"
                           "\n"
                           "vsync=0\n"
                           "vsync=1\n"
                           "crlf=value\r\n"
                           "last=no line end");
    const std::string before = Config::toString();
    (void)capture([] { Config::findAndLoadConfigFile("kelm.conf", {"../"}); });

    EXPECT_EQ(Config::getVariableValue("width"), "1920");
    // Plain "height" keeps its default, because the file's line set the key "height " with its
    // trailing blank.
    EXPECT_EQ(Config::getVariableValue("height"), "720");
    EXPECT_EQ(Config::getVariableValue("height "), " 600");
    EXPECT_EQ(Config::getVariableValue("key"), "a=b");
    EXPECT_EQ(Config::getVariableValue("vsync"), "1");
    EXPECT_EQ(Config::getVariableValue("crlf"), "value");
    EXPECT_EQ(Config::getVariableValue("last"), "no line end");
    EXPECT_FALSE(Config::getOptionalValue("# x").has_value());
    EXPECT_FALSE(Config::getOptionalValue("").has_value());
    // 23 defaults + 'height ', 'key', 'crlf', 'last'
    const std::string after = Config::toString();
    // The dump prints one line per key: the 23 defaults plus four new keys make 27.
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 23 + 4);
    EXPECT_NE(before, after);
}

TEST_F(ConfigurationStoreFromDefaults, CommandLineInsertsPairsAndReportsOtherBracedArguments)
{
    // Of these arguments, only "{showfps=0}" inserts. "{showfps=0=1}" is reported once for each of
    // its three pieces. The unbraced, blank-holding, nested and tab-holding ones pass silently,
    // which is why vsync keeps 1. Every argument is echoed before any of them is processed.
    const std::vector<std::string> args = {"varlo", "{showfps=0}", "{showfps=0=1}", "{show fps=0}", "showfps=0",
                                           "{{}}", "{vsync=0\t}"};
    EXPECT_EQ(capture([&] { Config::processCommandLineArgs(args); }),
              "args[0]=\"varlo\"\n"
              "args[1]=\"{showfps=0}\"\n"
              "args[2]=\"{showfps=0=1}\"\n"
              "args[3]=\"{show fps=0}\"\n"
              "args[4]=\"showfps=0\"\n"
              "args[5]=\"{{}}\"\n"
              "args[6]=\"{vsync=0\t}\"\n"
              "Inserted showfps=0\n"
              "Failed to process command line argument [0]=showfps\n"
              "Not inserted into ManagerEnvironmentConfiguration...\n"
              "Failed to process command line argument [1]=0\n"
              "Not inserted into ManagerEnvironmentConfiguration...\n"
              "Failed to process command line argument [2]=1\n"
              "Not inserted into ManagerEnvironmentConfiguration...\n");
    EXPECT_EQ(Config::getVariableValue("showfps"), "0");
    EXPECT_FALSE(Config::getOptionalValue("show fps").has_value());
    EXPECT_EQ(Config::getVariableValue("vsync"), "1");
}

TEST_F(ConfigurationStoreFromDefaults, CommandLineBeatsFileWhichBeatsDefault)
{
    // Width is set by both the file and the command line, height only by the file, and vsync by
    // neither, so each level of precedence is checked once.
    writeFile("kelm.conf", "width=1920\nheight=600\n");
    (void)capture([] {
        Config::findAndLoadConfigFile("kelm.conf", {"../"});
        Config::processCommandLineArgs({"varlo", "{width=800}"});
    });
    EXPECT_EQ(Config::getWidth(), 800);
    EXPECT_EQ(Config::getHeight(), 600);
    EXPECT_EQ(Config::getVariableValue("vsync"), "1");
}

// Reading a missing key yields an empty string without creating the key, so the dump is unchanged
// afterwards.
TEST_F(ConfigurationStoreFromDefaults, AbsentKeyReadsEmptyAndIsNotInserted)
{
    const std::string before = Config::toString();
    EXPECT_EQ(Config::getVariableValue("noSuchKey"), "");
    EXPECT_FALSE(Config::getOptionalValue("noSuchKey").has_value());
    EXPECT_EQ(Config::toString(), before);
}

TEST_F(ConfigurationStoreFromDefaults, MinimumFrameTimeIsTheMagnitude)
{
    // The getter reads the number's magnitude and its leading digits: "-16" gives 16 and "25ms"
    // gives 25. setVariableValue stores text that the command line would refuse, so such values
    // reach the getter.
    const std::pair<const char*, int> cases[] = {{"16", 16}, {"-16", 16}, {"0", 0}, {"25ms", 25}};
    for (const auto& [text, expected] : cases)
    {
        Config::setVariableValue("minmillisecperframe", text);
        EXPECT_EQ(Config::getMinMillisecondsPerFrame(), expected) << text;
    }
}

TEST_F(ConfigurationStoreFromDefaults, ContextVersionTakesFirstDigitsDotDigits)
{
    struct Case
    {
        const char* text;
        int major;
        int minor;
    };
    // The first run of digits, a dot and digits is used: "3.x then 4.5" skips "3.x" and gives 4.5,
    // and " 3.2core" gives 3.2. An empty value falls back to 2.1.
    const Case cases[] = {{"4.6", 4, 6}, {" 3.2core", 3, 2}, {"GL 3.3", 3, 3}, {"", 2, 1}, {"3.x then 4.5", 4, 5}};
    for (const auto& c : cases)
    {
        Config::setVariableValue("glContextVersion", c.text);
        EXPECT_EQ(Config::getGLContextVersionMajor(), c.major) << "'" << c.text << "'";
        EXPECT_EQ(Config::getGLContextVersionMinor(), c.minor) << "'" << c.text << "'";
    }
}

TEST_F(ConfigurationStoreFromDefaults, UnreadableContextVersionEndsTheProgram)
{
    // The program ends here, so the failing read has to run in a child process.
    const auto child = test::runInFreshProcess([] {
        // "four" holds no digits at all, unlike the version texts that the readers accept.
        Config::setVariableValue("glContextVersion", "four");
        (void)Config::getGLContextVersionMajor();
        return 0;
    });
    EXPECT_NE(child.exitStatus, 0);
    EXPECT_NE(child.output.find("ERROR: "), std::string::npos);
    // The message is matched exactly as the store prints it.
    EXPECT_NE(child.output.find(": Unkown glContextVersion? Crash here, look at callstack...\n"), std::string::npos);
}

// Every key the program reads as a number, with what it takes written out as its refusal names it,
// and for each the values -1, 0, the largest the range takes, one past it, the int limits, a number
// followed by letters and a text that is no number; some keys add the edges of their own meaning.
struct RangeCase
{
    // The text given after "=" in the braced argument.
    std::string value;
    // True when the command line inserts the text unchanged; false when it prints a refusal and
    // keeps the value.
    bool taken;
};
struct KeyRangeCases
{
    // A key exactly as the store names it, since the expected output is built from this text.
    const char* key;
    // Must match the refusal's wording word for word, since it is pasted into the expected ERROR
    // line.
    const char* range;
    std::vector<RangeCase> cases;
};
// The int limits are written as text, because values only ever reach the store as strings.
const std::string intMax = "2147483647";
const std::string intMin = "-2147483648";
// Worked example: "width=16385" is refused with the line "ERROR: command line: width=16385 is not
// a whole number up to 16384; width keeps 1280".
const KeyRangeCases numericKeys[] = {
    {"width", "a whole number up to 16384",
     {{"-1", true}, {"0", true}, {"16384", true}, {"16385", false}, {intMax, false}, {intMin, true},
      {"1920px", false}, {"wide", false}}},
    {"height", "a whole number up to 16384",
     {{"-1", true}, {"0", true}, {"16384", true}, {"16385", false}, {intMax, false}, {intMin, true},
      {"1080px", false}, {"tall", false}}},
    {"minmillisecperframe", "a whole number from -1000 to 1000",
     {{"-1", true}, {"0", true}, {"1000", true}, {"1001", false}, {intMax, false}, {intMin, false},
      {"-1000", true}, {"-1001", false}, {"16ms", false}, {"fast", false}}},
    {"createwindow", "a whole number from 0 to 1",
     {{"-1", false}, {"0", true}, {"1", true}, {"2", false}, {intMax, false}, {intMin, false}, {"1x", false},
      {"yes", false}}},
    {"vsync", "a whole number from -1 to 1",
     {{"-1", true}, {"0", true}, {"1", true}, {"2", false}, {intMax, false}, {intMin, false}, {"-2", false},
      {"1on", false}, {"on", false}}},
    {"SDL_GL_MULTISAMPLESAMPLES", "a whole number from 0 to 32",
     {{"-1", false}, {"0", true}, {"32", true}, {"33", false}, {intMax, false}, {intMin, false}, {"6", true},
      {"4x", false}, {"four", false}}},
    {"NetServerListenPort", "a whole number from 0 to 65535",
     {{"-1", false}, {"0", true}, {"65535", true}, {"65536", false}, {intMax, false}, {intMin, false},
      {"25990abc", false}, {"port", false}}},
    // Digits followed by other text seed with the digits' number.
    {"randomnumberseedsource", "SDL_CLOCK or a whole number from 0 to 4294967295",
     {{"-1", false}, {"0", true}, {"4294967295", true}, {"4294967296", false}, {intMax, true}, {intMin, false},
      {"12abc", true}, {"clock", false}, {"SDL_CLOCK", true}}},
    {"stereoseperation", "a number from -1000 to 1000",
     {{"-1", true}, {"0", true}, {"1000", true}, {"1000.5", false}, {intMax, false}, {intMin, false},
      {".05", true}, {"-1000", true}, {"0.05m", false}, {"wide", false}, {"nan", false}, {"inf", false}}},
    // Every negative plane stands for half the far plane; 0 would divide by zero.
    {"stereoplane", "a number up to 1000000 other than 0",
     {{"-1", true}, {"0", false}, {"1000000", true}, {"1000001", false}, {intMax, false}, {intMin, true},
      {"-0", false}, {"-1e39", false}, {"-inf", false}, {"20m", false}, {"far", false}}},
    // Text around the version is the readers' own form.
    {"glContextVersion", "an OpenGL version: 1.0 to 1.5, 2.0 to 2.1, 3.0 to 3.3 or 4.0 to 4.6",
     {{"-1", false}, {"0", false}, {"4.6", true}, {"4.7", false}, {intMax, false}, {intMin, false},
      {"3.3core", true}, {"GL_3.3", true}, {"1.5", true}, {"1.6", false}, {"2.2", false}, {"3.4", false},
      {"5.0", false}, {"0.9", false}, {"four", false}}},
};

TEST_F(ConfigurationStoreFromDefaults, CommandLineNumbersOutsideTheirRangeAreRefusedAndTheDefaultStays)
{
    for (const KeyRangeCases& key : numericKeys)
        for (const RangeCase& c : key.cases)
        {
            const std::string pair = std::string(key.key) + "=" + c.value;
            SCOPED_TRACE(pair);
            // Resetting on every case makes "before" the key's default, even when an earlier case
            // was taken.
            Config::setDefaults();
            const std::string before = Config::getVariableValue(key.key);
            // Each case goes through the same path as a real run: argument 0, then one braced
            // pair.
            const std::string printed = capture([&] { Config::processCommandLineArgs({"varlo", "{" + pair + "}"}); });
            const std::string args = "args[0]=\"varlo\"\nargs[1]=\"{" + pair + "}\"\n";
            if (c.taken)
            {
                EXPECT_EQ(printed, args + "Inserted " + pair + "\n");
                // A taken value is stored exactly as written, so ".05" stays ".05" and "12abc"
                // stays "12abc".
                EXPECT_EQ(Config::getVariableValue(key.key), c.value);
            }
            else
            {
                EXPECT_EQ(printed, args + "ERROR: command line: " + pair + " is not " + key.range + "; " + key.key +
                                       " keeps " + before + "\n");
                // A refusal leaves the previous value in place rather than clearing the key.
                EXPECT_EQ(Config::getVariableValue(key.key), before);
            }
        }
}

// A file as users write it: comments, Windows line ends, blanks after a value and around one.
TEST_F(ConfigurationStoreFromDefaults, FileNumbersOutsideTheirRangeAreRefusedAndTheCommandLineKeepsTheFilesValue)
{
    // The refusals print in key byte order (NetServerListenPort, minmillisecperframe, stereoplane,
    // width) rather than in file order, after the "Found" line. The commented width line is
    // skipped, "vsync=\t0 " is taken as 0, and the unknown key on the last line, which has no line
    // end, is still inserted.
    writeFile("kelm.conf", "# Configuration of the visualizer\r\n"
                           "#width=100000 is a comment\r\n"
                           "minmillisecperframe=2147483647\r\n"
                           "width=100000\r\n"
                           "height=900 \r\n"
                           "vsync=\t0 \r\n"
                           "NetServerListenPort=25990abc\r\n"
                           "stereoplane=0\r\n"
                           "SDL_GL_MULTISAMPLESAMPLES=4\r\n"
                           "localmultimediapath=mm/ \r\n"
                           "vutovk=1");
    const std::string printed = capture([] {
        Config::findAndLoadConfigFile("kelm.conf", {"../"});
        // SDL_GL_MULTISAMPLESAMPLES=64 is refused and keeps the file's 4, not the default 8.
        // height=-5 is taken because height's range has no lower bound.
        Config::processCommandLineArgs({"varlo", "{SDL_GL_MULTISAMPLESAMPLES=64}", "{height=-5}"});
    });
    EXPECT_EQ(printed, "Found Config file \"kelm.conf\" without additional search directories...\n"
                       "ERROR: kelm.conf: NetServerListenPort=25990abc is not a whole number from 0 to 65535; "
                       "NetServerListenPort keeps 12683\n"
                       "ERROR: kelm.conf: minmillisecperframe=2147483647 is not a whole number from -1000 to 1000; "
                       "minmillisecperframe keeps 16\n"
                       "ERROR: kelm.conf: stereoplane=0 is not a number up to 1000000 other than 0; stereoplane keeps -1\n"
                       "ERROR: kelm.conf: width=100000 is not a whole number up to 16384; width keeps 1280\n"
                       "args[0]=\"varlo\"\n"
                       "args[1]=\"{SDL_GL_MULTISAMPLESAMPLES=64}\"\n"
                       "args[2]=\"{height=-5}\"\n"
                       "ERROR: command line: SDL_GL_MULTISAMPLESAMPLES=64 is not a whole number from 0 to 32; "
                       "SDL_GL_MULTISAMPLESAMPLES keeps 4\n"
                       "Inserted height=-5\n");
    // The file's 2147483647 is beyond 1000, so the default of 16 is still in force.
    EXPECT_EQ(Config::getMinMillisecondsPerFrame(), 16);
    EXPECT_EQ(Config::getWidth(), 1280);
    EXPECT_EQ(Config::getHeight(), -5);
    EXPECT_EQ(Config::getVariableValue("NetServerListenPort"), "12683");
    EXPECT_EQ(Config::getVariableValue("stereoplane"), "-1");
    EXPECT_EQ(Config::getVariableValue("SDL_GL_MULTISAMPLESAMPLES"), "4");
    // A number with blanks around it is taken as the number; other values stay as written.
    EXPECT_EQ(Config::getVariableValue("vsync"), "0");
    EXPECT_EQ(Config::getVariableValue("localmultimediapath"), "mm/ ");
    // A key the program never checks is stored without a range test.
    EXPECT_EQ(Config::getVariableValue("vutovk"), "1");
}

TEST_F(ConfigurationStoreFromDefaults, ProfileTestsAreExactAndCaseSensitive)
{
    struct Case
    {
        const char* text;
        bool compatibility;
        bool core;
        bool es;
    };
    // Only exact, case-sensitive "core" and "es" select those profiles. In these cases anything
    // else, including "Core" and an empty value, counts as compatibility.
    const Case cases[] = {{"compatibility", true, false, false}, {"core", false, true, false},
                          {"es", false, false, true},            {"Core", true, false, false},
                          {"", true, false, false}};
    for (const auto& c : cases)
    {
        Config::setVariableValue("glContextProfile", c.text);
        EXPECT_EQ(Config::isGLContextProfileCompatibility(), c.compatibility) << c.text;
        EXPECT_EQ(Config::isGLContextProfileCore(), c.core) << c.text;
        EXPECT_EQ(Config::isGLContextProfileES(), c.es) << c.text;
    }
}

} // namespace
} // namespace Kelm
