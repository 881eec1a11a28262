/*
 * Parses a drawing's POLYLINE and LWPOLYLINE entities into point lists appended to a DxfDrawing,
 * each entity filed under its layer name. readDxfFile streams the file through DxfLines, reads the
 * header's $EXTMIN and $EXTMAX, then walks the entities. Each entity reader returns the index
 * where scanning resumes, and all of them find lines by substring with findLine. Afterwards it
 * reports faults, or takes back a stopped read's additions. It then recomputes bounds, height
 * statistics, layer numbers and visibility over every drawing read so far. Points that are not
 * finite are dropped and counted, and LWPOLYLINE vertices outside finite extents are dropped too.
 */
#include "gui/DxfReader.h"

#include "core/KelmUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <string_view>

namespace Kelm
{

namespace
{

// hueOf spreads heights from hue 0 up to this value on a 0 to 1 hue circle.
constexpr double kMagentaHue = 0.8333333333333334;
const std::string kNoLabel = "No Label";

// A substring match: "8" matches "38" too, and "POLYLINE" matches "LWPOLYLINE", which readEntities
// relies on.
bool contains(const std::string& line, const char* word) { return line.find(word) != std::string::npos; }

bool containsAny(const std::string& line, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return contains(line, w); });
}

void trimInPlace(std::string& text)
{
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    // An all-blank line becomes empty; the second erase then removes nothing.
    text.erase(last == std::string::npos ? 0 : last + 1);
    text.erase(0, text.find_first_not_of(" \t\r\n"));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t endOfDigits(std::string_view text, std::size_t from)
{
    while (from < text.size() && isDigit(text[from]))
        ++from;
    return from;
}

// Of a decimal number that a double cannot hold, whether it is too large rather than too small:
// the power of ten of its leading digit, as written, is positive.
bool tooLargeForADouble(std::string_view number)
{
    const std::size_t integerStart = number.starts_with('-') ? 1 : 0;
    const std::size_t integerEnd = endOfDigits(number, integerStart);
    const std::string_view integer = number.substr(integerStart, integerEnd - integerStart);
    std::string_view fraction;
    std::size_t next = integerEnd;
    if (next < number.size() && number[next] == '.')
    {
        next = endOfDigits(number, integerEnd + 1);
        fraction = number.substr(integerEnd + 1, next - integerEnd - 1);
    }
    const std::size_t leadingDigit = integer.find_first_not_of('0');
    // power is the decimal exponent of the leading digit as written. "123.4" gives 2, and "0.005"
    // gives -1 - 2 = -3, its fraction "005" having its first nonzero digit at 2.
    long power = leadingDigit != std::string_view::npos
                     ? static_cast<long>(integer.size() - leadingDigit) - 1
                     : -1 - static_cast<long>(std::min(fraction.find_first_not_of('0'), fraction.size()));
    if (next < number.size() && (number[next] == 'e' || number[next] == 'E'))
    {
        std::size_t digit = next + 1;
        const bool negative = digit < number.size() && number[digit] == '-';
        if (digit < number.size() && (number[digit] == '-' || number[digit] == '+'))
            ++digit;
        long exponent = 0;
        for (; digit < number.size() && isDigit(number[digit]); ++digit)
            exponent = std::min(exponent * 10 + (number[digit] - '0'), 1000000L);
        power += negative ? -exponent : exponent;
    }
    // "1e400" gives power 400, too large; "1e-400" gives -400, too small; both are out of range
    // for from_chars.
    return power > 0;
}

// A number too large for a double is an infinity of its sign; one too small, like a line that is no
// number, reads as 0.
double parseValue(const std::string& text)
{
    if (const std::optional<double> value = parseDouble(text))
        return *value;
    double ignored = 0;
    // from_chars reports result_out_of_range for overflow and underflow alike, so the digits it
    // consumed are sorted by tooLargeForADouble.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
    const std::string_view number(text.data(), static_cast<std::size_t>(end - text.data()));
    // Any other failure, or an underflow, reads as 0.
    if (error != std::errc::result_out_of_range || !tooLargeForADouble(number))
        return 0;
    return number.starts_with('-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

// A double narrowed to the float a point stores, beyond the float range an infinity (the plain
// conversion of such a value is undefined).
float storedAsFloat(double value)
{
    // Values at or beyond this round to infinity under round-to-nearest; the test's 1e39 becomes
    // +infinity and is then dropped as not finite.
    constexpr double roundsToInfinity = 0x1.ffffffp+127; // halfway between the largest float and 2^128
    if (std::fabs(value) >= roundsToInfinity)
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    // A NaN fails the comparison above and stays NaN here.
    return static_cast<float>(value);
}

bool allComponentsFinite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The header's extents are printed beside the points' bounds; only the points' become the drawing's.
void takeBoundsAndHeights(DxfDrawing& drawing, const Vector& extentsMin, const Vector& extentsMax)
{
    // The extremes start inverted so that the first point sets both; without points they are not
    // stored.
    const float big = std::numeric_limits<float>::max();
    Vector minimum(big, big, big);
    Vector maximum(-big, -big, -big);
    double sum = 0;
    double sumOfSquares = 0;
    std::size_t count = 0;
    for (const DxfDrawing::Points& points : drawing.dxfPolylines)
    {
        for (const Vector& p : points)
        {
            for (std::size_t k = 0; k < 3; ++k)
            {
                minimum[k] = std::min(minimum[k], p[k]);
                maximum[k] = std::max(maximum[k], p[k]);
            }
            sum += p.z;
            // The deviation below is sqrt(mean of squares - mean squared), clamped at 0 against
            // rounding. Heights 20 and 60 give mean 40, mean of squares 2000 and deviation
            // sqrt(400) = 20.
            sumOfSquares += static_cast<double>(p.z) * p.z;
            ++count;
        }
    }
    // Printed even when there is no point.
    std::cout << "Mins: " << extentsMin.toStringWithPrecision(3) << minimum.toStringWithPrecision(3)
              << "\n";
    std::cout << "Maxs: " << extentsMax.toStringWithPrecision(3) << maximum.toStringWithPrecision(3)
              << std::endl;
    if (count == 0)
        return; // nothing to bound: the bounds stay as they were
    drawing.sceneBoundsMin = minimum;
    drawing.sceneBoundsMax = maximum;
    drawing.zMinimum = minimum.z;
    drawing.zMaximum = maximum.z;
    drawing.zMean = sum / static_cast<double>(count);
    drawing.zDeviation = std::sqrt(std::max(0.0, sumOfSquares / static_cast<double>(count) - drawing.zMean * drawing.zMean));
}

void numberLayers(DxfDrawing& drawing)
{
    std::int32_t layer = 0;
    // Every entity of every drawing is renumbered on each read, by the position of its layer name
    // in the container's iteration order.
    for (const auto& [name, entities] : drawing.dxfLayerEntities)
    {
        for (std::int32_t entity : entities)
            drawing.dxfEntityLayer[entity] = layer;
        ++layer;
    }
}

// Takes back what a reading added: its polylines and its entities' layers.
void forgetEntitiesFrom(DxfDrawing& drawing, std::size_t firstPolyline, std::int32_t firstEntity)
{
    // addEntity appends a polyline and an entity number together, so cutting both back restores
    // the state before the read. A layer that only this read used is left empty and is erased.
    drawing.dxfPolylines.resize(firstPolyline);
    drawing.dxfEntityCount = firstEntity;
    for (auto layer = drawing.dxfLayerEntities.begin(); layer != drawing.dxfLayerEntities.end();)
    {
        std::erase_if(layer->second, [firstEntity](std::int32_t entity) { return entity >= firstEntity; });
        layer = layer->second.empty() ? drawing.dxfLayerEntities.erase(layer) : std::next(layer);
    }
}

} // namespace

float DxfDrawing::hueOf(float z) const
{
    // Heights more than two deviations above the mean take the top hue, and more than two below
    // take 0. Between them the hue scales from zMinimum to zMaximum: with 20 to 100, a height of
    // 60 gets half of kMagentaHue.
    if (z > zMean + 2 * zDeviation)
        return static_cast<float>(kMagentaHue);
    if (z < zMean - 2 * zDeviation)
        return 0;
    // A flat drawing has no height range to spread the hues over.
    if (zMaximum - zMinimum < 1e-3)
        return 0;
    return static_cast<float>((z - zMinimum) / (zMaximum - zMinimum) * kMagentaHue);
}

bool DxfReader::readDxfFile(const std::string& path, DxfDrawing& drawing, const std::function<bool()>& stopRequested)
{
    std::cout << "Reading file." << std::endl;
    DxfLines lines(path, stopRequested);
    DxfReader reader(lines, drawing);
    const std::size_t polylinesBefore = drawing.dxfPolylines.size();
    const std::int32_t entitiesBefore = drawing.dxfEntityCount;
    // Nothing read before is cleared: the file's entities follow those of earlier drawings.
    reader.readEntities(reader.readHeader());
    // Reads what the entity pass left, so that readable, anyLine and endsWithEofMarker describe
    // the whole file.
    lines.readToEnd();
    if (lines.stopped())
    {
        // A stopped read takes back its polylines and entities, skips the report and the
        // recomputation, and returns false.
        forgetEntitiesFrom(drawing, polylinesBefore, entitiesBefore);
        std::cout << "Reading the DXF file '" << path << "' is left unfinished: the program is quitting" << std::endl;
        return false;
    }
    if (!lines.readable())
        std::cout << "ERROR: could not read the DXF file '" << path << "'" << std::endl;
    std::cout << "File read." << std::endl;
    if (lines.anyLine() && !lines.endsWithEofMarker())
        std::cout << "ERROR: the DXF file '" << path << "' ends before its EOF marker; what it holds is read"
                  << std::endl;
    reader.reportExtentsAndPoints(path, lines.readable());

    // Every layer of every drawing starts shown after a read.
    drawing.dxfLayerVisible.assign(static_cast<std::size_t>(drawing.dxfEntityCount), true);
    takeBoundsAndHeights(drawing, reader.extentsMin, reader.extentsMax);
    numberLayers(drawing);
    return true;
}

std::size_t DxfReader::readHeader()
{
    std::size_t i = 0;
    // Stops once both extents are found, so entities are not scanned here.
    while (!(foundExtentsMin && foundExtentsMax) && lines.has(i))
    {
        if (contains(lines[i], "EXTMIN"))
        {
            extentsMin = pointAt(i);
            foundExtentsMin = true;
            // The values follow at marker +2, +4 and +6 after their group codes; this lands on the
            // z value and the ++i below passes it.
            i += 6;
        }
        if (lines.has(i) && contains(lines[i], "EXTMAX"))
        {
            extentsMax = pointAt(i);
            foundExtentsMax = true;
            i += 6;
        }
        ++i;
    }
    return i;
}

void DxfReader::readEntities(std::size_t index)
{
    std::size_t i = index;
    while (lines.has(i))
    {
        // Lines that merely hold the word are passed over one at a time; only an exact match
        // starts an entity.
        const std::size_t found = findLine(i, {"POLYLINE"});
        if (!lines.has(found))
            break;
        std::size_t next = found + 1;
        if (lines[found] == "POLYLINE")
            next = std::max(next, readDxfPolylineEntity(found));
        else if (lines[found] == "LWPOLYLINE")
            next = std::max(next, readDxfLwPolylineEntity(found));
        i = next;
    }
}

std::size_t DxfReader::readDxfPolylineEntity(std::size_t index)
{
    const std::size_t marker = findLine(index + 1, {"AcDb2dPolyline", "AcDb3dPolyline", "AcDbEntity"});
    DxfDrawing::Points points;
    std::string layerName = kNoLabel;
    std::size_t end = marker;
    if (lines.has(marker))
    {
        std::size_t from = marker;
        // When AcDbEntity comes first, the layer name is taken before the vertices.
        if (contains(lines[marker], "AcDbEntity"))
            from = findDxfLayerName(marker, layerName);
        end = readDxfVertexSequence(from, points);
    }
    // Added even without points, so entity numbers follow the entities in the file; each read of
    // the test's nothing.dxf adds two empty ones.
    addEntity(std::move(points), layerName);
    return end;
}

std::size_t DxfReader::readDxfLwPolylineEntity(std::size_t index)
{
    const std::size_t marker = findLine(index, {"AcDbPolyline", "AcDbEntity"});
    DxfDrawing::Points points;
    std::string layerName = kNoLabel;
    std::size_t end = marker;
    if (lines.has(marker))
    {
        std::size_t from = marker;
        if (contains(lines[marker], "AcDbEntity"))
            from = findLine(findDxfLayerName(marker, layerName), {"AcDbPolyline"});
        end = lines.has(from) ? readDxfLwPolylineVertices(from, points) : from;
    }
    addEntity(std::move(points), layerName);
    return end;
}

std::size_t DxfReader::findDxfLayerName(std::size_t index, std::string& layerName)
{
    // The first line after index holding an 8 is taken as the layer code, and the line after it as
    // the name.
    const std::size_t code = findLine(index, {"8"});
    if (!lines.has(code + 1))
    {
        layerName = kNoLabel;
        return code + 1;
    }
    layerName = lines[code + 1];
    return code + 1;
}

std::size_t DxfReader::readDxfVertexSequence(std::size_t index, DxfDrawing::Points& points)
{
    std::size_t i = index;
    while (lines.has(i))
    {
        // Its index is returned, and readEntities resumes after it.
        if (contains(lines[i], "SEQEND"))
            return i;
        if (containsAny(lines[i], {"AcDb3dPolylineVertex", "AcDb2dVertex"}))
        {
            if (const Vector p = pointAt(i); !leftOutAsNonFinite(p))
                points.push_back(p);
            // Skips the x, y and z code/value pairs and the next group code, landing on the
            // following VERTEX line.
            i += 8;
        }
        else
        {
            ++i;
        }
    }
    return i;
}

std::size_t DxfReader::readDxfLwPolylineVertices(std::size_t index, DxfDrawing::Points& points)
{
    const std::size_t countLine = findLine(index, {"90"});
    if (!lines.has(countLine))
        return countLine;
    // A count that is zero, negative or unreadable reads no vertex.
    const std::int64_t count = countAt(countLine + 1);
    const std::size_t elevationCode = findLine(countLine + 2, {"38", "10"});
    // Without an elevation line (group 38 before the first group 10) no vertex is read.
    if (!lines.has(elevationCode) || contains(lines[elevationCode], "10"))
        return elevationCode;

    const float elevation = storedAsFloat(valueAt(elevationCode + 1));
    std::size_t current = elevationCode + 1;
    // Each vertex spans four lines after current: a 10 code, x, a 20 code, y. contourLine(10, 20)
    // gives count 2, elevation 20 and vertices (0, 10, 20) and (100, 10, 20); reading stops early
    // when the file has no y line.
    for (std::int64_t v = 0; v < count && lines.has(current + 4); ++v)
    {
        const Vector p(storedAsFloat(valueAt(current + 2)), storedAsFloat(valueAt(current + 4)), elevation);
        current += 4;
        // Counted as left out even where the extents would drop it.
        if (!leftOutAsNonFinite(p) && insideExtents(p))
            points.push_back(p);
    }
    // The last y value read; readEntities resumes its scan from there.
    return current;
}

// The first line from index on that holds one of the words; one past the last line when none does.
std::size_t DxfReader::findLine(std::size_t index, std::initializer_list<const char*> words)
{
    std::size_t i = index;
    while (lines.has(i) && !containsAny(lines[i], words))
        ++i;
    return i;
}

// A value line, trimmed in place; a line past the end reads as 0.
double DxfReader::valueAt(std::size_t index)
{
    if (!lines.has(index))
        return 0;
    // The held line is changed in place, so a later read of the same index sees it trimmed.
    trimInPlace(lines[index]);
    return parseValue(lines[index]);
}

std::int64_t DxfReader::countAt(std::size_t index)
{
    if (!lines.has(index))
        return 0;
    trimInPlace(lines[index]);
    return parseInt(lines[index]).value_or(0);
}

Vector DxfReader::pointAt(std::size_t marker)
{
    // Each value beyond the float range becomes an infinity of its sign.
    return {storedAsFloat(valueAt(marker + 2)), storedAsFloat(valueAt(marker + 4)), storedAsFloat(valueAt(marker + 6))};
}

bool DxfReader::leftOutAsNonFinite(const Vector& point)
{
    if (std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))
        return false;
    // One count per point however many of its coordinates fail; the test's three bad vertices
    // print 3.
    ++nonFinitePoints;
    return true;
}

// An extent that is not finite (NaN where the writer had no drawing to measure) limits nothing.
bool DxfReader::insideExtents(const Vector& point) const
{
    for (std::size_t k = 0; k < 3; ++k)
    {
        // Bounds are inclusive: extents 0 to 100 keep x 100 and drop x 100.5.
        const bool aboveMin = !std::isfinite(extentsMin[k]) || extentsMin[k] <= point[k];
        const bool belowMax = !std::isfinite(extentsMax[k]) || point[k] <= extentsMax[k];
        if (!(aboveMin && belowMax))
            return false;
    }
    return true;
}

void DxfReader::addEntity(DxfDrawing::Points points, const std::string& layerName)
{
    // Counts only this read's points, for the "no point to draw" report.
    keptPoints += points.size();
    drawing.dxfPolylines.push_back(std::move(points));
    // The entity number is the running count across every drawing read into this DxfDrawing.
    drawing.dxfLayerEntities[layerName].push_back(drawing.dxfEntityCount);
    ++drawing.dxfEntityCount;
}

// One line per fault: extents missing or not finite, points left out, no point at all; a file that
// could not be read has said so already.
void DxfReader::reportExtentsAndPoints(const std::string& path, bool fileRead) const
{
    const std::string file = "the DXF file '" + path + "'";
    const bool foundExtents = foundExtentsMin && foundExtentsMax;
    // A missing extent means the entity pass found nothing, so no other fault is reported.
    if (fileRead && !foundExtents)
    {
        const char* missing = foundExtentsMin   ? "no $EXTMAX"
                              : foundExtentsMax ? "no $EXTMIN"
                                                : "neither $EXTMIN nor $EXTMAX";
        std::cout << "ERROR: " << file << " has " << missing << " in its header; none of its entities is read"
                  << std::endl;
        return;
    }
    if (foundExtents && !(allComponentsFinite(extentsMin) && allComponentsFinite(extentsMax)))
        std::cout << "ERROR: the extents of " << file << " are not finite ($EXTMIN "
                  << extentsMin.toStringWithPrecision(3) << ", $EXTMAX " << extentsMax.toStringWithPrecision(3)
                  << "); only their finite values limit the LWPOLYLINE vertices, and the bounds are taken from the "
                     "points"
                  << std::endl;
    if (nonFinitePoints > 0)
        std::cout << "ERROR: " << nonFinitePoints << " points of " << file
                  << " have a coordinate that is not a finite float (NaN, infinite or too large); they are left out"
                  << std::endl;
    // Entities with no points leave keptPoints at 0; takeBoundsAndHeights then keeps the bounds
    // from before, as for the test's nothing.dxf.
    if (fileRead && keptPoints == 0)
        std::cout << "ERROR: " << file << " gives no point to draw; the scene bounds stay as they were" << std::endl;
}

} // namespace Kelm
