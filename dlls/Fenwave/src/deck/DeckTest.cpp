/*
 * Tests reading decks and scanning their text. It covers long lines kept whole with carriage
 * returns removed, instruction codes, free-format numbers spread over lines, and the scanner's
 * numbers, integers, words and blank trimming.
 */
#include "deck/Deck.h"

#include "deck/TextScanner.h"

#include <gtest/gtest.h>

namespace fenwave {
namespace {

TEST(DeckTest, LongLinesStayWholeAndCarriageReturnsGo)
{
    const std::string longLine = "CM " + std::string(5000, 'x');
    Deck deck = Deck::fromText(longLine + "\r\nSY\r\nEN");
    DeckLine line;
    ASSERT_TRUE(deck.next(line));
    // A 5000-character line stays one line, and asRead restores only the newline, not the carriage
    // return.
    EXPECT_EQ(line.text, longLine);
    EXPECT_EQ(line.asRead(), longLine + "\n");
    ASSERT_TRUE(deck.next(line));
    EXPECT_EQ(line.text, "SY");
    ASSERT_TRUE(deck.next(line));
    // The last line has no newline, so asRead returns it bare.
    EXPECT_EQ(line.asRead(), "EN");
    EXPECT_FALSE(deck.next(line));
}

TEST(DeckTest, InstructionCodeIsTheFirstWordCutToTwo)
{
    EXPECT_EQ(instructionCode("SYSTEM L C A G"), "SY");
    EXPECT_EQ(instructionCode(" \tco 1 2"), "co");
    EXPECT_EQ(instructionCode("E"), "E");
    EXPECT_EQ(instructionCode("   "), "");
}

TEST(DeckTest, FreeFormatNumbersSpreadOverLinesAndSkipTheRest)
{
    Deck deck = Deck::fromText("1 2\n\n3 4 5\nnext\n");
    std::vector<double> values;
    int lines = 0;
    std::string last;
    ASSERT_EQ(deck.readNumbers(4, values, lines, last), Deck::NumbersResult::Ok);
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4}));
    // The blank line counts among the three lines used. The 5 is left unread, so the line after it
    // comes next.
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(last, "3 4 5\n");
    DeckLine line;
    ASSERT_TRUE(deck.next(line));
    EXPECT_EQ(line.text, "next");

    Deck shortDeck = Deck::fromText("1 2\n");
    EXPECT_EQ(shortDeck.readNumbers(3, values, lines, last), Deck::NumbersResult::EndOfDeck);
    Deck wordDeck = Deck::fromText("1 x 2\n");
    EXPECT_EQ(wordDeck.readNumbers(3, values, lines, last), Deck::NumbersResult::NotANumber);
}

TEST(TextScannerTest, NumbersStopAtForeignCharactersAndRefuseNonFinite)
{
    TextScanner scanner("  12.5e1abc\t-3 inf nan 1e999");
    double value = 0;
    ASSERT_TRUE(scanner.number(value));
    // 12.5e1 is read as 125 and the scan stops at the letter, which the following word read then
    // takes.
    EXPECT_EQ(value, 125.0);
    std::string word;
    ASSERT_TRUE(scanner.word(word));
    EXPECT_EQ(word, "abc");
    int integer = 0;
    ASSERT_TRUE(scanner.integer(integer));
    EXPECT_EQ(integer, -3);
    // inf, nan and 1e999 are each refused as numbers and then skipped as a word; 1e999 is beyond
    // the range of a double.
    EXPECT_FALSE(scanner.number(value));
    ASSERT_TRUE(scanner.word(word));
    EXPECT_FALSE(scanner.number(value));
    ASSERT_TRUE(scanner.word(word));
    EXPECT_FALSE(scanner.number(value));
}

TEST(TextScannerTest, TrimBlanksKeepsHighBytes)
{
    EXPECT_EQ(trim_blanks(" \t track file.trk \r\n"), "track file.trk");
    // Bytes above 127, here a UTF-8 accented letter, are not taken for blanks.
    EXPECT_EQ(trim_blanks("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(trim_blanks(" \t "), "");
}

} // namespace
} // namespace fenwave
