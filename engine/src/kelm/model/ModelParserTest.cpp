/*
 * Checks ModelParser::directoryOf on slash, backslash and mixed paths; a file at the root gives
 * the empty string, and a bare name or empty path gives ".".
 */
#include "model/ModelParser.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kelm;

// Model files written on either system name their textures beside themselves.
TEST(ModelParser, DirectoryEndsAtTheLastSeparatorOfEitherKind)
{
    const struct
    {
        std::string path;
        std::string directory;
    } cases[] = {
        {"models/car.obj", "models"},
        {"C:\\models\\car.obj", "C:\\models"},
        {"a\\b/car.obj", "a\\b"},
        {"a/b\\car.obj", "a/b"},
        {"/car.obj", ""},
        {"car.obj", "."},
        {"", "."},
    };
    // Streaming the path names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(ModelParser::directoryOf(c.path), c.directory) << c.path;
}
