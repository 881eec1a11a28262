#pragma once

#include "model/MGL.h"

#include <cstdint>
#include <memory>

namespace Kelm
{

class IndexedGeometrySphere;

// The marker of a light: a red sphere of radius 1 at the model's position, drawn and picked only in
// the debug render mode; on 3.2 and later through the flat-colour selection program.
class MGLLight : public MGL
{
public:
    explicit MGLLight(WO* parent);
    ~MGLLight() override;

    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    // It never has shared data.
    ModelDataShared* getModelDataShared() override { return nullptr; }
    const ModelDataShared* getModelDataShared() const override { return nullptr; }

private:
    // The sphere in one colour through the selection program.
    void drawFlat(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    std::unique_ptr<IndexedGeometrySphere> sphere;
};

} // namespace Kelm
