#pragma once
// Reads words and numbers from one line of text the way the deck format
// expects: blanks (tabs too) separate values, a value may end where a
// character that cannot belong to it begins.
#include <string>
#include <string_view>

namespace fenwave {

class TextScanner {
public:
    explicit TextScanner(std::string_view text) : text_(text) {}

    bool word(std::string& out);
    // A finite number; "inf", "nan" and overflowing values are refused.
    bool number(double& out);
    bool integer(int& out);
    // Read up to `count` values; the result is how many were read.
    int numbers(double* out, int count);
    int words(std::string* out, int count);
    bool atEnd();
    std::string_view rest() const { return std::string_view(text_).substr(pos_); }

private:
    void skipSpace();

    std::string text_;
    std::size_t pos_ = 0;
};

// Removes every byte 0..32 from both ends.
std::string trim_blanks(std::string_view text);

char upperFirst(const std::string& word);

} // namespace fenwave
