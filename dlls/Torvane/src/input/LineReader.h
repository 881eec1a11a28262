#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace torvane {

// Reads the record file line by line: at most 254 characters per line (the
// rest of a longer line comes as the next one), without the line end and
// without a trailing "\r" from a Windows file.
class LineReader {
public:
    static constexpr std::size_t kLineLimit = 254;

    explicit LineReader(std::FILE* file) : file_(file) {}

    // Nothing when the file has ended before the line.
    std::optional<std::string> readLine();

private:
    int nextChar();
    // Consumes the line end that follows a line of exactly the limit.
    void skipLineEnd();

    std::FILE* file_;
    int pending_ = EOF;  // a character read ahead and given back
};

}  // namespace torvane
