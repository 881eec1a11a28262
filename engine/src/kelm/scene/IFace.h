#pragma once

namespace Kelm
{

// Virtual base of every world object: the one destructor every object is deleted through.
class IFace
{
public:
    virtual ~IFace() = default;

protected:
    IFace() = default;
    IFace(const IFace&) = default;
    IFace& operator=(const IFace&) = default;
};

} // namespace Kelm
