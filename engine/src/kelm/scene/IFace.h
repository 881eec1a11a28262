#pragma once

#include <cstdint>

namespace Kelm
{

class WO;

// Virtual base of every world object: the one destructor every object is deleted through, a pointer
// back to the world object that contains it, and a word of flags that kinds of objects may set.
class IFace
{
public:
    virtual ~IFace() { ifaceWO = nullptr; }

    WO* getIFaceWO() const { return ifaceWO; }

    // Set by an object that wants an orthographic projection when it is drawn alone.
    static constexpr std::int32_t wantsOrthographicProjection = 0x40;
    std::int32_t getIFaceFlags() const { return ifaceFlags; }
    void setIFaceFlags(std::int32_t flags) { ifaceFlags = flags; }

protected:
    IFace() = default;
    IFace(const IFace&) = default;
    IFace& operator=(const IFace&) = default;

    WO* ifaceWO = nullptr;
    std::int32_t ifaceFlags = 0;
};

} // namespace Kelm
