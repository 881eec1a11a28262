// "ZOZADIV.TMP" from its second line on (the first, the output path prefix,
// is the scratch folder), then after a line "@@FIELD" the bytes of the field
// file "run.fld". ZOZAdiv returns one of its codes, writes nothing but its
// log and, on success, its table, whose numbers are all finite.
#include "FuzzSupport.h"

#include "post/PostProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Lines 2 and 3 (data and output names) after the fixed first line.
bool namesStayInTheFolder(std::string_view parameters)
{
    const std::size_t second = parameters.find('\n');
    const std::size_t third = second == std::string_view::npos ? second : parameters.find('\n', second + 1);
    return parameters.substr(0, third).find('/') == std::string_view::npos;
}

bool finiteNumber(const std::string& cell)
{
    char* end = nullptr;
    const double value = std::strtod(cell.c_str(), &end);
    return end != cell.c_str() && *end == '\0' && std::isfinite(value);
}

// The table's numbers: the values after "CRS:" and "CLR:" on the trace lines,
// and every cell of the rows after the third blank line. The names on its
// first line are the user's words and may hold anything.
bool numbersAreFinite(const std::string& table)
{
    std::istringstream lines(table);
    std::string line;
    int blankLines = 0;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            ++blankLines;
            continue;
        }
        std::size_t from = 0;
        if (blankLines < 3) {
            const std::size_t colon = line.find(": ");
            if (!line.starts_with("   Tr ") || colon == std::string::npos)
                continue;
            from = colon + 2;
        }
        std::istringstream cells(line.substr(from));
        for (std::string cell; cells >> cell;)
            if (!finiteNumber(cell))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto [parameters, field] = fuzz::splitAt(input, "\n@@FIELD\n");
    if (!namesStayInTheFolder(parameters))
        return 0;
    const std::string folder = fuzz::workFolder() + "/";
    fuzz::writeFile(folder + "ZOZADIV.TMP", folder + "\n" + std::string(parameters));
    fuzz::writeFile(folder + "run.fld", field);

    const int result = fenwave::post::zozaDiv(folder.c_str());
    fuzz::require(result == fenwave::post::kPostDone || result == fenwave::post::kNoParameterFile ||
                      result == fenwave::post::kParameterError || result == fenwave::post::kComputationError,
                  "ZOZAdiv returns one of its codes");
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "ZOZADIV.TMP" || name == "ZOZADIV.LOG" || name == "run.fld")
            continue;
        fuzz::require(entry.path().extension() == ".PTS", "nothing but the table is written");
        fuzz::require(numbersAreFinite(fuzz::readFile(entry.path().string())), "a table's numbers are finite");
        ++tables;
    }
    fuzz::require(tables == (result == fenwave::post::kPostDone ? 1 : 0), "a table exactly when ZOZAdiv succeeds");
    fuzz::removeContents(folder);
    return 0;
}
