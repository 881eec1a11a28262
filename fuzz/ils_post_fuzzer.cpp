// "ZOZADIV.TMP" from its second line on (the first, the output path prefix,
// is the scratch folder), then after a line "@@FIELD" the bytes of the field
// file "run.fld". ZOZAdiv returns one of its codes, writes nothing but its
// log and, on success, its table, and a table holds only numbers.
#include "FuzzSupport.h"

#include "post/PostProcessor.h"

#include <cstdint>
#include <filesystem>

namespace {

// Lines 2 and 3 (data and output names) after the fixed first line.
bool namesStayInTheFolder(std::string_view parameters)
{
    const std::size_t second = parameters.find('\n');
    const std::size_t third = second == std::string_view::npos ? second : parameters.find('\n', second + 1);
    return parameters.substr(0, third).find('/') == std::string_view::npos;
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
        fuzz::require(!fuzz::holdsNanOrInfinity(fuzz::readFile(entry.path().string())),
                      "a table holds no NaN or infinity");
        ++tables;
    }
    fuzz::require(tables == (result == fenwave::post::kPostDone ? 1 : 0), "a table exactly when ZOZAdiv succeeds");
    fuzz::removeContents(folder);
    return 0;
}
