#pragma once
// Line-by-line reading of "ZOZADIV.TMP". Line ends and a trailing "\r" are
// not part of a line's text; the text as read keeps its line end for the
// "Last line read:" echo.
#include <cstdio>
#include <string>

namespace fenwave::post {

class ParameterLines {
public:
    enum class Status { kLine, kEndOfFile, kTooLong, kHoldsNul };

    explicit ParameterLines(std::FILE* file) : file_(file) {}

    // Reads the next line; a line longer than `maxChars` characters is
    // refused without reading it to its end, and so is one holding a NUL
    // byte, which would cut a path made from it short.
    Status next(std::size_t maxChars);

    // Passes over the next line, whatever it holds and however long it is.
    void skip();

    const std::string& text() const { return text_; }
    // The line as read, line end included; empty at the end of the file.
    const std::string& asRead() const { return asRead_; }
    // Number of the latest line in the file, counted from 1.
    int fileLine() const { return fileLine_; }

private:
    std::FILE* file_;
    std::string text_;
    std::string asRead_;
    int fileLine_ = 0;
};

} // namespace fenwave::post
