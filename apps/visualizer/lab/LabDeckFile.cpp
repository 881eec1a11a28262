/*
 * Edits the lab's deck file on disk in two ways: it copies a template over the deck, and it
 * rewrites the flight profile after the deck's first "FP" line. The deck is read whole in binary
 * and split at line feeds by deckLines. It is then edited in memory and written back with '\n'
 * after every line. Lines left untouched keep any carriage return they had, and the replaced lines
 * have none.
 */
#include "lab/LabDeckFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace Kelm
{

namespace
{

// Lines split at line feeds; a carriage return stays with its line, a final line feed makes no
// empty line.
std::vector<std::string> deckLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size())
    {
        // Example: "a\nb" gives "a" and then "b". For "a\n", start reaches the size after the
        // first line, so the loop ends without an empty line.
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
        {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

bool LabDeckFile::copyTemplate(const std::string& templatePath, const std::string& deckPath)
{
    std::error_code error;
    std::filesystem::copy_file(templatePath, deckPath, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
    {
        std::cout << "ERROR: could not copy the template deck '" << templatePath << "' to '" << deckPath
                  << "': " << error.message() << std::endl;
        return false;
    }
    return true;
}

bool LabDeckFile::pointFlightProfileAt(const std::string& deckPath, const std::string& gridFileName)
{
    std::ifstream in(deckPath, std::ios::binary);
    if (!in)
    {
        std::cout << "ERROR: could not read the deck '" << deckPath << "'" << std::endl;
        return false;
    }
    std::vector<std::string> lines =
        deckLines(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    in.close();

    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // Only a line starting with the capitals "FP" matches, so "fp" does not.
        if (lines[i].rfind("FP", 0) != 0)
            continue;
        // i is below the size, so this cannot wrap. For example, "FP\nA\nB\nEN\n" leaves three
        // lines after i = 0 and fails here, before the deck is opened for writing.
        if (lines.size() - i - 1 < 4)
        {
            std::cout << "ERROR: the deck '" << deckPath << "' has fewer than four lines after its FP line "
                      << i + 1 << std::endl;
            return false;
        }
        lines[i + 1] = "U\tf\tf\tfront";
        lines[i + 2] = "0.0\t0.0   0.0";
        lines[i + 3] = "./" + gridFileName;
        // The fourth line after FP is removed, so the profile is one line shorter. The break means
        // a later FP line is never touched.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i + 4));
        break;
    }

    // Opening the deck for writing empties it, so every line is written back, whether changed or
    // not.
    std::ofstream out(deckPath);
    for (const std::string& line : lines)
        out << line << '\n';
    out.close();
    if (!out)
    {
        std::cout << "ERROR: could not write the deck '" << deckPath << "'" << std::endl;
        return false;
    }
    return true;
}

} // namespace Kelm
