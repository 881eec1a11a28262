/*
 * Builds a deck from a whole file or string by splitting it at each newline. It then hands out
 * lines one at a time through a cursor, which readNumbers advances as well.
 */
#include "deck/Deck.h"

#include "deck/TextScanner.h"

#include <cctype>

namespace fenwave {

namespace {
void addLine(std::vector<DeckLine>& lines, std::string text, bool hasLineEnd)
{
    // Only one trailing carriage return is removed, so files with CRLF line ends read like files
    // with LF line ends.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    lines.push_back(DeckLine{std::move(text), hasLineEnd});
}

std::vector<DeckLine> splitLines(const std::string& all)
{
    std::vector<DeckLine> lines;
    std::size_t start = 0;
    // A final newline ends the loop without adding an empty extra line. Text after the last
    // newline becomes a line without a line end, and empty input gives no lines.
    while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            addLine(lines, all.substr(start), false);
            break;
        }
        addLine(lines, all.substr(start, end - start), true);
        start = end + 1;
    }
    return lines;
}
} // namespace

Deck Deck::read(std::FILE* file)
{
    std::string all;
    char buffer[8192];
    std::size_t got = 0;
    // Reading stops once fread returns 0, whether at end of file or on a read error.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        all.append(buffer, got);
    return Deck(splitLines(all));
}

Deck Deck::fromText(const std::string& text)
{
    return Deck(splitLines(text));
}

const DeckLine* Deck::nextLine()
{
    if (pos_ >= lines_.size())
        return nullptr;
    return &lines_[pos_++];
}

bool Deck::next(DeckLine& line)
{
    const DeckLine* found = nextLine();
    if (found == nullptr)
        return false;
    line = *found;
    return true;
}

Deck::NumbersResult Deck::readNumbers(std::size_t count, std::vector<double>& out, int& linesUsed,
                                      std::string& lastLine)
{
    out.clear();
    linesUsed = 0;
    lastLine.clear();
    // A blank line is taken and counted but adds no numbers. On NotANumber or EndOfDeck, the lines
    // already taken stay consumed.
    while (out.size() < count) {
        const DeckLine* line = nextLine();
        if (line == nullptr)
            return NumbersResult::EndOfDeck;
        ++linesUsed;
        lastLine = line->asRead();
        TextScanner scanner(line->text);
        double value = 0.0;
        // Once `count` numbers are in, the rest of this line is left behind, because the next read
        // starts at the next line.
        while (out.size() < count && !scanner.atEnd()) {
            if (!scanner.number(value))
                return NumbersResult::NotANumber;
            out.push_back(value);
        }
    }
    return NumbersResult::Ok;
}

std::string instructionCode(const std::string& line)
{
    std::string word;
    TextScanner(line).word(word);
    // substr keeps a word shorter than two characters whole, and a blank line gives an empty code.
    return word.substr(0, 2);
}

std::string upperCase(std::string text)
{
    // The cast to unsigned char keeps bytes above 127 valid arguments for toupper.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace fenwave
