#pragma once
// Helpers shared by the unit tests: an in-memory listing and scratch folders.
#include "deck/CommandSet.h"
#include "deck/Deck.h"
#include "run/Listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fenwave::test {

// A listing that writes into a string, readable once closed.
class MemoryListing {
public:
    MemoryListing() : file_(open_memstream(&buffer_, &size_)), listing_(file_) {}
    ~MemoryListing() { listing_.close(); std::free(buffer_); }
    Listing& listing() { return listing_; }
    std::string text()
    {
        std::fflush(file_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
    Listing listing_;
};

// Runs one command reader on the data lines of a deck text.
class CommandHarness {
public:
    explicit CommandHarness(const std::string& deckText, const std::string& code = "CO",
                            const std::string& scratchDirectory = "")
        : deck_(Deck::fromText(deckText)), context_{deck_, memory_.listing(), nullptr, scratchDirectory, code}
    {
    }
    CommandContext& context() { return context_; }
    std::string listing() { return memory_.text(); }

private:
    MemoryListing memory_;
    Deck deck_;
    CommandContext context_;
};

// A fresh directory under the build tree, named after the running test so
// that tests run in parallel do not share it; removed again at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::path(FENWAVE_TEST_WORK_DIR) / (name + "_" + currentTestName()))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string path() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    static std::string currentTestName()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "none";
        for (char& c : name)
            if (c == '/')
                c = '_';
        return name;
    }

    std::filesystem::path path_;
};

inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text with every line ended as a Windows editor ends it.
inline std::string windowsLineEnds(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

inline void writeWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace fenwave::test
