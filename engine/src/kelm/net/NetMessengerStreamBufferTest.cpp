/*
 * Checks NetMessengerStreamBuffer's exact wire bytes and its failure rules with GoogleTest.
 * Parameterized suites pin the bytes each kind of write produces and show that a read one byte
 * short fails without moving the position or touching its target. Single tests cover round trips,
 * sticky flags, verbose messages, growth, headers, ownership and counted lists. Many read tests
 * wrap a byte vector or the writer's own storage, so the bytes under test can be inspected
 * directly.
 */
#include "net/NetMessengerStreamBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using Bytes = std::vector<unsigned char>;
using ::testing::ElementsAreArray;

// Copies only the bytes up to the shared position, so unused capacity never enters a comparison.
Bytes writtenBytes(const NetMessengerStreamBuffer& buf)
{
    return Bytes(buf.getData(), buf.getData() + buf.getBytesProcessed());
}

// name becomes the test's suffix, write performs the writes, expected is the exact byte sequence
// they must leave.
struct EncodingCase
{
    const char* name;
    std::function<void(NetMessengerStreamBuffer&)> write;
    Bytes expected;
};

// Lets GoogleTest print a failing case by its name rather than by its function object and bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class StreamBufferEncoding : public ::testing::TestWithParam<EncodingCase>
{
};

// A fresh 64-byte owned buffer is big enough that growth never takes part, so any difference is in
// encoding alone.
TEST_P(StreamBufferEncoding, WritesTheWireBytes)
{
    NetMessengerStreamBuffer buf(true, 64);
    GetParam().write(buf);
    EXPECT_THAT(writtenBytes(buf), ElementsAreArray(GetParam().expected));
    EXPECT_FALSE(buf.hasWriteFailed());
}

// Floats and doubles are IEEE 754 bit patterns in big-endian order, e.g. 1.0f is 3F 80 00 00;
// strings end in one NUL and stop at their first embedded NUL, so "ab\0c" gives three bytes;
// values follow with no padding.
INSTANTIATE_TEST_SUITE_P(
    BigEndianByDefault, StreamBufferEncoding,
    ::testing::Values(
        EncodingCase{"Byte", [](auto& b) { b << static_cast<unsigned char>(0xAB); }, {0xAB}},
        EncodingCase{"U32Twelve", [](auto& b) { b << std::uint32_t{12}; }, {0x00, 0x00, 0x00, 0x0C}},
        EncodingCase{"U32Max", [](auto& b) { b << std::uint32_t{0xFFFFFFFE}; }, {0xFF, 0xFF, 0xFF, 0xFE}},
        EncodingCase{"FloatOne", [](auto& b) { b << 1.0f; }, {0x3F, 0x80, 0x00, 0x00}},
        EncodingCase{"FloatMinusTwoAndAHalf", [](auto& b) { b << -2.5f; }, {0xC0, 0x20, 0x00, 0x00}},
        EncodingCase{"DoubleOne", [](auto& b) { b << 1.0; }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        EncodingCase{"StringAbc", [](auto& b) { b << std::string("abc"); }, {0x61, 0x62, 0x63, 0x00}},
        EncodingCase{"EmptyString", [](auto& b) { b << std::string(); }, {0x00}},
        EncodingCase{"StringStopsAtItsFirstNul", [](auto& b) { b << std::string("ab\0c", 4); },
                     {0x61, 0x62, 0x00}},
        EncodingCase{"ValuesFollowUnaligned",
                     [](auto& b) { b << static_cast<unsigned char>(1) << std::uint32_t{2} << std::string("x"); },
                     {0x01, 0x00, 0x00, 0x00, 0x02, 0x78, 0x00}},
        EncodingCase{"HostOrderWithoutSwap",
                     [](auto& b) {
                         // With swapping off, the u32 12 comes out as 0C 00 00 00, which is the
                         // order of a little-endian host.
                         b.setSwapBytes(false);
                         b << std::uint32_t{12};
                     },
                     {0x0C, 0x00, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamBufferRoundTrip, ReadsBackEveryKindInOrder)
{
    NetMessengerStreamBuffer out(true, 64);
    out << static_cast<unsigned char>(200) << std::uint32_t{0xDEADBEEF} << -2.5f << 0.1 << std::string("hello")
        << std::string();
    // The wrapping constructor takes a non-const pointer; this buffer only reads, so the writer's
    // bytes stay as written.
    NetMessengerStreamBuffer in(const_cast<unsigned char*>(out.getData()), out.getBytesProcessed(), false);
    unsigned char c = 0;
    std::uint32_t u = 0;
    float f = 0;
    double d = 0;
    // Both strings start non-empty so the test shows a read replaces them, even with the empty
    // string from a lone NUL.
    std::string s1 = "old";
    std::string s2 = "old";
    in >> c >> u >> f >> d >> s1 >> s2;
    EXPECT_EQ(c, 200);
    EXPECT_EQ(u, 0xDEADBEEFu);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(s1, "hello");
    EXPECT_EQ(s2, "");
    EXPECT_EQ(in.getBytesProcessed(), out.getBytesProcessed());
    EXPECT_FALSE(in.hasReadFailed());
}

// A zero-byte read succeeds and moves nothing; then four of the five bytes are copied and the
// position lands on the fifth.
TEST(StreamBufferBytes, ReadAsTheyStandAndMoveThePositionPastThem)
{
    Bytes bytes = {0x10, 0x20, 0x30, 0x40, 0x50};
    NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    unsigned char got[4] = {};
    EXPECT_TRUE(buf.readBytes(got, 0));
    EXPECT_TRUE(buf.readBytes(got, 4));
    EXPECT_EQ(Bytes(got, got + 4), (Bytes{0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(buf.getBytesProcessed(), 4u);
    EXPECT_FALSE(buf.hasReadFailed());
}

// The NUL is consumed with the string, so the position is 3 and 0x63 is left for the next read.
TEST(StreamBufferStringRead, StopsAfterTheFirstNul)
{
    Bytes bytes{0x61, 0x62, 0x00, 0x63};
    NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    std::string s;
    buf >> s;
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(buf.getBytesProcessed(), 3u);
    EXPECT_FALSE(buf.hasReadFailed());
}

// Without a NUL the read runs to the end: the position passes both bytes, the target is cleared
// rather than kept, and the flag is set.
TEST(StreamBufferStringRead, WithoutNulFailsEmptyAtTheEnd)
{
    Bytes bytes{0x61, 0x62};
    NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    std::string s = "previous";
    buf >> s;
    EXPECT_TRUE(buf.hasReadFailed());
    EXPECT_EQ(s, "");
    EXPECT_EQ(buf.getBytesProcessed(), 2u);
}

// The first read takes the lone NUL; the second finds nothing and, unlike the no-NUL case, keeps
// its target and the position at 1.
TEST(StreamBufferStringRead, WithNothingLeftLeavesTheTargetAlone)
{
    Bytes bytes{0x00};
    NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    std::string first;
    std::string second = "kept";
    buf >> first >> second;
    EXPECT_TRUE(buf.hasReadFailed());
    EXPECT_EQ(second, "kept");
    EXPECT_EQ(buf.getBytesProcessed(), 1u);
}

// available counts bytes left after a one-byte skip; readKeepsOldValue reads one byte more than
// that and reports whether its target kept its starting value.
struct ShortReadCase
{
    const char* name;
    std::size_t available;
    std::function<bool(NetMessengerStreamBuffer&)> readKeepsOldValue;
};

void PrintTo(const ShortReadCase& c, std::ostream* os) { *os << c.name; }

class StreamBufferShortRead : public ::testing::TestWithParam<ShortReadCase>
{
};

// The one-byte skip first puts the position at 1, so the test can show the short read leaves it
// there rather than at the start.
TEST_P(StreamBufferShortRead, FailsWithoutMovingOrChangingTheTarget)
{
    Bytes bytes(GetParam().available + 1, 0x5A);
    NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    unsigned char skip = 0;
    buf >> skip;
    EXPECT_TRUE(GetParam().readKeepsOldValue(buf));
    EXPECT_TRUE(buf.hasReadFailed());
    EXPECT_EQ(buf.getBytesProcessed(), 1u);
}

// Each case is exactly one byte short: 0 left for a byte, 3 for a u32, float or four-byte
// readBytes, 7 for a double.
INSTANTIATE_TEST_SUITE_P(
    ReadsPastTheEnd, StreamBufferShortRead,
    ::testing::Values(ShortReadCase{"ByteWithNoneLeft", 0,
                                    [](auto& b) {
                                        unsigned char v = 7;
                                        b >> v;
                                        return v == 7;
                                    }},
                      ShortReadCase{"U32WithThreeLeft", 3,
                                    [](auto& b) {
                                        std::uint32_t v = 77;
                                        b >> v;
                                        return v == 77;
                                    }},
                      ShortReadCase{"FloatWithThreeLeft", 3,
                                    [](auto& b) {
                                        float v = 1.5f;
                                        b >> v;
                                        return v == 1.5f;
                                    }},
                      ShortReadCase{"DoubleWithSevenLeft", 7,
                                    [](auto& b) {
                                        double v = 2.5;
                                        b >> v;
                                        return v == 2.5;
                                    }},
                      ShortReadCase{"FourBytesWithThreeLeft", 3,
                                    [](auto& b) {
                                        unsigned char v[4] = {1, 2, 3, 4};
                                        return !b.readBytes(v, 4) && v[0] == 1 && v[3] == 4;
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The double needs 8 of 4 bytes and fails without moving, so the u32 then reads 00 00 00 01 as 1;
// the read flag stays set and the write flag is separate.
TEST(StreamBufferFailureFlags, StaySetAfterLaterSuccess)
{
    Bytes bytes{0, 0, 0, 1};
    NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    double tooWide = 0;
    std::uint32_t fits = 0;
    buf >> tooWide >> fits;
    EXPECT_EQ(fits, 1u);
    EXPECT_TRUE(buf.hasReadFailed());
    EXPECT_FALSE(buf.hasWriteFailed());
}

// Both buffers wrap the same single byte; only the verbose one prints, one line for each of its
// three failures in order.
TEST(StreamBufferFailureFlags, VerboseBufferPrintsOneLinePerFailure)
{
    Bytes bytes{0x61};
    NetMessengerStreamBuffer quiet(bytes.data(), bytes.size(), false);
    NetMessengerStreamBuffer verbose(bytes.data(), bytes.size(), false);
    verbose.setVerbose(true);
    std::uint32_t u = 0;
    std::string s;

    ::testing::internal::CaptureStdout();
    quiet >> u;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    ::testing::internal::CaptureStdout();
    verbose >> u >> s;
    verbose << std::uint32_t{1};
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "NetMessengerStreamBuffer::operator>> ( T& val )... Buffer is empty... Cannot extract from stream...\n"
              "NetMessengerStreamBuffer::operator>> ( std::string& s )... Buffer is empty... Cannot extract from "
              "stream...\n"
              "NetMessengerStreamBuffer::operator<< ( T val )... Buffer is full... Cannot insert into stream...\n");
}

// Two u32 values fill 8 bytes exactly without growth; the third needs 4 more, so capacity doubles
// to 16 and the first 8 bytes carry over.
TEST(StreamBufferGrowth, FullOwnedBufferDoublesAndKeepsItsBytes)
{
    NetMessengerStreamBuffer buf(true, 8);
    buf << std::uint32_t{0x01020304} << std::uint32_t{0x05060708};
    ASSERT_EQ(buf.getMaxBufLen(), 8u);
    buf << std::uint32_t{0x090A0B0C};
    EXPECT_EQ(buf.getMaxBufLen(), 16u);
    EXPECT_THAT(writtenBytes(buf), ElementsAreArray(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(buf.hasWriteFailed());
}

// Capacities 0, 1 and 3 are all below a double's 8 bytes; the write must still succeed, though
// doubling 0 alone would stay 0.
TEST(StreamBufferGrowth, TinyOrEmptyOwnedBufferGrowsUntilTheValueFits)
{
    for (const std::uint64_t capacity : {0u, 1u, 3u})
    {
        NetMessengerStreamBuffer buf(true, capacity);
        buf << 1.0;
        EXPECT_THAT(writtenBytes(buf), ElementsAreArray(Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0})) << capacity;
        EXPECT_FALSE(buf.hasWriteFailed()) << capacity;
    }
}

// The u32 needs 4 bytes with 3 left, so none of it is written: position stays 3 and the trailing
// 9s are untouched.
TEST(StreamBufferGrowth, WrappedFullBufferRefusesWritesAndKeepsItsBytes)
{
    Bytes bytes{9, 9, 9, 9, 9, 9};
    NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    buf << static_cast<unsigned char>(1) << static_cast<unsigned char>(2) << static_cast<unsigned char>(3);
    buf << std::uint32_t{0xFFFFFFFF};
    EXPECT_TRUE(buf.hasWriteFailed());
    EXPECT_EQ(buf.getBytesProcessed(), 3u);
    EXPECT_THAT(bytes, ElementsAreArray(Bytes{1, 2, 3, 9, 9, 9}));
}

// Unlike a u32, a string that does not fit is written in part: three characters land and the write
// still counts as failed.
TEST(StreamBufferGrowth, WrappedBufferTakesTheStartOfATooLongString)
{
    Bytes bytes{9, 9, 9};
    NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    buf << std::string("abcd");
    EXPECT_TRUE(buf.hasWriteFailed());
    EXPECT_THAT(bytes, ElementsAreArray(Bytes{0x61, 0x62, 0x63}));
}

// The wrapped buffer keeps its length of 2; the owned one, asked for factor 1, doubles 4 to 8 and
// keeps its bytes.
TEST(StreamBufferResize, RefusesWrappedAndDoublesOnFactorsBelowTwo)
{
    Bytes bytes{1, 2};
    NetMessengerStreamBuffer wrapped(bytes.data(), bytes.size(), false);
    NetMessengerStreamBuffer owned(true, 4);
    owned << std::uint32_t{0x0A0B0C0D};

    ::testing::internal::CaptureStdout();
    wrapped.resizeBuffer(4);
    owned.resizeBuffer(1);
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(wrapped.getMaxBufLen(), 2u);
    EXPECT_EQ(owned.getMaxBufLen(), 8u);
    EXPECT_THAT(writtenBytes(owned), ElementsAreArray(Bytes{0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_THAT(printed, ::testing::HasSubstr("Cannot resize buffer, internal buffer is not owned by this instance, "
                                              "it was passed in as a constructor param...\n"));
    EXPECT_THAT(printed, ::testing::HasSubstr(": User requested to resizeBuffer by factor of 1.\nThis does not make "
                                              "the buffer larger, defaulting to doubling the size.\n"));
}

// Type code, placeholder 1 and three u32 values make 20 bytes; finalizeHeader returns that total,
// keeps the position and writes 20 - 8 = 12 at offset 4.
TEST(StreamBufferHeader, FinalizeStoresThePayloadLength)
{
    NetMessengerStreamBuffer buf(true, 16384);
    buf << std::uint32_t{0xAABBCCDD} << std::uint32_t{1};
    buf << std::uint32_t{1} << std::uint32_t{2} << std::uint32_t{3};
    EXPECT_EQ(buf.finalizeHeader(), 20u);
    EXPECT_EQ(buf.getBytesProcessed(), 20u);
    const Bytes written = writtenBytes(buf);
    EXPECT_THAT(Bytes(written.begin() + 4, written.begin() + 8), ElementsAreArray(Bytes{0, 0, 0, 12}));
    EXPECT_THAT(Bytes(written.begin(), written.begin() + 4), ElementsAreArray(Bytes{0xAA, 0xBB, 0xCC, 0xDD}));
}

// A 6-byte wrapped buffer cannot hold an 8-byte header: finalizeHeader returns the 5 bytes
// written, sets the write flag and changes no byte.
TEST(StreamBufferHeader, FinalizeFailsOnAWrappedBufferShorterThanAHeader)
{
    Bytes bytes{1, 2, 3, 4, 5, 6};
    NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    buf << std::uint32_t{0} << static_cast<unsigned char>(0);
    EXPECT_EQ(buf.finalizeHeader(), 5u);
    EXPECT_TRUE(buf.hasWriteFailed());
    EXPECT_EQ(buf.getBytesProcessed(), 5u);
    EXPECT_THAT(bytes, ElementsAreArray(Bytes{0, 0, 0, 0, 0, 6}));
}

// The dump lists all capacity bytes even though the position is still 0.
TEST(StreamBufferDump, ListsEveryByteOfTheCapacity)
{
    Bytes bytes{1, 2, 3, 4};
    const NetMessengerStreamBuffer buf(bytes.data(), bytes.size(), false);
    EXPECT_EQ(buf.toString(), "Buffer Data, one byte at a time... (max buf len: 4, cur buf len: 0,)\n"
                              "Owns Internal Buffer: 0:\n"
                              "1 2 3 4 \n");
}

// The target takes storage, position and capacity; the source keeps null data and zero sizes but
// still reports owning a buffer.
TEST(StreamBufferOwnership, MoveLeavesTheSourceWithoutStorage)
{
    NetMessengerStreamBuffer source(true, 16);
    source << std::uint32_t{5};
    const unsigned char* storage = source.getData();
    NetMessengerStreamBuffer target(std::move(source));
    EXPECT_EQ(target.getData(), storage);
    EXPECT_EQ(target.getBytesProcessed(), 4u);
    EXPECT_EQ(target.getMaxBufLen(), 16u);
    EXPECT_EQ(source.getData(), nullptr);
    EXPECT_EQ(source.getBytesProcessed(), 0u);
    EXPECT_EQ(source.getMaxBufLen(), 0u);
    EXPECT_TRUE(source.ownsInternalBuffer());
}

// With null data and capacity 0 the u32 read fails and leaves 9 in place.
TEST(StreamBufferOwnership, FreeBufferLeavesNothingToReadOrDump)
{
    NetMessengerStreamBuffer buf(false, 8);
    buf << std::uint32_t{5};
    buf.freeBuffer();
    std::uint32_t v = 9;
    buf >> v;
    EXPECT_EQ(v, 9u);
    EXPECT_TRUE(buf.hasReadFailed());
    EXPECT_EQ(buf.getData(), nullptr);
    EXPECT_THAT(buf.toString(), ::testing::HasSubstr("max buf len: 0"));
}

// EXPECT_DEATH matches what the child writes to stderr, so stdout is redirected there to catch the
// message printed before the abort: one above MaxCapacityBytes for a wrapped buffer, 2^32 for an
// owned one.
TEST(StreamBufferCapacityDeathTest, AbortsAboveTheLargestPayload)
{
    EXPECT_DEATH(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            NetMessengerStreamBuffer buf(nullptr, 0xFFFFFFFFull, false);
        },
        "User requested maxBufLenBytes of size 4294967295 bytes\\.\\.\\. That overflows max NetMsg size");
    EXPECT_DEATH(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            NetMessengerStreamBuffer buf(true, 0x100000000ull);
        },
        "User requested initialCapacityBytes of size 4294967296 bytes");
}

// Reading 42 afterwards shows the list stopped exactly after its third float, 12 bytes past the
// count.
TEST(StreamBufferCountedList, ReadsACountThatTheRestCanHold)
{
    NetMessengerStreamBuffer out(true, 64);
    out << std::uint32_t{3} << 1.0f << 2.0f << 3.0f << std::uint32_t{42};
    NetMessengerStreamBuffer in(const_cast<unsigned char*>(out.getData()), out.getBytesProcessed(), false);
    std::vector<float> items;
    std::uint32_t after = 0;
    EXPECT_TRUE(in.readCountedList(items));
    in >> after;
    EXPECT_THAT(items, ElementsAreArray({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(after, 42u);
    EXPECT_FALSE(in.hasReadFailed());
}

// An empty string is still one byte, its NUL, so it counts toward the size check.
TEST(StreamBufferCountedList, ReadsStringsOfOneByteOrMore)
{
    NetMessengerStreamBuffer out(true, 64);
    out << std::uint32_t{3} << std::string("ab") << std::string() << std::string("c");
    NetMessengerStreamBuffer in(const_cast<unsigned char*>(out.getData()), out.getBytesProcessed(), false);
    std::vector<std::string> items;
    EXPECT_TRUE(in.readCountedList(items));
    EXPECT_THAT(items, ElementsAreArray({"ab", "", "c"}));
    EXPECT_FALSE(in.hasReadFailed());

    // Four strings need at least four bytes; only three follow the count.
    NetMessengerStreamBuffer tooFew(true, 16);
    tooFew << std::uint32_t{4} << std::string("a") << std::string();
    NetMessengerStreamBuffer in4(const_cast<unsigned char*>(tooFew.getData()), tooFew.getBytesProcessed(), false);
    std::vector<std::string> none;
    // Four strings need at least 4 bytes but only 3 follow the count, so no item is read.
    EXPECT_FALSE(in4.readCountedList(none));
    EXPECT_TRUE(none.empty());
}

// Count 3 has only 8 bytes after it, short of 3 × 4 = 12; 0xFFFFFFFF is refused the same way, and
// the old item is cleared either way.
TEST(StreamBufferCountedList, RefusesACountTheRestCannotHold)
{
    for (const std::uint32_t count : {3u, 0xFFFFFFFFu})
    {
        NetMessengerStreamBuffer out(true, 64);
        out << count << 1.0f << 2.0f; // one item short of three
        NetMessengerStreamBuffer in(const_cast<unsigned char*>(out.getData()), out.getBytesProcessed(), false);
        std::vector<float> items{9.0f};
        EXPECT_FALSE(in.readCountedList(items)) << count;
        EXPECT_TRUE(items.empty()) << count;
        EXPECT_TRUE(in.hasReadFailed()) << count;
    }
}

// Two bytes cannot hold the u32 count, so the position does not move and the list comes back empty
// with true.
TEST(StreamBufferCountedList, MissingCountGivesAnEmptyList)
{
    Bytes bytes{0, 0};
    NetMessengerStreamBuffer in(bytes.data(), bytes.size(), false);
    std::vector<std::uint32_t> items{1};
    EXPECT_TRUE(in.readCountedList(items));
    EXPECT_TRUE(items.empty());
}

} // namespace
} // namespace Kelm
