#pragma once

// g++ 12 with the sanitizers on reports -Wmaybe-uninitialized inside <regex> for every pattern
// compiled; the report is false. Include <regex> through here to keep that build warning-free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
