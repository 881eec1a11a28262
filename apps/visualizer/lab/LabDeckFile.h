#pragma once

#include <string>

namespace Kelm
{

// The lab's ILS deck: a template copied into place, then pointed at the lab's grid file.
class LabDeckFile
{
public:
    // Replaces the deck with the template. Prints an "ERROR: " line naming the file on failure.
    static bool copyTemplate(const std::string& templatePath, const std::string& deckPath);

    // Replaces the three lines after the first line starting "FP" by a user profile of fixed
    // points in feet read from the grid file, and drops the fourth. A deck without an FP line is
    // written back unchanged. Prints an "ERROR: " line naming the file when it cannot be read or
    // written or when fewer than four lines follow the FP line (the deck is then left as it was).
    static bool pointFlightProfileAt(const std::string& deckPath, const std::string& gridFileName);
};

} // namespace Kelm
