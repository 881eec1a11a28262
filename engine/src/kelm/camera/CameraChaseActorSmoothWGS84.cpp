/*
 * Chases the parent actor at an offset in the actor's axes, easing a ratio of the way each frame
 * and looking at the actor. While left Ctrl or left Alt is held, it instead orbits at a mouse-set
 * yaw, pitch and distance, closing faster. With a surface reference set, each new place is lifted
 * to 1 m above the surface if it is at or below it.
 */
#include "camera/CameraChaseActorSmoothWGS84.h"

#include "camera/CameraChaseCommon.h"
#include "camera/CameraChaseSurfaceReference.h"
#include "core/HandlerMouseState.h"
#include "model/Model.h"

#include <SDL.h>

#include <cmath>
#include <iostream>

namespace Kelm
{

namespace
{

constexpr float defaultSmoothingRatio = 0.06f;
constexpr float orbitFactor = 0.75f;
constexpr double wgs84RadiansToDegrees = 180.0 / 3.14159265358979323846;

// The WGS84 ellipsoid: semi-major axis in metres, first eccentricity squared, and the
// minor-to-major axis ratio that yields b.
constexpr double semiMajorAxis = 6378137.0;
constexpr double eccentricitySquared = 0.0066943799901413165;
constexpr double minorToMajor = 0.9966471893352525;

// Latitude and longitude in degrees and height in metres of an earth-centred point, by Heikkinen's
// closed form.
VectorT<double> geodeticOf(const VectorT<double>& ecef)
{
    const double a = semiMajorAxis;
    const double b = a * minorToMajor;
    const double e2 = eccentricitySquared;
    const double secondEccentricitySquared = (a * a - b * b) / (b * b);
    const double p = std::sqrt(ecef.x * ecef.x + ecef.y * ecef.y);
    const double z = ecef.z;
    const double f = 54.0 * b * b * z * z;
    const double g = p * p + (1.0 - e2) * z * z - e2 * (a * a - b * b);
    const double c = e2 * e2 * f * p * p / (g * g * g);
    const double s = std::cbrt(1.0 + c + std::sqrt(c * c + 2.0 * c));
    const double k = s + 1.0 + 1.0 / s;
    const double bigP = f / (3.0 * k * k * g * g);
    const double q = std::sqrt(1.0 + 2.0 * e2 * e2 * bigP);
    const double r0 = -bigP * e2 * p / (1.0 + q) +
                      std::sqrt(a * a / 2.0 * (1.0 + 1.0 / q) - bigP * (1.0 - e2) * z * z / (q * (1.0 + q)) -
                                bigP * p * p / 2.0);
    const double pLessR0 = p - e2 * r0;
    const double u = std::sqrt(pLessR0 * pLessR0 + z * z);
    const double v = std::sqrt(pLessR0 * pLessR0 + (1.0 - e2) * z * z);
    const double z0 = b * b * z / (a * v);
    const double height = u * (1.0 - b * b / (a * v));
    const double latitude = std::atan((z + secondEccentricitySquared * z0) / p);
    const double longitude = std::atan2(ecef.y, ecef.x);
    // Latitude goes in x, longitude in y and height in z, which is how keptAboveSurface reads the
    // result.
    return {latitude * wgs84RadiansToDegrees, longitude * wgs84RadiansToDegrees, height};
}

// Turns latitude and longitude in degrees, plus a height, back into earth-centred metres through
// n, the ellipsoid's radius of curvature at that latitude.
VectorT<double> earthCentredOf(double latitudeDeg, double longitudeDeg, double height)
{
    const double latitude = latitudeDeg / wgs84RadiansToDegrees;
    const double longitude = longitudeDeg / wgs84RadiansToDegrees;
    const double sinLatitude = std::sin(latitude);
    const double n = semiMajorAxis / std::sqrt(1.0 - 0.00669437999013 * sinLatitude * sinLatitude);
    return {(n + height) * std::cos(latitude) * std::cos(longitude),
            (n + height) * std::cos(latitude) * std::sin(longitude), (n * 0.99330562000987 + height) * sinLatitude};
}

// This makes the sum with the surface origin, whose coordinates run into millions of metres, form
// in double.
VectorT<double> toDouble(const Vector& v) { return {v.x, v.y, v.z}; }

bool isHeld(SDL_Scancode key) { return SDL_GetKeyboardState(nullptr)[key] != 0; }

} // namespace

CameraChaseActorSmoothWGS84::CameraChaseActorSmoothWGS84(GLView* view, HandlerMouseState* mouse)
    : Camera(view, mouse)
{
}

CameraChaseActorSmoothWGS84::~CameraChaseActorSmoothWGS84() = default;

void CameraChaseActorSmoothWGS84::startCameraBehavior()
{
    WO* actor =
        beginChase(*this, "CameraChaseActorSmoothWGS84 (or decendant) cannot track nullptr actor.\n", "nullptr");
    if (actor == nullptr)
        return;
    const Vector lengths = actorBoxLengths(*actor);
    // A box of (3, 2, 1) gives an offset of (-12, 0, 2.5), which is behind and above, and an orbit
    // distance of 12.
    offset = Vector(-4.0f * lengths.x, 0, 2.5f * lengths.z);
    orbitDistance = std::abs(-4.0f * lengths.x);
    yaw = 0;
    pitch = 0;
    update();
}

bool CameraChaseActorSmoothWGS84::isOrbiting() const
{
    return isHeld(SDL_SCANCODE_LCTRL) || isHeld(SDL_SCANCODE_LALT);
}

void CameraChaseActorSmoothWGS84::update()
{
    const WO* actor = getParentWO();
    if (actor == nullptr)
        return;
    const Model& actorModel = *actor->getModel();
    Vector desired = actor->getPosition() + actorModel.rotateToGlobal(offset);
    // Normal following closes the ratio of the gap; orbiting closes 0.75 of it, so the orbit
    // follows the mouse closely.
    float factor = ratio;
    if (isOrbiting())
    {
        // The actor's x axis is turned by pitch about y, then by yaw about z. At zero angles, the
        // camera sits orbitDistance back along the actor's x axis.
        const Vector around = Vector(1, 0, 0).rotate(Vector(0, 1, 0), pitch).rotate(Vector(0, 0, 1), yaw);
        desired = actor->getPosition() - actorModel.rotateToGlobal(around) * orbitDistance;
        factor = orbitFactor;
    }
    // With factor 0.06, a camera at 0 and a target at 100 moves to 6 before the surface check.
    const Vector next = keptAboveSurface(getPosition() + (desired - getPosition()) * factor);
    setPosition(next);
    // The axis of horizontal mouse rotation serves as the up hint.
    setDisplayMatrix(makeDCMFromLookAndNormal(actor->getPosition() - next, axisOfHorizontalRotationViaMouseMotion));
}

Vector CameraChaseActorSmoothWGS84::keptAboveSurface(const Vector& point) const
{
    if (surfaceReference == nullptr)
        return point;
    // Local positions are earth-centred coordinates less surfaceOrigin, as the lift below
    // subtracts the origin again.
    const VectorT<double> geodetic = geodeticOf(toDouble(point) + surfaceOrigin);
    if (!surfaceReference->covers(geodetic))
        return point;
    const double surfaceHeight = surfaceReference->getSurfaceHeight(geodetic);
    // The heights are compared in float, so a height equal to the surface's counts as below and is
    // lifted.
    if (static_cast<float>(geodetic.z) > static_cast<float>(surfaceHeight))
        return point;
    const VectorT<double> lifted = earthCentredOf(geodetic.x, geodetic.y, surfaceHeight + 1.0) - surfaceOrigin;
    std::cout << "Camera is below surface, moving it up...\n";
    return {static_cast<float>(lifted.x), static_cast<float>(lifted.y), static_cast<float>(lifted.z)};
}

void CameraChaseActorSmoothWGS84::onMouseDown(const SDL_MouseButtonEvent& e)
{
    Camera::onMouseDown(e);
    // Reads the shared mouse state's middle flag after the base handler has run, not the event's
    // button.
    if (mouseHandler == nullptr || !mouseHandler->middleDown)
        return;
    std::cout << "Reset Cam velocity multiplier due to middle button click...\n";
    ratio = defaultSmoothingRatio;
    yaw = 0;
    pitch = 0;
    // A fixed 10, not the box-based distance that startCameraBehavior sets.
    orbitDistance = 10;
}

void CameraChaseActorSmoothWGS84::onMouseWheelScroll(const SDL_MouseWheelEvent& e)
{
    Camera::onMouseWheelScroll(e);
    ratio = chaseRatioAfterWheel(ratio, e.y, defaultSmoothingRatio);
}

void CameraChaseActorSmoothWGS84::onMouseMove(const SDL_MouseMotionEvent& e)
{
    if (getParentWO() == nullptr)
        return;
    const bool ctrl = isHeld(SDL_SCANCODE_LCTRL);
    const bool alt = isHeld(SDL_SCANCODE_LALT);
    // Ctrl alone tilts by vertical motion. Alt, with or without Ctrl, turns by horizontal motion
    // and scales the distance by vertical motion in percent: yrel 5 takes 10 to 10.5.
    if (ctrl && !alt)
        pitch += static_cast<float>(e.yrel) * orbitSensitivity;
    else if (alt)
    {
        yaw -= static_cast<float>(e.xrel) * orbitSensitivity;
        orbitDistance += orbitDistance * static_cast<float>(e.yrel) / 100.0f;
    }
}

// Read at every update; startCameraBehavior replaces it with the box-based offset.
void CameraChaseActorSmoothWGS84::setChaseOffset(const Vector& newOffset) { offset = newOffset; }

Vector CameraChaseActorSmoothWGS84::getChaseOffset() const { return offset; }

// Keeps the pointer without taking ownership here; null turns the surface check off.
void CameraChaseActorSmoothWGS84::setSurfaceReference(const CameraChaseSurfaceReference* surface,
                                                      const VectorT<double>& origin)
{
    surfaceReference = surface;
    surfaceOrigin = origin;
}

} // namespace Kelm
