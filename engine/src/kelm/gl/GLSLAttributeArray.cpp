/*
 * Writes a vector's three components into the caller-owned float storage at one vertex index.
 */
#include "gl/GLSLAttributeArray.h"

namespace Kelm
{

GLSLAttributeArray::GLSLAttributeArray(std::string arrayName, int typeCode) : name(std::move(arrayName)), type(typeCode)
{
}

GLSLAttributeArray::~GLSLAttributeArray() = default;

void GLSLAttributeArray::setValue(std::size_t index, const Vector& v)
{
    if (type != atVEC3)
        return;
    // at() throws std::out_of_range for an index past the stored pointers.
    float* value = values.at(index);
    value[0] = v.x;
    value[1] = v.y;
    value[2] = v.z;
}

} // namespace Kelm
