#pragma once

#include <cstdio>
#include <functional>

namespace torvane {

class VorModelInput;
struct RunChannels;

// Runs the simulation of a read model input: observation points of every
// flight segment, their fields and bearing errors, one block of result rows
// per segment in the listing. Returns the run's result code.
int run_simulation(const VorModelInput& model, std::FILE* listing, const RunChannels& channels);

// Runs body and turns what it throws into a result code, writing the
// exception's message (without a line end) into the listing that listing()
// gives, when one is open.
int runGuarded(const std::function<std::FILE*()>& listing, const std::function<int()>& body);

}  // namespace torvane
