#pragma once

#include "model/MGL.h"

namespace Kelm
{

// Draws nothing; picking still finds it through its unit box.
class MGLNullModel : public MGL
{
public:
    static MGLNullModel* New(WO* parent);
    ~MGLNullModel() override;

    void render(const Camera& cam) override;
    virtual void onCreate();

protected:
    explicit MGLNullModel(WO* parent);
};

} // namespace Kelm
