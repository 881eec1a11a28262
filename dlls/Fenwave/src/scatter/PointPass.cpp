/*
 * Implements the steps behind PointPass::run. open decides, store by store, between taking
 * pointers straight into in-memory records and reading scratch files in sequence. load fills each
 * block from whichever source each store uses, and store appends the edited field records to the
 * second field file. finish closes that file and renames it over the first field file. Every
 * failure goes through fail, which records the path and closes all files, so a later open or the
 * destructor starts from null handles.
 */
#include "scatter/PointPass.h"

#include <algorithm>

namespace fenwave {

namespace {

template <class Record>
bool readRecords(std::FILE* file, std::vector<Record>& buffer, std::size_t count)
{
    // Resizing first makes data() cover exactly count records; a short read at end of file returns
    // false.
    buffer.resize(count);
    return std::fread(buffer.data(), sizeof(Record), count, file) == count;
}

} // namespace

PointPass::PointPass(PointStores& stores, std::size_t pointCount, bool withTrack)
    : stores_(stores), count_(pointCount), withTrack_(withTrack)
{
}

PointPass::~PointPass()
{
    closeFiles();
    // A pass that stopped or failed leaves the second field file behind, and removing it keeps the
    // first field file as the stores' data; after a successful finish the rename has already moved
    // it away.
    if (!stores_.field.inMemory())
        std::remove(stores_.secondFieldFile.c_str());
}

bool PointPass::fail(const std::string& path)
{
    failedPath_ = path;
    closeFiles();
    return false;
}

void PointPass::closeFiles()
{
    // Each handle is reset to null after closing, so fail, finish and the destructor can all call
    // this without closing a file twice.
    for (std::FILE** file : {&flightFile_, &trackFile_, &fieldIn_, &fieldOut_}) {
        if (*file != nullptr)
            std::fclose(*file);
        *file = nullptr;
    }
}

bool PointPass::open()
{
    closeFiles();
    // An in-memory store keeps its handle null, which load and blockSize read as "use records()
    // directly".
    if (!stores_.flight.inMemory() && (flightFile_ = std::fopen(stores_.flight.path().c_str(), "rb")) == nullptr)
        return fail(stores_.flight.path());
    if (withTrack_ && !stores_.track.inMemory() &&
        (trackFile_ = std::fopen(stores_.track.path().c_str(), "rb")) == nullptr)
        return fail(stores_.track.path());
    // In-memory field records are edited in place through block.records, so no second file is
    // needed.
    if (stores_.field.inMemory())
        return true;
    if ((fieldIn_ = std::fopen(stores_.field.path().c_str(), "rb")) == nullptr)
        return fail(stores_.field.path());
    if ((fieldOut_ = std::fopen(stores_.secondFieldFile.c_str(), "wb")) == nullptr)
        return fail(stores_.secondFieldFile);
    return true;
}

std::size_t PointPass::blockSize() const
{
    const bool inMemory = flightFile_ == nullptr && trackFile_ == nullptr && fieldIn_ == nullptr;
    return inMemory ? std::max<std::size_t>(count_, 1) : kFileBlock;
}

bool PointPass::load(std::size_t first, PointBlock& block)
{
    block.first = first;
    // The last block takes the remainder: 40000 points in blocks of 16384 give 16384, 16384 and
    // 7232.
    block.count = std::min(blockSize(), count_ - first);
    if (flightFile_ == nullptr) {
        block.points = stores_.flight.records() + first;
    } else {
        // Files are read in sequence, so this depends on calls arriving in order with first
        // advancing by each block's count, as run does.
        if (!readRecords(flightFile_, flightBuffer_, block.count))
            return fail(stores_.flight.path());
        block.points = flightBuffer_.data();
    }
    if (withTrack_ && trackFile_ == nullptr) {
        block.tracks = stores_.track.records() + first;
    } else if (withTrack_) {
        if (!readRecords(trackFile_, trackBuffer_, block.count))
            return fail(stores_.track.path());
        block.tracks = trackBuffer_.data();
    }
    if (fieldIn_ == nullptr) {
        block.records = stores_.field.records() + first;
    } else {
        if (!readRecords(fieldIn_, fieldBuffer_, block.count))
            return fail(stores_.field.path());
        block.records = fieldBuffer_.data();
    }
    return true;
}

bool PointPass::store(const PointBlock& block)
{
    if (fieldOut_ == nullptr)
        return true;
    if (std::fwrite(block.records, sizeof(FieldRecord), block.count, fieldOut_) != block.count)
        return fail(stores_.secondFieldFile);
    return true;
}

bool PointPass::finish()
{
    const bool fileBacked = fieldOut_ != nullptr;
    // fieldOut_ is closed on its own and nulled first, because fclose reports buffered write
    // errors; closeFiles would discard that result.
    std::FILE* out = fieldOut_;
    fieldOut_ = nullptr;
    const bool written = out == nullptr || std::fclose(out) == 0;
    closeFiles();
    if (!written)
        return fail(stores_.secondFieldFile);
    if (!fileBacked)
        return true;
    // std::rename onto an existing file is implementation-defined, so the old field file is
    // removed first.
    std::remove(stores_.field.path().c_str());
    if (std::rename(stores_.secondFieldFile.c_str(), stores_.field.path().c_str()) != 0)
        return fail(stores_.field.path());
    return true;
}

} // namespace fenwave
