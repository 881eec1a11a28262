#pragma once
// A text file that the deck names (a flight profile, a track), read line by
// line from the front and only as far as its reader asks.
#include "deck/Deck.h"
#include "deck/TextScanner.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace fenwave {

class TextFile {
public:
    enum class Opened { Yes, Missing, NotRegular };

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Only a regular file is read: a directory, a device or a pipe may never
    // end or never hold lines. A name holding a NUL byte names no file.
    Opened open(const std::string& name);

    // The next line without its line end and trailing "\r"; false at the end.
    bool next(DeckLine& line);
    // The next line, or an empty one past the end of the file.
    DeckLine nextOrEmpty();

    std::uint64_t size() const { return size_; }
    std::uint64_t position() const;
    bool seek(std::uint64_t position);

private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
};

// Numbers in free format over as many lines of a text file as they need.
class NumberReader {
public:
    explicit NumberReader(TextFile& file) : file_(file) {}

    // False when the file ends first or a value is not a finite number.
    bool numbers(double* out, int count);
    // Forgets the line at hand, after the file was moved.
    void restart() { scanner_ = TextScanner(std::string_view()); }

private:
    TextFile& file_;
    DeckLine line_;
    TextScanner scanner_{std::string_view()};
};

} // namespace fenwave
