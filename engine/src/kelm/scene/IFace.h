#pragma once

namespace Kelm
{

class WO;

// Virtual base of every world object: the one destructor every object is deleted through, and a
// pointer back to the world object that contains it.
class IFace
{
public:
    virtual ~IFace() { ifaceWO = nullptr; }

    WO* getIFaceWO() const { return ifaceWO; }

protected:
    IFace() = default;
    IFace(const IFace&) = default;
    IFace& operator=(const IFace&) = default;

    WO* ifaceWO = nullptr;
};

} // namespace Kelm
