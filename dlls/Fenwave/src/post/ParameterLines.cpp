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
    for (; c != EOF; c = std::fgetc(file_)) {
        if (c == '\n') {
            ended = true;
            break;
        }
        text_.push_back(static_cast<char>(c));
    }
    if (!text_.empty() && text_.back() == '\r')
        text_.pop_back();
    asRead_ = ended ? text_ + "\n" : text_;
    return text_.size() > maxChars ? Status::kTooLong : Status::kLine;
}

} // namespace fenwave::post
