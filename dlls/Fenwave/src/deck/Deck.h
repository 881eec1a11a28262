#pragma once
// The input deck, read whole at the start of a run so that lines of any
// length stay one line and the deck can be re-read from any position.
#include <cstdio>
#include <string>
#include <vector>

namespace fenwave {

struct DeckLine {
    std::string text;     // without its line end and without a trailing "\r"
    bool hasLineEnd = false;

    // The line as read, with its line end, for "Last line read:".
    std::string asRead() const { return hasLineEnd ? text + "\n" : text; }
};

class Deck {
public:
    Deck() = default;
    explicit Deck(std::vector<DeckLine> lines) : lines_(std::move(lines)) {}
    static Deck read(std::FILE* file);
    static Deck fromText(const std::string& text);

    // Returns false at the end of the deck.
    bool next(DeckLine& line);
    const DeckLine* nextLine();
    std::size_t position() const { return pos_; }
    void seek(std::size_t position) { pos_ = position; }

    enum class NumbersResult { Ok, EndOfDeck, NotANumber };
    // Reads numbers in free format over as many lines as they need, then
    // leaves the rest of the last line unread. `linesUsed` counts the lines
    // taken and `lastLine` is the last of them as read.
    NumbersResult readNumbers(std::size_t count, std::vector<double>& out, int& linesUsed, std::string& lastLine);

private:
    std::vector<DeckLine> lines_;
    std::size_t pos_ = 0;
};

// The first word of a line cut to two characters, as written.
std::string instructionCode(const std::string& line);
std::string upperCase(std::string text);

} // namespace fenwave
