/*
 * Serializes and deserializes single bytes, 32-bit integers, floats, doubles and NUL-terminated
 * strings through one cursor over a byte buffer. That buffer is either borrowed from the caller or
 * owned and grown on demand. Every read and write checks room first. A failed item sets readFailed
 * or writeFailed, prints a message if verbose is set, and leaves the cursor alone, except that a
 * string read with no terminator jumps to the end and a string write keeps the bytes written
 * before room ran out. cursor is always recomputed as data plus bytesProcessed, so growing the
 * buffer keeps the position; multi-byte values pass through encode and decode, which use
 * big-endian order when swapBytes is set.
 */
#include "net/NetMessengerStreamBuffer.h"

#include "net/NetLinkDiagnostics.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <iostream>
#include <iterator>

namespace Kelm
{
namespace
{

// These messages are printed only when verbose is set, and each one names the operator that
// failed.
constexpr const char* ReadByteLine =
    "NetMessengerStreamBuffer::operator>> ( unsigned char& c )... Buffer is empty... Cannot extract from stream...\n";
constexpr const char* ReadValueLine =
    "NetMessengerStreamBuffer::operator>> ( T& val )... Buffer is empty... Cannot extract from stream...\n";
constexpr const char* ReadStringLine =
    "NetMessengerStreamBuffer::operator>> ( std::string& s )... Buffer is empty... Cannot extract from stream...\n";
constexpr const char* WriteByteLine =
    "NetMessengerStreamBuffer::operator<< ( unsigned char& val )... Buffer is full... Cannot insert into stream...\n";
constexpr const char* WriteValueLine =
    "NetMessengerStreamBuffer::operator<< ( T val )... Buffer is full... Cannot insert into stream...\n";
constexpr const char* WriteStringLine =
    "NetMessengerStreamBuffer::operator<< ( char* cString )... Buffer is full... Cannot insert into stream...\n";

// Checked before the narrowing cast to 32 bits in both constructors; a larger request ends the
// process, and the flush gets the message out before abort.
void abortOnOversizedCapacity(const char* paramName, std::uint64_t requested, const std::string& where)
{
    if (requested <= NetMessengerStreamBuffer::MaxCapacityBytes)
        return;
    std::cout << fmt::format("ERROR {:s}: User requested {:s} of size {:d} bytes... That overflows max NetMsg "
                             "size of unsigned 32-bit int... aborting...\n",
                             where, paramName, requested)
              << std::flush;
    std::abort();
}

// Big-endian when swapping (the wire order), host order otherwise.
template <typename T>
void encode(T val, unsigned char* out, bool bigEndian)
{
    // The value's bytes are copied, then reversed only on a little-endian host, since a big-endian
    // host already holds them in wire order. Example: uint32 0x01020304 with bigEndian set is
    // stored as 01 02 03 04.
    std::memcpy(out, &val, sizeof(T));
    if (bigEndian && std::endian::native == std::endian::little)
        std::reverse(out, out + sizeof(T));
}

template <typename T>
T decode(const unsigned char* in, bool bigEndian)
{
    unsigned char bytes[sizeof(T)];
    // Copied into a local array first so the reversal never touches the input buffer, which is
    // const.
    std::memcpy(bytes, in, sizeof(T));
    if (bigEndian && std::endian::native == std::endian::little)
        std::reverse(bytes, bytes + sizeof(T));
    T val;
    std::memcpy(&val, bytes, sizeof(T));
    return val;
}

} // namespace

// Borrows data without owning it: resizeBuffer refuses to grow it, and deleteOnDestroy alone
// decides whether the destructor frees it.
NetMessengerStreamBuffer::NetMessengerStreamBuffer(unsigned char* data, std::uint64_t maxBufLenBytes,
                                                   bool deleteOnDestroy)
    : ownsBuffer(false), data(data), deleteOnDestroy(deleteOnDestroy), cursor(data)
{
    abortOnOversizedCapacity("maxBufLenBytes", maxBufLenBytes, netLinkWhere());
    maxBufLen = static_cast<std::uint32_t>(maxBufLenBytes);
}

NetMessengerStreamBuffer::NetMessengerStreamBuffer(bool deleteOnDestroy, std::uint64_t initialCapacityBytes)
    : ownsBuffer(true), deleteOnDestroy(deleteOnDestroy)
{
    abortOnOversizedCapacity("initialCapacityBytes", initialCapacityBytes, netLinkWhere());
    maxBufLen = static_cast<std::uint32_t>(initialCapacityBytes);
    // A zero capacity still gets an allocation, and makeRoom grows it on the first write.
    data = new unsigned char[maxBufLen];
    cursor = data;
}

NetMessengerStreamBuffer::NetMessengerStreamBuffer(NetMessengerStreamBuffer&& other) noexcept
    : ownsBuffer(other.ownsBuffer), data(other.data), maxBufLen(other.maxBufLen),
      deleteOnDestroy(other.deleteOnDestroy), cursor(other.cursor), bytesProcessed(other.bytesProcessed),
      readFailed(other.readFailed), writeFailed(other.writeFailed), swapBytes(other.swapBytes),
      verbose(other.verbose)
{
    // The source gives up its pointer and its deleteOnDestroy, so only the new object frees the
    // buffer.
    other.data = nullptr;
    other.cursor = nullptr;
    other.maxBufLen = 0;
    other.bytesProcessed = 0;
    other.deleteOnDestroy = false;
}

NetMessengerStreamBuffer::~NetMessengerStreamBuffer()
{
    // Freeing depends only on deleteOnDestroy, independent of ownsBuffer.
    if (deleteOnDestroy)
        delete[] data;
    data = nullptr;
}

void NetMessengerStreamBuffer::freeBuffer()
{
    delete[] data;
    data = nullptr;
    cursor = nullptr;
    // Nothing is left to read, write or dump.
    maxBufLen = 0;
    bytesProcessed = 0;
}

void NetMessengerStreamBuffer::advance(std::uint32_t n)
{
    // The cursor is derived from the offset rather than stepped, so the two stay in step after a
    // resize.
    bytesProcessed += n;
    cursor = data + bytesProcessed;
}

void NetMessengerStreamBuffer::failRead(const char* what)
{
    readFailed = true;
    if (verbose)
        std::cout << what;
}

void NetMessengerStreamBuffer::failWrite(const char* what)
{
    writeFailed = true;
    if (verbose)
        std::cout << what;
}

bool NetMessengerStreamBuffer::canHold(std::uint64_t count, std::size_t itemBytes) const
{
    // Dividing instead of multiplying count by itemBytes avoids overflow. With 41 bytes left, 10
    // items of 4 bytes fit because 41 / 4 = 10. Zero-sized items always fit.
    return itemBytes == 0 || count <= getBytesRemaining() / itemBytes;
}

bool NetMessengerStreamBuffer::makeRoom(std::uint64_t n)
{
    // A small or empty owned buffer may need more than one doubling; growth stops at the
    // largest capacity a 32-bit payload length can describe.
    while (ownsBuffer && !fits(n) && maxBufLen < MaxCapacityBytes)
        resizeBuffer(2);
    // Borrowed buffers never grow, so for them this is a plain fits check. Example: an owned empty
    // buffer asked for 4 bytes grows from 0 to 2 and then to 4.
    return fits(n);
}

template <typename T>
NetMessengerStreamBuffer& NetMessengerStreamBuffer::readValue(T& val)
{
    // A short buffer leaves val untouched and the cursor where it was.
    if (!fits(sizeof(T)))
    {
        failRead(ReadValueLine);
        return *this;
    }
    val = decode<T>(cursor, swapBytes);
    advance(sizeof(T));
    return *this;
}

template <typename T>
NetMessengerStreamBuffer& NetMessengerStreamBuffer::writeValue(T val)
{
    if (!makeRoom(sizeof(T)))
    {
        failWrite(WriteValueLine);
        return *this;
    }
    encode(val, cursor, swapBytes);
    advance(sizeof(T));
    return *this;
}

NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator>>(unsigned char& c)
{
    if (!fits(1))
    {
        failRead(ReadByteLine);
        return *this;
    }
    c = *cursor;
    advance(1);
    return *this;
}

bool NetMessengerStreamBuffer::readBytes(unsigned char* out, std::uint64_t count)
{
    if (!fits(count))
    {
        failRead(ReadByteLine);
        return false;
    }
    if (count > 0)
        std::memcpy(out, cursor, count);
    // A zero count passes fits and advances by nothing; memcpy is skipped so it is never handed a
    // null out.
    advance(static_cast<std::uint32_t>(count));
    return true;
}

NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator>>(std::uint32_t& val) { return readValue(val); }
NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator>>(float& val) { return readValue(val); }
NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator>>(double& val) { return readValue(val); }

NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator>>(std::string& s)
{
    if (!fits(1))
    {
        failRead(ReadStringLine);
        return *this;
    }
    s.clear();
    const unsigned char* const start = cursor;
    // The terminator is searched for up to the end of capacity, not just up to what was written.
    const unsigned char* const end = data + maxBufLen;
    const unsigned char* const nul = std::find(start, end, '\0');
    if (nul == end)
    {
        // With no terminator the cursor moves to the end and s stays empty, so later reads fail as
        // well.
        advance(static_cast<std::uint32_t>(end - start));
        failRead(ReadStringLine);
        return *this;
    }
    // Example: bytes 'h','i',0 give s = "hi" and advance by 3, which consumes the terminator.
    s.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(nul - start));
    advance(static_cast<std::uint32_t>(nul - start) + 1);
    return *this;
}

NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator<<(unsigned char val)
{
    if (!makeRoom(1))
    {
        failWrite(WriteByteLine);
        return *this;
    }
    *cursor = val;
    advance(1);
    return *this;
}

NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator<<(std::uint32_t val) { return writeValue(val); }
NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator<<(float val) { return writeValue(val); }
NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator<<(double val) { return writeValue(val); }

NetMessengerStreamBuffer& NetMessengerStreamBuffer::operator<<(const std::string& s)
{
    // strlen stops at the first embedded NUL, so only the text before it is written, and the
    // loop's <= adds one terminator. Example: "hi" takes 3 bytes.
    const std::size_t textLen = std::strlen(s.c_str());
    for (std::size_t i = 0; i <= textLen; ++i)
    {
        // Room is checked byte by byte so an owned buffer can grow in the middle of a string; on
        // failure the bytes already written stay in place.
        if (!makeRoom(1))
        {
            failWrite(WriteStringLine);
            return *this;
        }
        *cursor = static_cast<unsigned char>(s.c_str()[i]);
        advance(1);
    }
    return *this;
}

void NetMessengerStreamBuffer::resizeBuffer(unsigned factor)
{
    if (!ownsBuffer)
    {
        std::cout << "Cannot resize buffer, internal buffer is not owned by this instance, it was passed in as a "
                     "constructor param...\n";
        return;
    }
    if (factor < 2)
    {
        std::cout << fmt::format("WARNING {:s}: User requested to resizeBuffer by factor of {:d}.\nThis does not "
                                 "make the buffer larger, defaulting to doubling the size.\n",
                                 netLinkWhere(), factor);
        factor = 2;
    }
    // An empty buffer would stay empty under any factor, so it starts from one byte.
    const std::uint64_t base = std::max<std::uint64_t>(maxBufLen, 1);
    // Capped at MaxCapacityBytes, so a buffer already at the cap is reallocated at the same size.
    const std::uint64_t newLen = std::min<std::uint64_t>(base * factor, MaxCapacityBytes);
    auto* grown = new unsigned char[newLen];
    if (data != nullptr)
        std::memcpy(grown, data, maxBufLen);
    delete[] data;
    data = grown;
    maxBufLen = static_cast<std::uint32_t>(newLen);
    // Rebuilt from bytesProcessed because the old cursor pointed into the freed block.
    cursor = data + bytesProcessed;
}

std::uint32_t NetMessengerStreamBuffer::finalizeHeader()
{
    // The header is two 32-bit words, message ID and then payload length, so the value stored at
    // offset 4 is the total minus 8: a 20-byte message stores 12.
    const std::uint32_t length = bytesProcessed;
    bytesProcessed = 4; // the room checks measure from the position
    // Room for bytes 4 to 7 is checked by moving the position there, and the real position is
    // restored afterwards whether or not the write succeeded.
    if (makeRoom(4))
        encode(length - 8, data + 4, swapBytes);
    else
        failWrite(WriteValueLine);
    bytesProcessed = length;
    cursor = data + bytesProcessed;
    return length;
}

std::string NetMessengerStreamBuffer::toString() const
{
    std::string out = fmt::format("Buffer Data, one byte at a time... (max buf len: {:d}, cur buf len: {:d},)\n"
                                  "Owns Internal Buffer: {:d}:\n",
                                  maxBufLen, bytesProcessed, ownsBuffer ? 1 : 0);
    // Every byte up to capacity is printed as a decimal, including bytes that were never written.
    for (std::uint32_t i = 0; i < maxBufLen; ++i)
        fmt::format_to(std::back_inserter(out), "{:d} ", data[i]);
    out += "\n";
    return out;
}

} // namespace Kelm
