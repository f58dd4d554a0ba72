// The board's times: milliseconds since 1970 by the system's clock, the same
// on every machine of a deployment that keeps its clock set.
#pragma once

#include <string>

namespace Times {

long long nowMs();
// As ISO 8601 in UTC: 2026-01-31T12:34:56.789Z.
std::string iso(long long ms);

} // namespace Times
