#pragma once
// For tests: any callable as an implicit function.
#include "lab/ImplicitFunction.h"

#include <functional>
#include <utility>

class LambdaImplicitFunction final : public Kelm::ImplicitFunction
{
public:
    explicit LambdaImplicitFunction(std::function<float(const Kelm::Vector&)> f) : f_(std::move(f)) {}
    float evaluate(const Kelm::Vector& p) override { return f_(p); }

private:
    std::function<float(const Kelm::Vector&)> f_;
};
