/*
 * Reads a run's field file in order through one FILE handle. open finds the file, falling back to
 * a case-insensitive match in its directory, and records the size of the file it actually opened.
 * The caller then reads the point count, the two header doubles and, for each point, a position
 * and its records, in file order. pointsInFile lets the caller check a stated count against the
 * bytes present. Values are taken by raw fread in host order, which the static_asserts pin to
 * little-endian 8-byte doubles.
 */
#include "post/FieldFileReader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fenwave::post {

static_assert(std::endian::native == std::endian::little, "the field file is read in host byte order");
static_assert(sizeof(double) == 8);

namespace {

// An int32 point count followed by two doubles.
constexpr std::uintmax_t kHeaderBytes = 4 + 8 + 8;
// Three position doubles plus two records of 18 doubles each: 24 + 288 = 312 bytes per point.
constexpr std::uintmax_t kPointBytes = 3 * 8 + 2 * 18 * 8;

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    // Folds ASCII A-Z only, so any other byte must match exactly.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](char x, char y) { return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y)); });
}

// The first entry, in name order, of `path`'s directory that matches its file
// name ignoring case; empty when there is none.
std::string caseInsensitiveMatch(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path wanted(path);
    const std::string name = wanted.filename().string();
    const fs::path directory = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    std::error_code error;
    std::vector<std::string> matches;
    // A directory that cannot be listed, or an error during listing, ends the scan with the
    // matches found so far; the error_code forms throw no exception.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (equalIgnoringCase(candidate, name))
            matches.push_back(candidate);
    }
    if (matches.empty())
        return {};
    // Sorting makes the choice among case variants independent of directory order: "A.FLD" sorts
    // before "a.fld" in byte order.
    std::sort(matches.begin(), matches.end());
    // A bare name stays bare, so it opens relative to the current directory just as the name given
    // did.
    return (wanted.has_parent_path() ? (directory / matches.front()) : fs::path(matches.front())).string();
}

} // namespace

bool FieldFileReader::open(const std::string& path)
{
    // Holds the name that was really opened, so the size below is taken from that file.
    std::string opened = path;
    file_ = openFile(opened, "rb");
    if (!file_) {
        opened = caseInsensitiveMatch(path);
        if (!opened.empty())
            file_ = openFile(opened, "rb");
    }
    if (!file_)
        return false;
    std::error_code error;
    // A size that cannot be read counts as 0: open still succeeds, and pointsInFile then reports
    // 0.
    size_ = std::filesystem::file_size(opened, error);
    if (error)
        size_ = 0;
    return true;
}

std::uintmax_t FieldFileReader::pointsInFile() const
{
    // A 644-byte file holds (644 - 20) / 312 = 2 points; a partial point at the end is not
    // counted.
    return size_ < kHeaderBytes ? 0 : (size_ - kHeaderBytes) / kPointBytes;
}

bool FieldFileReader::readPointCount(std::int32_t& count)
{
    return std::fread(&count, sizeof count, 1, file_.get()) == 1;
}

bool FieldFileReader::readDoubles(double* values, std::size_t count)
{
    // Finiteness is tested only after a full read; a single NaN or infinity fails the whole group.
    return std::fread(values, sizeof(double), count, file_.get()) == count &&
           std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

bool FieldFileReader::readDouble(double& value)
{
    // The header's times are checked where they are used: an unused filter
    // must not fail on them.
    return std::fread(&value, sizeof value, 1, file_.get()) == 1;
}

bool FieldFileReader::readPosition(std::array<double, 3>& position)
{
    return readDoubles(position.data(), position.size());
}

bool FieldFileReader::readRecord(FieldSums& record)
{
    return readDoubles(record.values.data(), record.values.size());
}

} // namespace fenwave::post
