/*
 * Checks the stream name of every shading kind, the enum's one-byte size, and the text written for
 * a value that no enumerator has.
 */
#include "model/MESH_SHADING_TYPE.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Kelm
{
namespace
{

// Streams one kind into a fresh string stream and returns exactly what operator<< wrote.
std::string textOf(MESH_SHADING_TYPE type)
{
    std::ostringstream out;
    out << type;
    return out.str();
}

TEST(MeshShadingType, EachKindHasItsQualifiedName)
{
    EXPECT_EQ(textOf(mstSMOOTH), "MESH_SHADING_TYPE::mstSMOOTH");
    EXPECT_EQ(textOf(mstFLAT), "MESH_SHADING_TYPE::mstFLAT");
    EXPECT_EQ(textOf(mstNONE), "MESH_SHADING_TYPE::mstNONE");
    EXPECT_EQ(textOf(mstAUTO), "MESH_SHADING_TYPE::mstAUTO");
    EXPECT_EQ(textOf(mstNOTINITIALIZED), "MESH_SHADING_TYPE::mstNOTINITIALIZED");
    EXPECT_EQ(textOf(mstNUM_MESH_SHADING_TYPE), "MESH_SHADING_TYPE::mstNUM_MESH_SHADING_TYPE");
    // The underlying type is std::uint8_t, so the enum takes one byte.
    EXPECT_EQ(sizeof(MESH_SHADING_TYPE), 1u);
}

TEST(MeshShadingType, AnUnknownValueIsWrittenAsItsCharacterWithTheLocation)
{
    // 65 is the letter 'A', written as a character, not as the number.
    const std::string text = textOf(static_cast<MESH_SHADING_TYPE>(65));
    // rfind starting at position 0 can only match at the start, so this asserts that the text
    // begins with the error prefix.
    EXPECT_EQ(text.rfind("MESH_SHADING_TYPE::  ERROR type not found for A, ", 0), 0u) << text;
    EXPECT_NE(text.find("MESH_SHADING_TYPE.cpp:"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

} // namespace
} // namespace Kelm
