/*
 * Reads the parameter file one character at a time, so an overlong line is cut at the limit
 * without reading on. fileLine_ rises for each line where at least one character, even its line
 * end, is read.
 */
#include "post/ParameterLines.h"

namespace fenwave::post {

ParameterLines::Status ParameterLines::next(std::size_t maxChars)
{
    text_.clear();
    asRead_.clear();
    int c = std::fgetc(file_);
    if (c == EOF)
        return Status::kEndOfFile;
    ++fileLine_;
    bool ended = false;
    bool nul = false;
    // One character beyond the limit, and the "\r" of a Windows line end.
    for (; c != EOF && text_.size() <= maxChars + 1; c = std::fgetc(file_)) {
        if (c == '\n') {
            ended = true;
            break;
        }
        nul = nul || c == '\0';
        text_.push_back(static_cast<char>(c));
    }
    // Only a "\r" just before the line end or the file end is dropped; one kept by the length
    // limit stays. So 260 characters plus "\r\n" still count 261 and are too long at 259.
    if (!text_.empty() && text_.back() == '\r' && (ended || c == EOF))
        text_.pop_back();
    asRead_ = ended ? text_ + "\n" : text_;
    if (text_.size() > maxChars)
        return Status::kTooLong;
    return nul ? Status::kHoldsNul : Status::kLine;
}

void ParameterLines::skip()
{
    text_.clear();
    asRead_.clear();
    int c = std::fgetc(file_);
    if (c == EOF)
        return;
    ++fileLine_;
    while (c != EOF && c != '\n')
        c = std::fgetc(file_);
}

} // namespace fenwave::post
