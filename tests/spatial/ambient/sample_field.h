#pragma once

#include <zurtl/spatial/ambient/zone_base.h>

#include <random>
#include <vector>

namespace zurtl_test {

/// A smooth light field sampled on a lattice, with a few cubes that depart from it.
inline std::vector<ambient::AmbientSample> Field(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<ambient::AmbientSample> samples;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                ambient::AmbientSample s{};
                s.cell = {x, y, z};
                for (int d = 0; d < ambient::kDirections; ++d)
                    s.cube.colors[d] =
                        mt::Vector3(0.1f * x + 0.05f * d, 0.08f * y, random() % 7 == 0 ? 0.9f : 0.06f * z);
                samples.push_back(s);
            }
    return samples;
}

} // namespace zurtl_test
