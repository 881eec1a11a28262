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

class ConfigurationStore : public test::InScratchWorkDirectory
{
protected:
    ConfigurationStore() : InScratchWorkDirectory("kelm_config") {}
    static void writeFile(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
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
        ConfigurationStore::SetUp();
        Config::setDefaults();
    }
};

TEST_F(ConfigurationStore, FreshProcessPrintsCreationLineNotFoundLineArgsAndDefaultDump)
{
    const auto child = test::runInFreshProcess([] {
        Config::init();
        Config::findAndLoadConfigFile("kelm.conf", {"../"});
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
        Config::shutdown();
        std::cout << "after shutdown: [" << Config::toString() << "]\n";
        Config::init();
        std::cout << Config::toString();
        return 0;
    });
    EXPECT_EQ(child.output, "ManagerEnvironmentConfiguration::ManagerEnvironmentConfiguration()...\n"
                            "after shutdown: []\n" +
                                defaultDump);
}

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
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 23 + 4);
    EXPECT_NE(before, after);
}

TEST_F(ConfigurationStoreFromDefaults, CommandLineInsertsPairsAndReportsOtherBracedArguments)
{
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
    writeFile("kelm.conf", "width=1920\nheight=600\n");
    (void)capture([] {
        Config::findAndLoadConfigFile("kelm.conf", {"../"});
        Config::processCommandLineArgs({"varlo", "{width=800}"});
    });
    EXPECT_EQ(Config::getWidth(), 800);
    EXPECT_EQ(Config::getHeight(), 600);
    EXPECT_EQ(Config::getVariableValue("vsync"), "1");
}

TEST_F(ConfigurationStoreFromDefaults, AbsentKeyReadsEmptyAndIsNotInserted)
{
    const std::string before = Config::toString();
    EXPECT_EQ(Config::getVariableValue("noSuchKey"), "");
    EXPECT_FALSE(Config::getOptionalValue("noSuchKey").has_value());
    EXPECT_EQ(Config::toString(), before);
}

TEST_F(ConfigurationStoreFromDefaults, MinimumFrameTimeIsTheMagnitude)
{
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
    const auto child = test::runInFreshProcess([] {
        Config::setVariableValue("glContextVersion", "four");
        (void)Config::getGLContextVersionMajor();
        return 0;
    });
    EXPECT_NE(child.exitStatus, 0);
    EXPECT_NE(child.output.find("ERROR: "), std::string::npos);
    EXPECT_NE(child.output.find(": Unkown glContextVersion? Crash here, look at callstack...\n"), std::string::npos);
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
