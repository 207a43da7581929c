#pragma once

#include <functional>

// One draw from a uniform distribution over [0, 1). The animation rules take their chances
// through this, so the components can feed them from their own generators and tests can feed
// them a script of chosen values.
using UniformDraw = std::function<double()>;
