/*
 * Poses a child from its parent using three parts: an anchor in the parent's frame, an offset from
 * that anchor, and a joint matrix whose rows start as look, left and normal. update sets the
 * child's display matrix to the parent's times the joint matrix. It then places the child at the
 * parent's position plus the anchor and the joint-turned offset, both rotated into world.
 * Rotations change only the joint matrix, so they show at the next update.
 */
#include "scene/WOGJoint.h"

#include "model/IndexedGeometryAxes.h"
#include "model/Model.h"
#include "scene/WO.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Kelm
{

namespace
{

// A missing parent aborts. A look and normal whose dot product reaches 0.001 in size only warn and
// wait for a key.
void checkJointCanBeMade(const WO* child, const Vector& normal, const Vector& look)
{
    if (child->getParentWO() == nullptr)
    {
        std::cout << "MUST SET A WO PARENT BEFORE CREATING A JOINT! EXITING\n" << std::flush;
        std::abort();
    }
    if (std::abs(normal.dotProduct(look)) >= 0.001f)
    {
        std::cout << "WARNING!!! User created a WOGJoint such that the normal vector \n   and lookDir vector"
                  << "are NOT PERPENDICULAR (orthogonal)!\n   Joint Rotations will probably behave unexpectedly unless\n"
                  << "   the user knows what he is doing and wants this behavior.\nPress a key to continue loading\n"
                  << std::endl
                  << "\n";
        std::cin.get();
    }
}

} // namespace

// Checks the starting normal and look of the members. It then takes the child's current offset
// from the parent, in the parent's frame, leaving the anchor at its default.
WOGJoint::WOGJoint(WO* childWO) : child(childWO)
{
    checkJointCanBeMade(childWO, normal, look);
    parent = childWO->getParentWO();
    resetRotation();
    offset = parent->getModel()->rotateToLocal(child->getPosition() - parent->getPosition());
}

WOGJoint::WOGJoint(WO* childWO, const Vector& anchorIn, const Vector& normalIn, const Vector& lookIn)
    : WOGJoint(childWO, anchorIn, nullptr, normalIn, lookIn)
{
}

WOGJoint::WOGJoint(const Vector& anchorIn, WO* childWO, const Vector& offsetIn, const Vector& normalIn,
                   const Vector& lookIn)
    : WOGJoint(childWO, anchorIn, &offsetIn, normalIn, lookIn)
{
}

WOGJoint::WOGJoint(WO* childWO, const Vector& anchorIn, const Vector* offsetIn, const Vector& normalIn,
                   const Vector& lookIn)
{
    checkJointCanBeMade(childWO, normalIn, lookIn);
    parent = childWO->getParentWO();
    child = childWO;
    normal = normalIn.getNormalized();
    look = lookIn.getNormalized();
    resetRotation();
    anchor = anchorIn;
    // Without an offset, uses the child's current local position minus the anchor. For example, a
    // child at (2,0,0), an unturned parent at the origin and anchor (1,0,0) give offset (1,0,0).
    offset = offsetIn != nullptr
                 ? *offsetIn
                 : parent->getModel()->rotateToLocal(child->getPosition() - parent->getPosition()) - anchor;
}

WOGJoint::~WOGJoint()
{
    child = nullptr;
    parent = nullptr;
}

void WOGJoint::update()
{
    const Model& parentModel = *parent->getModel();
    child->getModel()->setDisplayMatrix(parentModel.getDisplayMatrix() * jointMatrix);
    const Vector turnedOffset = offset.transformByDCM(jointMatrix);
    child->setPosition(parent->getPosition() + parentModel.rotateToGlobal(anchor) +
                       parentModel.rotateToGlobal(turnedOffset));
}

void WOGJoint::resetRotation()
{
    const Vector left = normal.crossProduct(look);
    jointMatrix = Mat4({look.x, look.y, look.z, 0, left.x, left.y, left.z, 0, normal.x, normal.y, normal.z, 0, 0, 0, 0,
                        1});
}

// The axis is the matrix row named by column, which is the current look, left or normal. The turn
// is applied on the left.
void WOGJoint::rotateAboutColumn(std::size_t column, float angle)
{
    const Vector axis =
        Vector(jointMatrix.at(column, 0), jointMatrix.at(column, 1), jointMatrix.at(column, 2)).getNormalized();
    jointMatrix = Mat4::fromAxisAngle(axis, angle) * jointMatrix;
}

void WOGJoint::rotateAboutRelX(float angle) { rotateAboutColumn(0, angle); }

void WOGJoint::rotateAboutRelY(float angle) { rotateAboutColumn(1, angle); }

void WOGJoint::rotateAboutRelZ(float angle) { rotateAboutColumn(2, angle); }

// The axes are made here and placed at the anchor; they draw once indexed geometry can draw itself.
void WOGJoint::renderAxes(const Camera&)
{
    if (!axesGeometry)
        axesGeometry.reset(IndexedGeometryAxes::New(10));
}

Vector WOGJoint::getAnchorInWorld() const
{
    return parent->getModel()->rotateToGlobal(anchor) + parent->getPosition();
}

} // namespace Kelm
