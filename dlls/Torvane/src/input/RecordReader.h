#pragma once

#include "run/CFile.h"
#include "input/LineReader.h"

#include <optional>
#include <string>

namespace torvane {

class VorModelInput;
struct ScannedFields;

// Opens a run's files and reads its record file into the model input,
// echoing every record into the listing. Each step returns a result code.
class RecordReader {
public:
    explicit RecordReader(VorModelInput& model) : model_(model) {}

    // runDirectory ends in "/" (or is empty for the working directory).
    int open_run_files(const std::string& runDirectory, const std::string& runName);
    int read_vor_record();
    int read_flight_segments();
    int read_scatterer_groups();

    // Null until the listing is open and after closeFiles.
    std::FILE* listing() const { return listing_.get(); }
    void closeFiles();

private:
    std::string readLine();
    int readGroupScatterers(int count, bool included, int& nextIndex);

    VorModelInput& model_;
    CFile listing_;
    CFile input_;
    std::optional<LineReader> lines_;
};

}  // namespace torvane
