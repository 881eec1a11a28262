#include "LineReader.h"

namespace torvane {

std::optional<std::string> LineReader::readLine()
{
    std::string line;
    int c = std::getc(file_);
    if (c == EOF)
        return std::nullopt;
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        if (line.size() == kLineLimit) {
            // A line of exactly the limit still owns its line end.
            const int next = std::getc(file_);
            if (next != '\n' && next != EOF)
                std::ungetc(next, file_);
            break;
        }
        c = std::getc(file_);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace torvane
