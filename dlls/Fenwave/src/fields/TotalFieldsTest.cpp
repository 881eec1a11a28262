#include "fields/TotalFields.h"

#include "run/FenwaveTestSupport.h"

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
    ASSERT_EQ(allocPointStores("", run.pointCount, stores), StoreSetUp::Ready);

    EXPECT_EQ(totalFields(context, system, run, stores), kCommandInterrupted);
    EXPECT_EQ(context.fieldFile, nullptr);
    struct stat info {};
    ASSERT_EQ(fstat(descriptor, &info), 0);
    EXPECT_EQ(info.st_size, 0);
    close(descriptor);
    EXPECT_EQ(listing.text().find("End of Run."), std::string::npos);
}

} // namespace
} // namespace fenwave
