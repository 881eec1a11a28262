#pragma once

#include "math/Mat4T.h"
#include "math/VectorT.h"

#include <cstdint>
#include <memory>

namespace Kelm
{

class Camera;
class IndexedGeometryAxes;
class WO;

// Locks a child world object to its parent: where on the parent it sits (anchor), the child's
// offset from there and the child's orientation relative to the parent. Anchor, normal and look are
// in the parent's frame; the offset is in the joint's own frame, turned by the joint matrix before
// the parent's rotation. The child owns its joint.
class WOGJoint
{
public:
    // Keeps the child where it is and gives it the parent's orientation at the next update.
    explicit WOGJoint(WO* child);
    // The offset is taken from the current poses.
    WOGJoint(WO* child, const Vector& anchor, const Vector& normal, const Vector& look);
    WOGJoint(const Vector& anchor, WO* child, const Vector& offset, const Vector& normal, const Vector& look);
    ~WOGJoint();

    WOGJoint(const WOGJoint&) = delete;
    WOGJoint& operator=(const WOGJoint&) = delete;

    // Poses the child from the parent's current pose: orientation first, then position, which
    // moves the child's own children along.
    void update();
    // Undoes every joint rotation since construction.
    void resetRotation();
    // About the joint's own look, left and normal axes.
    void rotateAboutRelX(float angle);
    void rotateAboutRelY(float angle);
    void rotateAboutRelZ(float angle);
    void renderAxes(const Camera& cam);
    // The joint's point in world coordinates.
    Vector getAnchorInWorld() const;

    float getZoomFactor() const { return zoomFactor; }
    void setZoomFactor(float factor) { zoomFactor = factor; }
    WO* getChild() const { return child; }
    WO* getParent() const { return parent; }
    const Vector& getAnchor() const { return anchor; }
    const Vector& getOffset() const { return offset; }
    const Vector& getNormal() const { return normal; }
    const Vector& getLook() const { return look; }
    const Mat4& getJointMatrix() const { return jointMatrix; }

    // 1: the child's render also draws the joint's axes.
    std::uint8_t axesFlag = 0;

private:
    WOGJoint(WO* child, const Vector& anchor, const Vector* offset, const Vector& normal, const Vector& look);
    void rotateAboutColumn(std::size_t column, float angle);

    WO* child = nullptr;
    WO* parent = nullptr;
    Vector offset;
    Vector anchor;
    Vector normal{0, 0, 1};
    Vector look{1, 0, 0};
    float zoomFactor = 1.0f;
    Mat4 jointMatrix;
    std::unique_ptr<IndexedGeometryAxes> axesGeometry;
};

} // namespace Kelm
