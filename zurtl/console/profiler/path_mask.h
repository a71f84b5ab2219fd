#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace profiler {

/// A mask over sample paths: '?' matches any one character, '*' any run of characters (none too), every other
/// character itself, case included, and the whole path must match. The empty mask matches everything, and so does a
/// mask of more than `kMaxStars` runs of '*'. Matching takes time proportional to the mask's length times the
/// path's, whatever the path's length.
class PathMask {
public:
    static constexpr std::size_t kMaxStars = 31;

    explicit PathMask(std::string_view text);

    [[nodiscard]] bool Matches(std::string_view path) const;

private:
    bool MatchFrom(std::size_t maskAt, std::size_t pathAt, std::string_view path, std::vector<bool>& failed) const;

    std::string m_mask;
    std::vector<std::size_t> m_starIndex; // for each mask position holding '*', its order among the stars
    std::size_t m_stars = 0;
};

} // namespace profiler
