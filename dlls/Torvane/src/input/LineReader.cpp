/*
 * Splits the input into lines of at most kLineLimit characters. nextChar hands back the one
 * character held in pending_ before it reads the file again, and skipLineEnd runs only when a line
 * fills the limit.
 */
#include "input/LineReader.h"

namespace torvane {

std::optional<std::string> LineReader::readLine()
{
    std::string line;
    int c = nextChar();
    if (c == EOF)
        return std::nullopt;
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        if (line.size() == kLineLimit) {
            // A line of exactly the limit still owns its line end, a
            // Windows one included.
            skipLineEnd();
            break;
        }
        c = nextChar();
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int LineReader::nextChar()
{
    if (pending_ == EOF)
        return std::getc(file_);
    const int c = pending_;
    pending_ = EOF;
    return c;
}

void LineReader::skipLineEnd()
{
    const int next = nextChar();
    if (next == '\n' || next == EOF)
        return;
    if (next == '\r') {
        const int afterReturn = nextChar();
        if (afterReturn == '\n' || afterReturn == EOF)
            return;
        // Only the character after a lone return goes back to the stream. The return itself waits
        // in pending_, so the next line starts with "\r" and then that character.
        std::ungetc(afterReturn, file_);
    }
    pending_ = next;
}

}  // namespace torvane
