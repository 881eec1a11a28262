#pragma once
// Owning handle of a C stream for the post-processor's files.
#include <cstdio>
#include <memory>
#include <string>

namespace fenwave::post {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

inline FilePtr openFile(const std::string& path, const char* mode)
{
    return FilePtr(std::fopen(path.c_str(), mode));
}

} // namespace fenwave::post
