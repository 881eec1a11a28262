/*
 * Lists each message class of the editor's catalog with its class name and factory, in one table
 * built at compile time, and hands the table out as a read-only span. main.cpp passes that span to
 * registerNetMsgClasses in a static initialiser before main runs, so the registry can make each
 * class from the name that keys it. The tests walk the same span: the limit tests look classes up
 * by name, and the hostile-payload test sends payloads to every entry in turn. A new catalog class
 * needs its header included here and a line in the table.
 */
#include "messages/CatalogRegistrations.h"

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

#include <array>

namespace Kelm
{
namespace
{

// Pairs a class's ClassName with its static New, the factory the registry calls with the stream
// buffer. A class lacking either member fails to compile here rather than at run time. Being
// constexpr lets the whole table below be built at compile time.
template <typename T>
constexpr NetMsgRegistration registrationOf()
{
    // For a class built on CatalogNetMsg<T>, &T::New is the inherited factory that reads T through
    // newNetMsgFromStream.
    return {T::ClassName, &T::New};
}

// Being constexpr, the table has its entries before any dynamic initialiser runs, so main.cpp's
// static registration can read it from another translation unit, whatever order the two are
// initialised in. std::array deduces the element type and the size from the entries, so adding a
// line needs no count kept in step. The order matters to the hostile-payload test: it seeds each
// class's random payload with the class's index, moves NetMsgVuGSInit last, and sends its final
// editor frame as the first remaining class.
constexpr std::array CatalogRegistrations{
    registrationOf<NetMsgCounterpoise>(),
    registrationOf<NetMsgMagVar>(),
    registrationOf<NetMsgVuGSAntennaPositions>(),
    registrationOf<NetMsgAddFlightPathSegment>(),
    registrationOf<NetMsgAntGsArrayRotationDeg>(),
    registrationOf<NetMsgAntGsElementPositions>(),
    registrationOf<NetMsgAntGsGlidePathAngle>(),
    registrationOf<NetMsgAntGsOffset>(),
    registrationOf<NetMsgAntGsSetback>(),
    registrationOf<NetMsgAntLocArrayRot>(),
    registrationOf<NetMsgAntLocElementPositions>(),
    registrationOf<NetMsgAntLocMainHeight>(),
    registrationOf<NetMsgAntLocOffset>(),
    registrationOf<NetMsgAntLocSetback>(),
    registrationOf<NetMsgAntVORState>(),
    registrationOf<NetMsgAppendEditableWOPolyline>(),
    registrationOf<NetMsgCaptureScreenshot>(),
    registrationOf<NetMsgClearEditableWOPolyline>(),
    registrationOf<NetMsgClearFlightPathReflections>(),
    registrationOf<NetMsgClearFlightPathSegments>(),
    registrationOf<NetMsgCreateRawWO>(),
    registrationOf<NetMsgCreateRawWOPolyLine>(),
    registrationOf<NetMsgCurrentScattererSelected>(),
    registrationOf<NetMsgDMEPosition>(),
    registrationOf<NetMsgEditorGainFocus>(),
    registrationOf<NetMsgEditorLostFocus>(),
    registrationOf<NetMsgEditorScattererModeSwitched>(),
    registrationOf<NetMsgEditorWindowClosed>(),
    registrationOf<NetMsgEditorWindowOpened>(),
    registrationOf<NetMsgGetFlightPathVisibility>(),
    registrationOf<NetMsgIterationPositions>(),
    registrationOf<NetMsgMainGainFocus>(),
    registrationOf<NetMsgMainLostFocus>(),
    registrationOf<NetMsgMoveCameraToEditableWOSubFace>(),
    registrationOf<NetMsgMoveCameraToWOviaSLERP>(),
    registrationOf<NetMsgPravikRequestWOListing>(),
    registrationOf<NetMsgPravikRequestWOListingReply>(),
    registrationOf<NetMsgVuGSInit>(),
    registrationOf<NetMsgVuGSTerrain2D>(),
    registrationOf<NetMsgVuGSTerrain3D>(),
    registrationOf<NetMsgOnSave>(),
    registrationOf<NetMsgOrthographicProjection>(),
    registrationOf<NetMsgPerspectiveProjection>(),
    registrationOf<NetMsgReplyGetFlightPathVisibility>(),
    registrationOf<NetMsgRotateCameraToEditableWOSubFace>(),
    registrationOf<NetMsgRotateCameraToLookAtWOviaSLERP>(),
    registrationOf<NetMsgRunwayHeading>(),
    registrationOf<NetMsgRunwayLength>(),
    registrationOf<NetMsgRunwayWidth>(),
    registrationOf<NetMsgScattererNormals>(),
    registrationOf<NetMsgSetCrsCourseWidth>(),
    registrationOf<NetMsgSetModelType>(),
    registrationOf<NetMsgSetPlaneOrigin>(),
    registrationOf<NetMsgSetPlaneScale>(),
    registrationOf<NetMsgSetPlaneTexture>(),
    registrationOf<NetMsgSetSweepRaysReflectionLimit>(),
    registrationOf<NetMsgSweepFlightPathReflections>(),
    registrationOf<NetMsgSwitchCameraMode>(),
    registrationOf<NetMsgToggleFlightPathVisibility>(),
    registrationOf<NetMsgUnobstructedRays>(),
    registrationOf<NetMsgUpdateEditableWO>(),
    registrationOf<NetMsgUpdateInWorldScatterers>(),
    registrationOf<NetMsgUpdateInWorldScatterersAndVORGroundPlanes>(),
    registrationOf<NetMsgUpdateInWorldScatterersPolyline>(),
    registrationOf<NetMsgUpdateUnit>(),
};

} // namespace

// The span views the static table, so it stays valid for the whole run and nothing is copied. A
// caller that needs another order, as the hostile-payload test does, copies the table into its own
// vector first.
std::span<const NetMsgRegistration> catalogNetMsgRegistrations() { return CatalogRegistrations; }

} // namespace Kelm
