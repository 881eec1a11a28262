/*
 * Tests KeyValueConfigFile against a real file in its own scratch directory. The fixture writes
 * raw file text, reads the file back and opens it, so each test can compare the file with the
 * object.
 */
#include "core/KeyValueConfigFile.h"

#include "core/KelmUtils.h"
#include "core/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using Kelm::KeyValueConfigFile;

namespace
{

class KeyValueConfigFileTest : public testing::Test
{
protected:
    void writeFile(const std::string& text) const { ASSERT_TRUE(Kelm::writeStringToFile(file, text, true)); }

    std::string fileText() const
    {
        std::string text;
        EXPECT_TRUE(Kelm::readFileToString(file, text));
        return text;
    }

    KeyValueConfigFile openExisting() const
    {
        auto opened = KeyValueConfigFile::open(file);
        EXPECT_TRUE(opened.has_value());
        // Falls back to create so that the test goes on with an empty object after recording the
        // failed open.
        return opened ? std::move(*opened) : KeyValueConfigFile::create(file);
    }

    Kelm::testing::ScratchDirectory scratch{"kelm_kv"};
    // Declared after scratch because members are initialized in declaration order, and
    // scratch.path needs scratch to exist.
    const std::string file = scratch.path("dialog.conf");
};

} // namespace

TEST_F(KeyValueConfigFileTest, OpenOfAMissingFileIsEmptyAndCreateWritesAnEmptyFile)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(KeyValueConfigFile::open(file).has_value());
    // The message comes from loadKeyValueFile, which open uses.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), file + " not found! Not populating from file.\n");

    const KeyValueConfigFile created = KeyValueConfigFile::create(file);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fileText(), "");
    EXPECT_EQ(created.toString(), "");
}

TEST_F(KeyValueConfigFileTest, AddingMovesTheValueToTheFrontWithoutDuplicates)
{
    KeyValueConfigFile kv = KeyValueConfigFile::create(file);
    EXPECT_TRUE(kv.addValue("dirs", "d1"));
    EXPECT_EQ(fileText(), "dirs=d1\n");
    EXPECT_TRUE(kv.addValue("dirs", "d2"));
    EXPECT_EQ(fileText(), "dirs=d2;d1\n");
    EXPECT_FALSE(kv.addValue("dirs", "d1"));
    EXPECT_EQ(fileText(), "dirs=d1;d2\n");
    EXPECT_EQ(kv.getFirstValue("dirs"), "d1");

    // The saved file reads back the same.
    const KeyValueConfigFile reopened = openExisting();
    EXPECT_EQ(reopened.getFirstValue("dirs"), "d1");
    EXPECT_TRUE(reopened.containsValue("dirs", "d2"));
}

TEST_F(KeyValueConfigFileTest, ReaddingDropsEveryOtherCopy)
{
    // Adding "b" to a;b;a gives b;a;a: only copies of the added value are removed. Adding "a" then
    // gives a;b, because both copies of "a" collapse into the one at the front.
    writeFile("k=a;b;a\n");
    KeyValueConfigFile kv = openExisting();
    EXPECT_FALSE(kv.addValue("k", "b"));
    EXPECT_EQ(kv.toString(), "k=b;a;a\n");
    EXPECT_FALSE(kv.addValue("k", "a"));
    EXPECT_EQ(kv.toString(), "k=a;b\n");
    EXPECT_EQ(fileText(), "k=a;b\n");
}

TEST_F(KeyValueConfigFileTest, ItemsAreWholePiecesBetweenSeparators)
{
    // The items are "ab", "c", "", "d" and "". So "" is present, while "a" and "c;" are not,
    // because matching compares whole items.
    writeFile("k=ab;c;;d;\n");
    const KeyValueConfigFile kv = openExisting();
    EXPECT_TRUE(kv.containsValue("k", "ab"));
    EXPECT_TRUE(kv.containsValue("k", "d"));
    EXPECT_TRUE(kv.containsValue("k", ""));
    EXPECT_FALSE(kv.containsValue("k", "a"));
    EXPECT_FALSE(kv.containsValue("k", "c;"));
    EXPECT_FALSE(kv.containsValue("other", "ab"));
}

TEST_F(KeyValueConfigFileTest, EmptyValueHasNoItems)
{
    // "k=" stores an empty value, which has no items. Adding to it prepends "v;", which leaves an
    // empty trailing item.
    writeFile("k=\n");
    KeyValueConfigFile kv = openExisting();
    EXPECT_FALSE(kv.getFirstValue("k").has_value());
    EXPECT_FALSE(kv.containsValue("k", ""));
    EXPECT_TRUE(kv.addValue("k", "v"));
    EXPECT_EQ(kv.toString(), "k=v;\n");
    EXPECT_EQ(kv.getFirstValue("k"), "v");
}

TEST_F(KeyValueConfigFileTest, MissingKeysReportAbsenceSilently)
{
    writeFile("k=v\n");
    const KeyValueConfigFile kv = openExisting();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kv.getFirstValue("missing").has_value());
    EXPECT_FALSE(kv.containsValue("missing", "v"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(KeyValueConfigFileTest, SavedFileListsKeysInByteOrderWithoutComments)
{
    // The line starting with '#' is dropped, '\r' is stripped, and the key ends at the first '=',
    // so "a" keeps "3=x". Keys are saved in byte order: "B" (0x42) comes before "a" and "b".
    writeFile("# recent directories\r\nb=2\r\nB=1\r\na=3=x\r\n");
    KeyValueConfigFile kv = openExisting();
    EXPECT_EQ(kv.getFirstValue("a"), "3=x");
    EXPECT_TRUE(kv.addValue("b", "0"));
    EXPECT_EQ(fileText(), "B=1\na=3=x\nb=0;2\n");
}

TEST_F(KeyValueConfigFileTest, UnwritableDirectoryKeepsEntriesInMemory)
{
    const std::string unwritable = scratch.path("no/such/dir/dialog.conf");
    testing::internal::CaptureStdout();
    // create still returns an object although its save fails. addValue reports "new" because the
    // value was new in memory, even though its own save also fails.
    KeyValueConfigFile kv = KeyValueConfigFile::create(unwritable);
    EXPECT_TRUE(kv.addValue("k", "v"));
    EXPECT_FALSE(kv.save());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("could not open file " + unwritable), std::string::npos) << printed;
    EXPECT_EQ(kv.getFirstValue("k"), "v");
    EXPECT_FALSE(fs::exists(unwritable));
}
