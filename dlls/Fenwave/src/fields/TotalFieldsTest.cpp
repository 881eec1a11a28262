#include "fields/TotalFields.h"

#include "run/FenwaveTestSupport.h"
#include "run/WorkerPool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace fenwave {
namespace {

// A stop that reaches the table leaves the field file as empty as a run that
// never got to EN, although its head was already written.
TEST(TotalFieldsTest, StopEmptiesTheFieldFile)
{
    test::MemoryListing listing;
    Deck deck = Deck::fromText("");
    std::FILE* field = std::tmpfile();
    ASSERT_NE(field, nullptr);
    const int descriptor = dup(fileno(field));
    CommandContext context{deck, listing.listing(), field, "", "EN"};
    const std::atomic<bool> stop{true};
    context.stopRequest = &stop;

    AntennaSystem system;
    FlightRun run;
    run.pointCount = 3;
    PointStores stores;
    ASSERT_EQ(alloc_point_stores("", run.pointCount, stores), StoreSetUp::Ready);

    EXPECT_EQ(total_fields(context, system, run, stores), kCommandInterrupted);
    EXPECT_EQ(context.fieldFile, nullptr);
    struct stat info {};
    ASSERT_EQ(fstat(descriptor, &info), 0);
    EXPECT_EQ(info.st_size, 0);
    close(descriptor);
    EXPECT_EQ(listing.text().find("End of Run."), std::string::npos);
}

// The table's rows are formatted on the run's threads: each keeps its point's
// place and its full width, however wide a value prints.
TEST(TotalFieldsTest, RowsKeepTheirOrderAndFullWidth)
{
    test::MemoryListing listing;
    Deck deck = Deck::fromText("");
    std::FILE* field = std::tmpfile();
    ASSERT_NE(field, nullptr);
    CommandContext context{deck, listing.listing(), field, "", "EN"};
    WorkerPool pool(3);
    context.workers = &pool;

    AntennaSystem system;   // no elements: every field is 0
    FlightRun run;
    run.pointCount = 3;
    PointStores stores;
    ASSERT_EQ(alloc_point_stores("", run.pointCount, stores), StoreSetUp::Ready);
    stores.flight.records()[0].position = {1.5, -2.25, 100.0};
    stores.flight.records()[1].position = {1e20, 0.0, 3.0};
    stores.flight.records()[2].position = {-7.0, 8.0, 9.125};

    EXPECT_EQ(total_fields(context, system, run, stores), 0) << listing.text();
    EXPECT_NE(listing.text().find("      1.50      -2.25     100.00 0.0000e+00 0.0000e+00\n"
                                  "100000000000000000000.00       0.00       3.00 0.0000e+00 0.0000e+00\n"
                                  "     -7.00       8.00       9.12 0.0000e+00 0.0000e+00\n"
                                  "End of Run.\n"),
              std::string::npos)
        << listing.text();
}

} // namespace
} // namespace fenwave
