#pragma once

#include "math/VectorT.h"
#include "net/NetMessengerStreamBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Kelm
{

// Payload pieces of the catalog messages. A value the payload is too short to hold keeps its
// zero; a count whose items the rest of the payload cannot hold refuses the payload (false)
// before anything is allocated.

// The next u32, or 0 when the payload has ended.
std::uint32_t readCount(NetMessengerStreamBuffer& buf);

// count items of T, where the count was read already.
template <typename T>
bool readItems(NetMessengerStreamBuffer& buf, std::uint64_t count, std::vector<T>& items)
{
    items.clear();
    if (!buf.canHold(count, smallestWireBytes<T>()))
        return false;
    items.resize(static_cast<std::size_t>(count));
    if constexpr (std::is_same_v<T, unsigned char>)
        return buf.readBytes(items.data(), count);
    for (T& item : items)
        buf >> item;
    return true;
}

// A u32 count of points, then three floats per point.
bool readCountedPoints(NetMessengerStreamBuffer& buf, std::vector<float>& xyz);
// The count of whole points, then their floats.
void writeCountedPoints(NetMessengerStreamBuffer& buf, const std::vector<float>& xyz);

// A field of floats that the wire counts in points of three: wireFields names it with
// countedPoints(self.list).
template <typename List>
struct CountedPoints
{
    List& xyz;
};

inline CountedPoints<std::vector<float>> countedPoints(std::vector<float>& xyz) { return {xyz}; }
inline CountedPoints<const std::vector<float>> countedPoints(const std::vector<float>& xyz) { return {xyz}; }

template <typename T>
void writeCountedList(NetMessengerStreamBuffer& buf, const std::vector<T>& items)
{
    buf << static_cast<std::uint32_t>(items.size());
    for (const T& item : items)
        buf << item;
}

// One field of a fixed payload.
template <typename V>
concept PlainWireValue = std::is_arithmetic_v<V> || std::is_same_v<V, std::string>;

template <PlainWireValue V>
bool readField(NetMessengerStreamBuffer& buf, V& value)
{
    buf >> value;
    return true;
}

template <PlainWireValue V>
void writeField(NetMessengerStreamBuffer& buf, const V& value)
{
    buf << value;
}

bool readField(NetMessengerStreamBuffer& buf, Vector& v);
void writeField(NetMessengerStreamBuffer& buf, const Vector& v);
bool readField(NetMessengerStreamBuffer& buf, CountedPoints<std::vector<float>> points);
void writeField(NetMessengerStreamBuffer& buf, CountedPoints<const std::vector<float>> points);

template <std::size_t N>
bool readField(NetMessengerStreamBuffer& buf, std::array<float, N>& values)
{
    for (float& value : values)
        buf >> value;
    return true;
}

template <std::size_t N>
void writeField(NetMessengerStreamBuffer& buf, const std::array<float, N>& values)
{
    for (const float value : values)
        buf << value;
}

// A counted list: a u32 count of items, then the items.
template <typename T>
bool readField(NetMessengerStreamBuffer& buf, std::vector<T>& items)
{
    return buf.readCountedList(items);
}

template <typename T>
void writeField(NetMessengerStreamBuffer& buf, const std::vector<T>& items)
{
    writeCountedList(buf, items);
}

} // namespace Kelm
