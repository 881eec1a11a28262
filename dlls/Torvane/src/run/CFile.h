#pragma once

#include <cstdio>
#include <memory>

namespace torvane {

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A buffered C file that closes itself; the listing is written with printf formats.
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

}  // namespace torvane
