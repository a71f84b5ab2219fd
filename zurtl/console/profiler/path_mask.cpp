#include <zurtl/console/profiler/path_mask.h>

namespace profiler {

PathMask::PathMask(std::string_view text) {
    // A run of '*' matches what one does.
    for (const char c : text) {
        if (c == '*' && !m_mask.empty() && m_mask.back() == '*') continue;
        m_mask.push_back(c);
    }
    m_starIndex.assign(m_mask.size(), 0);
    for (std::size_t i = 0; i < m_mask.size(); ++i)
        if (m_mask[i] == '*') m_starIndex[i] = m_stars++;
    if (m_stars > kMaxStars) {
        m_mask.clear();
        m_starIndex.clear();
        m_stars = 0;
    }
}

bool PathMask::Matches(std::string_view path) const {
    if (m_mask.empty()) return true;
    // One mark per star and path position where the rest of the mask is known to fail: each pair is tried once.
    std::vector<bool> failed(m_stars * (path.size() + 1), false);
    return MatchFrom(0, 0, path, failed);
}

bool PathMask::MatchFrom(std::size_t maskAt, std::size_t pathAt, std::string_view path,
                         std::vector<bool>& failed) const {
    for (; maskAt < m_mask.size(); ++maskAt, ++pathAt) {
        const char c = m_mask[maskAt];
        if (c == '*') {
            const std::size_t mark = m_starIndex[maskAt] * (path.size() + 1) + pathAt;
            if (failed[mark]) return false;
            for (std::size_t from = pathAt; from <= path.size(); ++from)
                if (MatchFrom(maskAt + 1, from, path, failed)) return true;
            failed[mark] = true;
            return false;
        }
        if (pathAt == path.size()) return false;
        if (c != '?' && c != path[pathAt]) return false;
    }
    return pathAt == path.size();
}

} // namespace profiler
