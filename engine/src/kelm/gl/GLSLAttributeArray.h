#pragma once

#include "gl/GLSLTypes.h"
#include "math/VectorT.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Kelm
{

// A named list of per-vertex values of one attribute type. It neither allocates nor frees the values:
// its user stores a pointer to each vertex's storage, and copies share those pointers.
class GLSLAttributeArray
{
public:
    GLSLAttributeArray(std::string name, int typeCode = atVEC3);
    GLSLAttributeArray(const GLSLAttributeArray&) = default;
    GLSLAttributeArray& operator=(const GLSLAttributeArray&) = default;
    virtual ~GLSLAttributeArray();

    // Writes the three floats at values[index] for a vec3 array; any other type changes nothing.
    void setValue(std::size_t index, const Vector& v);

    const std::string& getName() const { return name; }
    int getType() const { return type; }
    std::vector<float*>& getValues() { return values; }
    const std::vector<float*>& getValues() const { return values; }

private:
    std::string name;
    int type = atVEC3;
    std::vector<float*> values;
};

} // namespace Kelm
