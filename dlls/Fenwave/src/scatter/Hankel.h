#pragma once
// The Hankel function of the second kind and order zero, H0(x) = J0(|x|) - j Y0(|x|),
// from the polynomial approximations of J0 and Y0 (error below 1e-7).
#include "fields/IlsTypes.h"

namespace fenwave {

Complex hankel0(double x);

} // namespace fenwave
