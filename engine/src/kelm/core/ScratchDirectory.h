/*
 * Gives the running test its own temporary directory. The name joins the prefix, the current
 * test's name and the process id. It is created on construction and deleted, with its contents, on
 * destruction.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace Kelm::testing
{

// A fresh directory named after the running test, removed with the object.
class ScratchDirectory
{
public:
    // Must be built while a test runs, since the name comes from the current test's info.
    explicit ScratchDirectory(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path() /
              (prefix + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(::getpid())))
    {
        std::filesystem::create_directories(dir);
    }
    ~ScratchDirectory() { std::filesystem::remove_all(dir); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Only joins the name onto the directory; no file is created.
    std::string path(const std::string& name) const { return (dir / name).string(); }

private:
    std::filesystem::path dir;
};

} // namespace Kelm::testing
