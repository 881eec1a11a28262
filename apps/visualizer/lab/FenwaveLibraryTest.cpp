#include "core/KelmTestSupport.h"
#include "lab/FenwaveLibrary.h"
#include "lab/FieldResultReader.h"
#include "lab/LabDeckFile.h"
#include "lab/LabScenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using Kelm::FenwaveLibrary;

namespace
{

class LabRun : public Kelm::test::InScratchWorkDirectory
{
protected:
    LabRun() : InScratchWorkDirectory("varlo_labrun") {}
    void TearDown() override
    {
        FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
        InScratchWorkDirectory::TearDown();
    }
};

std::string templateDeck() { return std::string(std::getenv("KELM_TEST_DATA")) + "/apps/visualizer/data/mm/temp.dat"; }

} // namespace

TEST_F(LabRun, LabDeckOverAGridOfFixedPointsRunsToTheEnd)
{
    // A 5 x 5 x 5 grid of still points ahead of the arrays, written as the save scenario writes it.
    Kelm::LabScenario grid = Kelm::LabScenario::forSave(30);
    grid.x.last = grid.x.first + 400;
    grid.y = {-200, 200, 100};
    grid.z = {1, 401, 100};
    grid.counts = {5, 5, 5};
    grid.header = 125;
    ASSERT_TRUE(grid.writeGridFile(grid.gridFile));
    ASSERT_TRUE(Kelm::LabDeckFile::copyTemplate(templateDeck(), "temp.dat"));
    ASSERT_TRUE(Kelm::LabDeckFile::pointFlightProfileAt("temp.dat", grid.gridFile));

    FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(FenwaveLibrary::runILSCalc("temp"));
    Kelm::FieldGrid fields;
    std::vector<Kelm::FieldGrid> parsed;
    EXPECT_TRUE(Kelm::FieldResultReader::parseFieldStrengths(grid.resultPath, grid.counts, fields, parsed));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Kelm::test::occurrences(out, "Generate complete.\n"), 1u) << out;
    // No parameter file was prepared for the post-processor.
    EXPECT_NE(out.find("WARNING: post-processing returned 2\n"), std::string::npos) << out;
    ASSERT_EQ(fields.size(), 5u);
    for (const auto& plane : fields)
        for (const auto& column : plane)
            for (const Kelm::FieldSample& sample : column)
                for (double magnitude : sample)
                    EXPECT_TRUE(std::isfinite(magnitude) && magnitude > 0);
}

TEST_F(LabRun, MissingDeckEndsAtTheFirstPoll)
{
    FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FenwaveLibrary::runILSCalc("absent"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Error in GetProgress!\n");
}

TEST_F(LabRun, MissingLibraryIsLoadedOnceAndEveryRunNamesTheThreeExports)
{
    FenwaveLibrary::useLibraryPathForTest("./no-such-library.so");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FenwaveLibrary::runILSCalc("temp"));
    EXPECT_FALSE(FenwaveLibrary::runILSCalc("temp"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Kelm::test::occurrences(out, "could not load the dynamic library\n"), 1u) << out;
    EXPECT_NE(out.find("no-such-library.so"), std::string::npos) << "the loader's reason is shown";
    EXPECT_EQ(Kelm::test::occurrences(out, "could not locate the function\n"), 6u);
    EXPECT_EQ(out.find("Generate complete."), std::string::npos);
}
