#pragma once
// What "ZOZADIV.TMP" asks of the post-processor, validated.
#include <complex>
#include <string>
#include <vector>

namespace fenwave::post {

enum OutputType { kCdiOfSum = 0, kCdiOfNominal = 1, kFlag = 2, kCsbField = 3, kSboField = 4 };
enum ArraySelect { kCourseArray = 0, kClearanceArray = 1, kBothArrays = 2 };
enum FieldType { kIncidentOnly = 0, kScatteredOnly = 1, kIncidentAndScattered = 2 };
enum FlightCorrection { kNoCorrection = 0, kSubtractIncident = 1, kSubtractIdealCourse = 2 };
enum Units { kMicroAmps = 0, kRatio = 1, kRelativeAmplitude = 2, kDecibels = 3, kPhaseDegrees = 4 };
enum IlsType { kLocalizer = 0, kGlideSlope = 1 };

// One array's signal settings of a trace: from its course or clearance line.
struct SignalLine {
    double courseWidth = 0.0;
    double modulationBalance = 0.0;
    double sboPhaseDegrees = 0.0;
    double clearanceToCourse = 0.0; // clearance line only
    double captureAngle = 0.0;      // clearance line only
    double sboAmplitude = 0.0;
    double clearanceScale = 0.0;    // clearance line only
    // Derived: depths of the difference and sum signals, and the SBO factor.
    double m1 = 0.0;
    double m2 = 0.0;
    std::complex<double> sboFactor;
};

// Reference point and ideal course of flight corrections code 2.
struct IdealCourse {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double nominalAngleDegrees = 0.0;
    double halfSectorDegrees = 0.0;
};

struct TraceDefinition {
    int outputType = kCdiOfSum;
    int arraySelect = kCourseArray;
    int fieldType = kIncidentAndScattered;
    int filterCode = 0;
    int correctionsCode = kNoCorrection;
    int unitsCode = kMicroAmps;
    double scale = 1.0;
    SignalLine course;
    SignalLine clearance;
    IdealCourse idealCourse;

    bool usesCourse() const { return arraySelect != kClearanceArray; }
    bool usesClearance() const { return arraySelect != kCourseArray; }
};

struct PostParameters {
    std::string outputPrefix;
    std::string dataName;
    std::string outputName;
    int ilsType = kLocalizer;
    double backCourseOffset = 0.0; // p1
    double referenceX = 0.0;       // p2
    double referenceY = 0.0;       // p3
    int backCourse = 0;
    int referenceCode = 0;
    int distanceUnitsCode = 0;
    // The enabled traces in file order; their count is `n_pen_def`.
    std::vector<TraceDefinition> traces;

    double distanceFactor() const;
};

} // namespace fenwave::post
