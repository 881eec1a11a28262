#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Kelm
{

// Byte buffer with one position shared by reads and writes. Multi-byte values are big-endian
// unless byte swapping is switched off (then host order). Short reads and writes never throw:
// they set a failure flag that stays set, and the caller carries on.
class NetMessengerStreamBuffer
{
public:
    static constexpr std::uint64_t MaxCapacityBytes = 0xFFFFFFFEu;

    // Wraps bytes owned by the caller; such a buffer never grows.
    NetMessengerStreamBuffer(unsigned char* data, std::uint64_t maxBufLenBytes, bool deleteOnDestroy);
    // Allocates its own storage, which doubles whenever a write does not fit.
    NetMessengerStreamBuffer(bool deleteOnDestroy, std::uint64_t initialCapacityBytes);
    NetMessengerStreamBuffer(NetMessengerStreamBuffer&& other) noexcept;
    ~NetMessengerStreamBuffer();

    NetMessengerStreamBuffer(const NetMessengerStreamBuffer&) = delete;
    NetMessengerStreamBuffer& operator=(const NetMessengerStreamBuffer&) = delete;
    NetMessengerStreamBuffer& operator=(NetMessengerStreamBuffer&&) = delete;

    NetMessengerStreamBuffer& operator>>(unsigned char& c);
    NetMessengerStreamBuffer& operator>>(std::uint32_t& val);
    NetMessengerStreamBuffer& operator>>(float& val);
    NetMessengerStreamBuffer& operator>>(double& val);
    NetMessengerStreamBuffer& operator>>(std::string& s);

    NetMessengerStreamBuffer& operator<<(unsigned char val);
    NetMessengerStreamBuffer& operator<<(std::uint32_t val);
    NetMessengerStreamBuffer& operator<<(float val);
    NetMessengerStreamBuffer& operator<<(double val);
    NetMessengerStreamBuffer& operator<<(const std::string& s);

    // count bytes as they stand, at once; none, and a failed read, when fewer are left.
    bool readBytes(unsigned char* out, std::uint64_t count);

    // Reads a u32 count, then that many items. A count the rest of the buffer cannot hold fails
    // the read before anything is allocated: the list stays empty and the result is false.
    // A payload that ends before the count gives an empty list.
    template <typename T>
    bool readCountedList(std::vector<T>& items);

    void resizeBuffer(unsigned factor);
    // Stores the payload length (bytes after the 8-byte header) at offset 4.
    std::uint32_t finalizeHeader();
    void freeBuffer();
    std::string toString() const;

    // True when the unread rest holds at least count items of itemBytes each.
    bool canHold(std::uint64_t count, std::size_t itemBytes) const;

    const unsigned char* getData() const { return data; }
    std::uint32_t getBytesProcessed() const { return bytesProcessed; }
    std::uint32_t getMaxBufLen() const { return maxBufLen; }
    std::uint32_t getBytesRemaining() const { return maxBufLen - bytesProcessed; }
    bool ownsInternalBuffer() const { return ownsBuffer; }
    bool hasReadFailed() const { return readFailed; }
    bool hasWriteFailed() const { return writeFailed; }
    void setSwapBytes(bool swap) { swapBytes = swap; }
    void setVerbose(bool on) { verbose = on; }

private:
    template <typename T>
    NetMessengerStreamBuffer& readValue(T& val);
    template <typename T>
    NetMessengerStreamBuffer& writeValue(T val);

    bool fits(std::uint64_t n) const { return std::uint64_t(bytesProcessed) + n <= maxBufLen; }
    // Makes room for n more bytes, growing an owned buffer; false when they cannot be written.
    bool makeRoom(std::uint64_t n);
    void advance(std::uint32_t n);
    void failRead(const char* what);
    void failWrite(const char* what);

    bool ownsBuffer = false;
    unsigned char* data = nullptr;
    std::uint32_t maxBufLen = 0;
    bool deleteOnDestroy = false;
    unsigned char* cursor = nullptr;
    std::uint32_t bytesProcessed = 0;
    bool readFailed = false;
    bool writeFailed = false;
    bool swapBytes = true;
    bool verbose = false;
};

// The fewest bytes one item takes on the wire: a string may be its NUL alone.
template <typename T>
constexpr std::size_t smallestWireBytes()
{
    if constexpr (std::is_same_v<T, std::string>)
        return 1;
    else
        return sizeof(T);
}

template <typename T>
bool NetMessengerStreamBuffer::readCountedList(std::vector<T>& items)
{
    items.clear();
    std::uint32_t count = 0;
    const std::uint32_t before = bytesProcessed;
    *this >> count;
    if (bytesProcessed == before)
        return true;
    if (!canHold(count, smallestWireBytes<T>()))
    {
        readFailed = true;
        return false;
    }
    items.resize(count);
    for (T& item : items)
        *this >> item;
    return true;
}

} // namespace Kelm
