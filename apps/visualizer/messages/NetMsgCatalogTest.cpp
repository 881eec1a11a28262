/*
 * Checks the full message catalog against one table of cases, each with a class name, its expected
 * ID, a factory for a filled message, the exact payload bytes and the text after the two header
 * lines. The registration test compares the table with catalogNetMsgRegistrations entry by entry,
 * checks each ID computed from the name and checks that names are unique. The round-trip test
 * builds each message, checks its text and frame, decodes the payload and compares again, then
 * runs the arrival handler of every class that needs no application view.
 */
#include "messages/CatalogRegistrations.h"
#include "messages/CatalogTestSupport.h"
#include "messages/NetMsgAddFlightPathSegment.h"
#include "messages/NetMsgAntGsArrayRotationDeg.h"
#include "messages/NetMsgAntGsElementPositions.h"
#include "messages/NetMsgAntGsGlidePathAngle.h"
#include "messages/NetMsgAntGsOffset.h"
#include "messages/NetMsgAntGsSetback.h"
#include "messages/NetMsgAntLocArrayRot.h"
#include "messages/NetMsgAntLocElementPositions.h"
#include "messages/NetMsgAntLocMainHeight.h"
#include "messages/NetMsgAntLocOffset.h"
#include "messages/NetMsgAntLocSetback.h"
#include "messages/NetMsgAntVORState.h"
#include "messages/NetMsgAppendEditableWOPolyline.h"
#include "messages/NetMsgCaptureScreenshot.h"
#include "messages/NetMsgClearEditableWOPolyline.h"
#include "messages/NetMsgClearFlightPathReflections.h"
#include "messages/NetMsgClearFlightPathSegments.h"
#include "messages/NetMsgCounterpoise.h"
#include "messages/NetMsgCreateRawWO.h"
#include "messages/NetMsgCreateRawWOPolyLine.h"
#include "messages/NetMsgCurrentScattererSelected.h"
#include "messages/NetMsgDMEPosition.h"
#include "messages/NetMsgEditorGainFocus.h"
#include "messages/NetMsgEditorLostFocus.h"
#include "messages/NetMsgEditorScattererModeSwitched.h"
#include "messages/NetMsgEditorWindowClosed.h"
#include "messages/NetMsgEditorWindowOpened.h"
#include "messages/NetMsgGetFlightPathVisibility.h"
#include "messages/NetMsgIterationPositions.h"
#include "messages/NetMsgMagVar.h"
#include "messages/NetMsgMainGainFocus.h"
#include "messages/NetMsgMainLostFocus.h"
#include "messages/NetMsgMoveCameraToEditableWOSubFace.h"
#include "messages/NetMsgMoveCameraToWOviaSLERP.h"
#include "messages/NetMsgOnSave.h"
#include "messages/NetMsgOrthographicProjection.h"
#include "messages/NetMsgPerspectiveProjection.h"
#include "messages/NetMsgPravikRequestWOListing.h"
#include "messages/NetMsgPravikRequestWOListingReply.h"
#include "messages/NetMsgReplyGetFlightPathVisibility.h"
#include "messages/NetMsgRotateCameraToEditableWOSubFace.h"
#include "messages/NetMsgRotateCameraToLookAtWOviaSLERP.h"
#include "messages/NetMsgRunwayHeading.h"
#include "messages/NetMsgRunwayLength.h"
#include "messages/NetMsgRunwayWidth.h"
#include "messages/NetMsgScattererNormals.h"
#include "messages/NetMsgSetCrsCourseWidth.h"
#include "messages/NetMsgSetModelType.h"
#include "messages/NetMsgSetPlaneOrigin.h"
#include "messages/NetMsgSetPlaneScale.h"
#include "messages/NetMsgSetPlaneTexture.h"
#include "messages/NetMsgSetSweepRaysReflectionLimit.h"
#include "messages/NetMsgSweepFlightPathReflections.h"
#include "messages/NetMsgSwitchCameraMode.h"
#include "messages/NetMsgToggleFlightPathVisibility.h"
#include "messages/NetMsgUnobstructedRays.h"
#include "messages/NetMsgUpdateEditableWO.h"
#include "messages/NetMsgUpdateInWorldScatterers.h"
#include "messages/NetMsgUpdateInWorldScatterersAndVORGroundPlanes.h"
#include "messages/NetMsgUpdateInWorldScatterersPolyline.h"
#include "messages/NetMsgUpdateUnit.h"
#include "messages/NetMsgVuGSAntennaPositions.h"
#include "messages/NetMsgVuGSInit.h"
#include "messages/NetMsgVuGSTerrain2D.h"
#include "messages/NetMsgVuGSTerrain3D.h"
#include "net/ManagerSerializableNetMsgMap.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using namespace catalog_test;

using MakeMsg = std::function<std::unique_ptr<NetMsg>()>;

// Builds a factory that default-constructs a T and applies fill to it; fill is copied into the
// factory, so every call yields a fresh message filled the same way.
template <typename T>
MakeMsg with(std::function<void(T&)> fill)
{
    return [fill]
    {
        auto msg = std::make_unique<T>();
        fill(*msg);
        return msg;
    };
}

// Factory for a default-constructed T, used for messages with no fields or whose default values
// are the case under test.
template <typename T>
MakeMsg empty()
{
    return [] { return std::make_unique<T>(); };
}

// One row of the catalog table: what a class is called, how it is built, what it must put on the
// wire and what it must print.
struct CatalogCase
{
    std::string_view className;
    NetMsgID code; // FNV-1a of the class name, from an independent implementation
    // Each call returns a new message, so the decoded copy is never compared with itself.
    MakeMsg make;
    // The bytes after the frame's code and length words; empty for messages that send no fields.
    Bytes payload;
    std::string text; // after the two common lines
    // What decoding prints when readerPrintsText is false; empty unless a case sets it.
    std::string printedByReader = "";
    // When true, decoding prints the full text form followed by an empty line instead of
    // printedByReader.
    bool readerPrintsText = false;
};

// Three floats, one point, shared by the cases that send a single point.
const std::vector<float> oneCorner{1.0f, -2.5f, 0.0f};
// Four corners of one plate, x, y, z each, 12 floats; plateCornerBytes is the same list as wire
// words and plateText is the text both plate-scatterer cases share.
const std::vector<float> plateCorners{0, 0, 0, 1, 0, 0, 1, 0, 2.5f, 0, 0, 2.5f};
const Bytes plateCornerBytes = words({f0, f0, f0, f1, f0, f0, f1, f0, f2_5, f0, f0, f2_5});
const std::string plateText = "   Payload: 1...\nPlates in scatterer 0 1\n0 0 0\n1 0 0\n1 0 2.5\n0 0 2.5\n";
// Text for cases whose payload line carries no value, including classes that do send fields, such
// as NetMsgCounterpoise and NetMsgCaptureScreenshot.
const std::string noPayloadValue = "   Payload: ...\n";

// Catalog order: registration order at start.
const std::vector<CatalogCase>& catalogCases()
{
    // Built once on first use and shared by both tests.
    static const std::vector<CatalogCase> cases{
        {"NetMsgCounterpoise", 2253984613u, with<NetMsgCounterpoise>([](auto& m) { m.counterpoise = 1.5; }),
         words({0x3FF80000, 0}), noPayloadValue},
        {"NetMsgMagVar", 2060883457u, with<NetMsgMagVar>([](auto& m) { m.magVarDeg = 12.5f; }), words({f12_5}),
         "   Payload: 12.5...\n"},
        {"NetMsgVuGSAntennaPositions", 4180763531u,
         with<NetMsgVuGSAntennaPositions>([](auto& m) { m.elementPositions = {0, 0, 2, 10, 5, 4, 20, 10, 8}; }),
         words({f0, f0, f2, f10, f5, f4, f20, f10, f8}), ""},
        {"NetMsgAddFlightPathSegment", 3338165790u,
         with<NetMsgAddFlightPathSegment>([](auto& m) { m.floats = oneCorner; }), words({3, f1, fMinus2_5, f0}),
         "   Payload:\n      Vert Count: 3... Gonna make track points and store those verts...\n"},
        {"NetMsgAntGsArrayRotationDeg", 2198892653u,
         with<NetMsgAntGsArrayRotationDeg>([](auto& m) { m.rotationDeg = 123456789.0f; }), words({f123456789}),
         "   Payload: Course Offset 1.23457e+08m...\n"},
        {"NetMsgAntGsElementPositions", 1851137300u,
         with<NetMsgAntGsElementPositions>(
             [](auto& m)
             {
                 // Element lists are counted in elements on the wire: one point gives count 1 and
                 // the six clearance floats give count 2, each followed by its floats.
                 m.courseElements = oneCorner;
                 m.clearanceElements = {0.5f, 2, 3, 0, 0, 0};
             }),
         words({1, f1, fMinus2_5, f0, 2, f0_5, f2, f3, f0, f0, f0}),
         "   Payload: 1...\n(1.000, -2.500, 0.000)\n   Clearance: 2...\n(0.500, 2.000, 3.000)\n(0.000, 0.000, "
         "0.000)\n"},
        {"NetMsgAntGsGlidePathAngle", 3586390093u,
         with<NetMsgAntGsGlidePathAngle>([](auto& m) { m.glidePathAngleDeg = 3; }), words({f3}),
         "   Payload: Course Offset 3m...\n"},
        {"NetMsgAntGsOffset", 3747029471u, with<NetMsgAntGsOffset>([](auto& m) { m.offset = -2.5f; }),
         words({fMinus2_5}), "   Payload: Course Offset -2.5m...\n"},
        {"NetMsgAntGsSetback", 43290087u, with<NetMsgAntGsSetback>([](auto& m) { m.setback = 30; }), words({f30}),
         "   Payload: Course Setback 30m...\n"},
        {"NetMsgAntLocArrayRot", 2083415034u,
         with<NetMsgAntLocArrayRot>(
             [](auto& m)
             {
                 // Each angle is printed as floatText gives it, 0.1 and -2.5, right after its
                 // label.
                 m.course = 0.1f;
                 m.clearance = -2.5f;
             }),
         words({f0_1, fMinus2_5}), "   Payload: Course0.1 Clearance: -2.5...\n"},
        {"NetMsgAntLocElementPositions", 1217904004u,
         with<NetMsgAntLocElementPositions>(
             [](auto& m) {
                 // Only the clearance list is set: the course count goes out as 0, then count 1
                 // and the three floats, and the text shows 0 and 1.
                 m.clearanceElements = {1, 2, 3};
             }),
         words({0, 1, f1, f2, f3}), "   Payload: 0...\n   Clearance: 1...\n"},
        {"NetMsgAntLocMainHeight", 1746170774u,
         with<NetMsgAntLocMainHeight>(
             [](auto& m)
             {
                 m.course = 3;
                 m.clearance = 5;
             }),
         words({f3, f5}), "   Payload: Course3 Clearance: 5...\n"},
        {"NetMsgAntLocOffset", 1577434799u, with<NetMsgAntLocOffset>([](auto& m) { m.course = 12.5f; }),
         words({f12_5, f0}), "   Payload: Course12.5 Clearance: 0...\n"},
        {"NetMsgAntLocSetback", 359128855u,
         with<NetMsgAntLocSetback>(
             [](auto& m)
             {
                 m.course = 300;
                 m.clearance = 320;
             }),
         words({f300, f320}), "   Payload: Course300 Clearence: 320...\n"},
        {"NetMsgAntVORState", 985329106u,
         with<NetMsgAntVORState>(
             [](auto& m)
             {
                 // Distinct values 1 to 6 make the wire order visible: north, east, height,
                 // ground, counterpoise height, radius.
                 m.north = 1;
                 m.east = 2;
                 m.height = 3;
                 m.ground = 4;
                 m.cpsHeight = 5;
                 m.cpsRadius = 6;
             }),
         words({f1, f2, f3, f4, f5, f6}),
         "   Payload: \nNorth: 1\nEast: 2\nHeight: 3\nGround: 4\nCps Height: 5\nCps Radius: 6\n"},
        {"NetMsgAppendEditableWOPolyline", 1770882183u,
         with<NetMsgAppendEditableWOPolyline>(
             [](auto& m) {
                 // Two floats are not a whole point, but they are still sent and counted as 2.
                 m.floats = {1, 2};
             }),
         words({2, f1, f2}), "   Payload: 2...\n"},
        {"NetMsgCaptureScreenshot", 1819036481u, with<NetMsgCaptureScreenshot>([](auto& m) { m.path = "a.bmp"; }),
         cString("a.bmp"), noPayloadValue},
        {"NetMsgClearEditableWOPolyline", 1950159696u, empty<NetMsgClearEditableWOPolyline>(), {}, ""},
        {"NetMsgClearFlightPathReflections",
         1515483399u,
         empty<NetMsgClearFlightPathReflections>(),
         {},
         "   Payload:\n      None...\n"},
        {"NetMsgClearFlightPathSegments",
         3007538437u,
         empty<NetMsgClearFlightPathSegments>(),
         {},
         "   Payload:\n      None...\n"},
        {"NetMsgCreateRawWO", 440712859u, with<NetMsgCreateRawWO>([](auto& m) { m.floats = {0.5f}; }), words({1, f0_5}),
         "   Payload: 1...\n"},
        {"NetMsgCreateRawWOPolyLine", 1971194299u, empty<NetMsgCreateRawWOPolyLine>(), words({0}),
         "   Payload: 0...\n"},
        {"NetMsgCurrentScattererSelected", 964725842u,
         with<NetMsgCurrentScattererSelected>([](auto& m) { m.scattererIndex = 2; }), words({2}),
         "   Payload: Course2 of 0...\n"},
        {"NetMsgDMEPosition", 1569555734u, with<NetMsgDMEPosition>([](auto& m) { m.position = Vector(1, -2.5f, 0); }),
         words({f1, fMinus2_5, f0}), "   Payload: DME Ant Pos (m)(1.000, -2.500, 0.000)...\n"},
        {"NetMsgEditorGainFocus", 1750916481u, empty<NetMsgEditorGainFocus>(), {}, noPayloadValue},
        {"NetMsgEditorLostFocus", 2491581566u, empty<NetMsgEditorLostFocus>(), {}, noPayloadValue},
        {"NetMsgEditorScattererModeSwitched", 2047309747u,
         with<NetMsgEditorScattererModeSwitched>([](auto& m) { m.mode = "wire"; }), cString("wire"),
         "   Payload: wire...\n"},
        {"NetMsgEditorWindowClosed", 1598020768u, empty<NetMsgEditorWindowClosed>(), {}, noPayloadValue},
        {"NetMsgEditorWindowOpened", 2716999401u, empty<NetMsgEditorWindowOpened>(), {}, noPayloadValue},
        {"NetMsgGetFlightPathVisibility", 1639163858u, empty<NetMsgGetFlightPathVisibility>(), {}, noPayloadValue},
        {"NetMsgIterationPositions", 408652208u,
         with<NetMsgIterationPositions>(
             [](auto& m)
             {
                 // The highlighted group and the group count lead the payload as 1 and 2, the same
                 // pair the text's payload line shows.
                 m.highlightedGroup = 1;
                 m.groups.resize(2);
                 // Group 0's one position is counted as 3 floats, then one angle, an empty
                 // disc-height list and one line height; group 1 is empty and sends four zero
                 // counts.
                 m.groups[0].positions = {Vector(1, -2.5f, 0)};
                 m.groups[0].arrowAnglesDeg = {90};
                 m.groups[0].lineHeights = {2};
             }),
         // Disc heights come before line heights on the wire.
         words({1, 2, 3, f1, fMinus2_5, f0, 1, f90, 0, 1, f2, 0, 0, 0, 0}),
         "   Payload: 1 2...\n(1.000, -2.500, 0.000)\n", "3\n0\n"},
        {"NetMsgMainGainFocus", 2800953505u, empty<NetMsgMainGainFocus>(), {}, noPayloadValue},
        {"NetMsgMainLostFocus", 3622157598u, empty<NetMsgMainLostFocus>(), {}, noPayloadValue},
        {"NetMsgMoveCameraToEditableWOSubFace", 1797845707u,
         with<NetMsgMoveCameraToEditableWOSubFace>([](auto& m) { m.subFaceIndex = 7; }), words({7}),
         "   Payload: Looking at WORawQuad SubFaceIdx 7...\n"},
        {"NetMsgMoveCameraToWOviaSLERP", 1966019596u,
         with<NetMsgMoveCameraToWOviaSLERP>([](auto& m) { m.woName = "Threshold"; }), cString("Threshold"),
         "   Payload: Threshold...\n"},
        {"NetMsgPravikRequestWOListing", 2937826465u, empty<NetMsgPravikRequestWOListing>(), {}, ""},
        {"NetMsgPravikRequestWOListingReply", 728490891u,
         [] {
             // Built through its constructor rather than filled afterwards; the empty name still
             // counts toward the 2 and is written as its own string.
             return std::make_unique<NetMsgPravikRequestWOListingReply>(std::vector<std::string>{"Threshold", ""});
         },
         words({2}) + cString("Threshold") + cString(""), ""},
        {"NetMsgVuGSInit", 783846656u, empty<NetMsgVuGSInit>(), {}, ""},
        {"NetMsgVuGSTerrain2D", 2646056669u, empty<NetMsgVuGSTerrain2D>(), {}, ""},
        {"NetMsgVuGSTerrain3D", 4155792116u,
         with<NetMsgVuGSTerrain3D>(
             [](auto& m)
             {
                 // A 1 by 2 grid: rows and cols lead, then the two points' three floats each.
                 m.rows = 1;
                 m.cols = 2;
                 m.terrain = {{{1, -2.5, 0}, {0.5, 2, 3}}};
             }),
         words({1, 2, f1, fMinus2_5, f0, f0_5, f2, f3}), ""},
        {"NetMsgOnSave", 2823661777u, empty<NetMsgOnSave>(), {}, ""},
        {"NetMsgOrthographicProjection", 3309257290u, empty<NetMsgOrthographicProjection>(), {}, noPayloadValue},
        {"NetMsgPerspectiveProjection", 56596572u, empty<NetMsgPerspectiveProjection>(), {}, noPayloadValue},
        {"NetMsgReplyGetFlightPathVisibility", 302931168u,
         [] { return std::make_unique<NetMsgReplyGetFlightPathVisibility>(true); }, words({1}), "   Payload: 1...\n"},
        {"NetMsgRotateCameraToEditableWOSubFace", 1058826029u,
         with<NetMsgRotateCameraToEditableWOSubFace>([](auto& m) { m.subFaceIndex = 0xFFFFFFFF; }), words({0xFFFFFFFF}),
         "   Payload: Looking at WORawQuad SubFaceIdx 4294967295...\n"},
        {"NetMsgRotateCameraToLookAtWOviaSLERP", 3086006396u,
         with<NetMsgRotateCameraToLookAtWOviaSLERP>([](auto& m) { m.woName = "Runway Stop End"; }),
         cString("Runway Stop End"), "   Payload: Runway Stop End...\n"},
        {"NetMsgRunwayHeading", 4014847789u, with<NetMsgRunwayHeading>([](auto& m) { m.headingDeg = 270; }),
         words({f270}), "   Payload: 270...\n"},
        {"NetMsgRunwayLength", 3633376349u, with<NetMsgRunwayLength>([](auto& m) { m.length = 3000; }), words({f3000}),
         "   Payload: 3000...\n"},
        {"NetMsgRunwayWidth", 192890567u, with<NetMsgRunwayWidth>([](auto& m) { m.width = 45; }), words({f45}),
         "   Payload: 45...\n"},
        {"NetMsgScattererNormals", 2702348594u,
         with<NetMsgScattererNormals>([](auto& m) { m.normalsHidden = 0xFFFFFFFF; }), words({0xFFFFFFFF}),
         "   Payload: -1...\n"},
        {"NetMsgSetCrsCourseWidth", 2082351282u,
         with<NetMsgSetCrsCourseWidth>([](auto& m) { m.courseWidthDeg = 1e-5f; }), words({f1e_5}),
         "   Payload: 1e-05...\n"},
        {"NetMsgSetModelType", 2202876500u, with<NetMsgSetModelType>([](auto& m) { m.modelType = "vor"; }),
         cString("vor"), "   Payload: vor...\n"},
        {"NetMsgSetPlaneOrigin", 2073847161u,
         with<NetMsgSetPlaneOrigin>(
             [](auto& m)
             {
                 // The angle goes out as one float word and prints to six significant digits, as
                 // 1.5708.
                 m.position = Vector(1, -2.5f, 0);
                 m.angle = 1.5707964f;
             }),
         words({f1, fMinus2_5, f0, fHalfPi}), "   Payload: (1.000, -2.500, 0.000), 1.5708...\n"},
        {"NetMsgSetPlaneScale", 1945084039u, with<NetMsgSetPlaneScale>([](auto& m) { m.scale = Vector(100, 200, 1); }),
         words({f100, f200, f1}), "   Payload: (100.000, 200.000, 1.000)...\n"},
        {"NetMsgSetPlaneTexture", 1240902054u,
         with<NetMsgSetPlaneTexture>(
             [](auto& m)
             {
                 // The pixels follow the width and height words as raw bytes, not as words: eight
                 // bytes here for a 2 by 1 texture.
                 m.width = 2;
                 m.height = 1;
                 m.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
             }),
         words({2, 1}) + Bytes{1, 2, 3, 4, 5, 6, 7, 8}, "   Payload: 2 x 1...\n"},
        {"NetMsgSetSweepRaysReflectionLimit", 1335835732u,
         with<NetMsgSetSweepRaysReflectionLimit>([](auto& m) { m.limit = 3; }), words({3}), "   Payload: 3...\n"},
        {"NetMsgSweepFlightPathReflections", 2544199100u,
         with<NetMsgSweepFlightPathReflections>([](auto& m) { m.widthDeg = 12.5f; }), words({f12_5}),
         "   Payload: 12.5...\n"},
        {"NetMsgSwitchCameraMode", 2965418949u,
         with<NetMsgSwitchCameraMode>(
             [](auto& m) {
                 // The camera-mode floats are counted as floats: three values give count 3, which
                 // is also what the text shows.
                 m.floats = {1, 2, 3};
             }),
         words({3, f1, f2, f3}), "   Payload: 3...\n"},
        {"NetMsgToggleFlightPathVisibility",
         57446412u,
         empty<NetMsgToggleFlightPathVisibility>(),
         {},
         "   Toggling visibility of Ribbons in flight path <vector>...\n"},
        {"NetMsgUnobstructedRays", 214263010u, with<NetMsgUnobstructedRays>([](auto& m) { m.visible = 2; }), words({2}),
         "   Payload: 2...\n"},
        {"NetMsgUpdateEditableWO", 2913653586u,
         with<NetMsgUpdateEditableWO>(
             [](auto& m)
             {
                 // Each list goes out as a counted run: corners 2 floats, add plates 1 [0], sub
                 // plates 0, skip plates 2 [1, 2], selected plates 0; the reader's printout shows
                 // the same four plate counts.
                 m.corners = {1, 2};
                 m.addPlates = {0};
                 m.skipPlates = {1, 2};
             }),
         words({2, f1, f2, 1, 0, 0, 2, 1, 2, 0}), "   Payload: 2...\n",
         "numAddPlates 1...\nnumSubPlates 0...\nnumSkipPlates 2...\nnumSelectedPlates 0...\n"},
        {"NetMsgUpdateInWorldScatterers", 1754295547u,
         with<NetMsgUpdateInWorldScatterers>(
             [](auto& m)
             {
                 // One scatterer holding one four-corner plate, with sub plate 0 and selected
                 // scatterer 0 set; for this case the reader prints the whole text itself.
                 m.scatterers.resize(1);
                 m.scatterers[0].corners = plateCorners;
                 m.scatterers[0].subPlates = {0};
                 m.selectedScatterers = {0};
             }),
         words({1, 1}) + plateCornerBytes + words({0, 1, 0, 0, 1, 0}), plateText, "", true},
        {"NetMsgUpdateInWorldScatterersAndVORGroundPlanes", 250888151u,
         with<NetMsgUpdateInWorldScatterersAndVORGroundPlanes>(
             [](auto& m)
             {
                 // The same plate with a ground height of -2.5, which goes out right after the
                 // corners, and skip plate 0.
                 m.scatterers.resize(1);
                 m.scatterers[0].corners = plateCorners;
                 m.scatterers[0].groundHeight = -2.5f;
                 m.scatterers[0].skipPlates = {0};
             }),
         words({1, 1}) + plateCornerBytes + words({fMinus2_5, 0, 0, 1, 0, 0}), plateText, "", true},
        {"NetMsgUpdateInWorldScatterersPolyline", 223025147u,
         with<NetMsgUpdateInWorldScatterersPolyline>(
             [](auto& m) {
                 // The second wire is empty, yet it is still sent as a zero count and printed with
                 // its own line.
                 m.wires = {{0, 0, 0, 1, -2.5f, 0}, {}};
             }),
         words({2, 1, f0, f0, f0, f1, fMinus2_5, f0, 0}),
         "   Payload: 2...\nPlates in scatterer 0 1\n0 0 0\n1 -2.5 0\nPlates in scatterer 1 0\n", "", true},
        {"NetMsgUpdateUnit", 3454404278u, with<NetMsgUpdateUnit>([](auto& m) { m.unit = 7; }), words({7}),
         "   Unit: 7...\n"},
    };
    return cases;
}

using NetMsgCatalog = RegisteredCatalog;

// Registration order, IDs and unique names, all checked against the table.
TEST_F(NetMsgCatalog, RegistersEveryClassInCatalogOrder)
{
    const auto& cases = catalogCases();
    const auto registrations = catalogNetMsgRegistrations();
    // A class added to the registrations but not to this table, or the other way round, fails
    // these size checks before any entry is compared.
    ASSERT_EQ(cases.size(), 65u);
    ASSERT_EQ(registrations.size(), cases.size());
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        // Compared index by index, so a reordering fails with the entry number.
        EXPECT_EQ(registrations[i].className, cases[i].className) << "entry " << i;
        // The ID is computed from the name alone, so a renamed class gets a different code and
        // fails here.
        EXPECT_EQ(ManagerSerializableNetMsgMap::getNetMsgIDFromClassName(std::string(cases[i].className)),
                  cases[i].code)
            << cases[i].className;
        names.insert(cases[i].className);
    }
    // A name listed twice in the table would leave the set smaller than the case count.
    EXPECT_EQ(names.size(), cases.size());
}

// Classes whose onMessageArrived needs the application view; this test checks only their text and
// wire form and runs the handlers of the rest.
bool handlerActsOnTheView(std::string_view className)
{
    static const std::set<std::string_view> acting = {
        "NetMsgOnSave", "NetMsgAppendEditableWOPolyline", "NetMsgClearEditableWOPolyline", "NetMsgCreateRawWO",
        "NetMsgSwitchCameraMode", "NetMsgCreateRawWOPolyLine", "NetMsgEditorWindowOpened", "NetMsgEditorWindowClosed",
        "NetMsgEditorScattererModeSwitched", "NetMsgEditorGainFocus", "NetMsgMainGainFocus", "NetMsgSetPlaneOrigin",
        "NetMsgSetPlaneScale", "NetMsgSetPlaneTexture", "NetMsgVuGSInit", "NetMsgVuGSTerrain2D", "NetMsgVuGSTerrain3D",
        "NetMsgCounterpoise", "NetMsgMagVar", "NetMsgAntGsArrayRotationDeg", "NetMsgAntGsElementPositions",
        "NetMsgAntGsGlidePathAngle", "NetMsgAntGsOffset", "NetMsgAntGsSetback", "NetMsgAntLocArrayRot",
        "NetMsgAntLocElementPositions", "NetMsgAntLocMainHeight", "NetMsgAntLocOffset", "NetMsgAntLocSetback",
        "NetMsgAntVORState", "NetMsgDMEPosition", "NetMsgRunwayHeading", "NetMsgRunwayLength", "NetMsgRunwayWidth",
        "NetMsgSetModelType", "NetMsgUpdateUnit", "NetMsgVuGSAntennaPositions",
        "NetMsgCaptureScreenshot", "NetMsgMoveCameraToEditableWOSubFace", "NetMsgRotateCameraToEditableWOSubFace",
        "NetMsgMoveCameraToWOviaSLERP", "NetMsgRotateCameraToLookAtWOviaSLERP", "NetMsgPravikRequestWOListing",
        "NetMsgOrthographicProjection", "NetMsgPerspectiveProjection", "NetMsgGetFlightPathVisibility",
        "NetMsgToggleFlightPathVisibility", "NetMsgAddFlightPathSegment", "NetMsgClearFlightPathSegments",
        "NetMsgSweepFlightPathReflections", "NetMsgClearFlightPathReflections", "NetMsgSetSweepRaysReflectionLimit",
        "NetMsgUnobstructedRays", "NetMsgIterationPositions", "NetMsgUpdateInWorldScatterers",
        "NetMsgUpdateInWorldScatterersAndVORGroundPlanes", "NetMsgUpdateInWorldScatterersPolyline",
        "NetMsgUpdateEditableWO", "NetMsgCurrentScattererSelected", "NetMsgScattererNormals",
        "NetMsgSetCrsCourseWidth"};
    return acting.contains(className);
}

// Round trip for every case: text, frame, decode, then text and frame again.
TEST_F(NetMsgCatalog, EveryClassWritesReadsBackAndPrintsItsTextForm)
{
    for (const CatalogCase& c : catalogCases())
    {
        SCOPED_TRACE(c.className);
        const std::unique_ptr<NetMsg> sent = c.make();
        // The header lines come from the name and code; c.text is everything after them.
        const std::string text = netMsgHeaderLines(c.className, c.code) + c.text;
        // Name and ID are checked on the message itself, not only through the registrations.
        EXPECT_EQ(sent->getClassName(), c.className);
        EXPECT_EQ(sent->getNetMsgID(), c.code);
        // Text is compared exactly, so number formatting counts: 0xFFFFFFFF prints 4294967295 as a
        // sub-face index but -1 as normalsHidden, and 123456789 prints as 1.23457e+08.
        EXPECT_EQ(sent->toString(), text);

        // A frame is the code word, the payload's byte count, then the payload; frameOf must
        // produce exactly these bytes.
        const Bytes frame = words({c.code, static_cast<std::uint32_t>(c.payload.size())}) + c.payload;
        EXPECT_EQ(frameOf(*sent), frame);

        // Decoding starts from the code and the payload alone, as a receiver has them once the
        // frame header is read.
        const Decoded received = decode(c.code, c.payload);
        // A null message ends the whole test, not just this case, since ASSERT returns from the
        // test body.
        ASSERT_NE(received.msg, nullptr);
        // The three plate-scatterer cases have the reader print the whole text and an empty line;
        // every other case prints only its printedByReader, which is empty for most.
        EXPECT_EQ(received.printed, c.readerPrintsText ? text + "\n" : c.printedByReader);
        EXPECT_EQ(received.msg->getClassName(), c.className);
        // Text and frame are checked again on the decoded message, so a value read into the wrong
        // field shows up here.
        EXPECT_EQ(received.msg->toString(), text);
        EXPECT_EQ(frameOf(*received.msg), frame);

        // Every printed message is followed by an empty line. Handlers that act on the application
        // view need one; the view's tests send those.
        if (!handlerActsOnTheView(c.className))
        {
            // The visualizer's own reply says so before its text when one arrives.
            const std::string notice = c.className == "NetMsgReplyGetFlightPathVisibility"
                                           ? "NetMsgReplyGetFlightPathVisibility is sent by the visualizer, not received: "
                                           : "";
            // Captures everything the handler prints: the text form and the empty line after it,
            // with the reply's notice in front.
            EXPECT_EQ(printedBy([&] { received.msg->onMessageArrived(); }), notice + text + "\n");
        }
    }
}

} // namespace
} // namespace Kelm
