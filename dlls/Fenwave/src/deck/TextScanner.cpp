/*
 * Scans one stored line through a position that each read moves past the value it took. Every read
 * first skips blanks, and a failed read leaves the position just after them. Numbers come from
 * strtod and strtol on the stored string, whose closing NUL stops them at the end of the line.
 */
#include "deck/TextScanner.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace fenwave {

namespace {
bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

void TextScanner::skipSpace()
{
    while (pos_ < text_.size() && isBlank(text_[pos_]))
        ++pos_;
}

bool TextScanner::atEnd()
{
    skipSpace();
    return pos_ >= text_.size();
}

bool TextScanner::word(std::string& out)
{
    skipSpace();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isBlank(text_[pos_]))
        ++pos_;
    if (pos_ == start)
        return false;
    out.assign(text_, start, pos_ - start);
    return true;
}

bool TextScanner::number(double& out)
{
    skipSpace();
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    // strtod accepts "inf" and "nan" and returns ±HUGE_VAL on an overflow such as 1e400; isfinite
    // refuses all of these.
    if (end == begin || !std::isfinite(value))
        return false;
    pos_ += static_cast<std::size_t>(end - begin);
    out = value;
    return true;
}

bool TextScanner::integer(int& out)
{
    skipSpace();
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // strtol stops at the first non-digit, so "12.5" gives 12 and leaves ".5". The int range check
    // matters where long is wider than int, e.g. for 3000000000.
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    pos_ += static_cast<std::size_t>(end - begin);
    out = static_cast<int>(value);
    return true;
}

int TextScanner::numbers(double* out, int count)
{
    // Stops at the first value that fails, and the count returned tells the caller where.
    for (int i = 0; i < count; ++i)
        if (!number(out[i]))
            return i;
    return count;
}

int TextScanner::words(std::string* out, int count)
{
    for (int i = 0; i < count; ++i)
        if (!word(out[i]))
            return i;
    return count;
}

std::string trim_blanks(std::string_view text)
{
    // Every byte from 0 to 32 counts as blank, control characters included. Bytes from 128 up,
    // compared as unsigned, are kept.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

char upperFirst(const std::string& word)
{
    // '\0' for an empty word.
    return word.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
}

} // namespace fenwave
