#pragma once

// What the chase cameras share: finding the actor, the message when there is none, the actor's
// size, the upright look and the start behind the actor.

#include "math/Mat4T.h"
#include "math/VectorT.h"

namespace Kelm
{

class Camera;
class WO;

// The actor the camera watches, else the view's current actor; null when there is neither.
WO* findChaseActor(const Camera& cam);

// The five lines of a chase camera that has no actor; `nullName` is how the view's answer is named.
void printNoActorToChase(const char* kindLine, const char* nullName = "NULL");

// The first steps of a chase: the actor, whom the camera, freed from any joint, takes as its parent;
// null, after the five lines, when there is none.
WO* beginChase(Camera& cam, const char* kindLine, const char* nullName = "NULL");

// The lengths of the actor model's bounding box: 1 each while the model's data is still loading, so
// that a chase started early places the camera instead of stopping the program.
Vector actorBoxLengths(const WO& actor);

// Looks along the unit direction without rolling: the left axis stays horizontal.
Mat4 uprightLookAt(const Vector& direction);

// Puts the camera four box lengths behind the actor along the actor's look; returns that look.
Vector placeBehindActor(Camera& cam, const WO& actor);

// The ratio after one wheel event: 0.05 more up, 0.05 less down; a ratio of about 0 becomes the
// reset value and a negative one 0. Prints the result.
float chaseRatioAfterWheel(float ratio, int wheelY, float resetRatio);

// The actor's look direction as a heading about +z and an elevation above the horizontal.
float headingOf(const Vector& look);
float elevationOf(const Vector& look);

} // namespace Kelm
