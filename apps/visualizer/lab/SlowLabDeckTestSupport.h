#pragma once

// The lab's template deck as the editor would save it with a plate of 3000 by 300 ft facing the
// arrays, 12 ft from the course array's first element: a run of hours, for tests that stop one.

#include "core/KelmTestSupport.h"

#include <fstream>
#include <iterator>
#include <string>

namespace Kelm::test
{

inline std::string templateDeckWithASlowPlate()
{
    std::ifstream in(repositoryPath("apps/visualizer/data/mm/temp.dat"), std::ios::binary);
    std::string deck((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = deck.rfind("EN");
    deck.insert(end == std::string::npos ? deck.size() : end, "SP\r\nF 0 0 1\r\n3000 -14 0 -14 0 300 0\r\n");
    return deck;
}

} // namespace Kelm::test
