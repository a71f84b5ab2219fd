#include <zurtl/core/time/shuffler.h>

#include <cstdlib>
#include <numeric>
#include <utility>

namespace helpers {

CShuffler::CShuffler(unsigned n) { Create(n); }

CShuffler::~CShuffler() = default;

void CShuffler::Create(unsigned n) {
    m_values.resize(n);
    std::iota(m_values.begin(), m_values.end(), 0u);
    m_position = 0;
}

unsigned CShuffler::Get() {
    // One step of a Fisher-Yates shuffle: the value dealt is drawn from those not dealt yet in this run.
    const auto n = static_cast<std::uint32_t>(m_values.size());
    if (n == 0) return 0;
    const std::uint32_t pick = m_position + static_cast<std::uint32_t>(std::rand()) % (n - m_position);
    std::swap(m_values[m_position], m_values[pick]);
    const std::uint32_t dealt = m_values[m_position];
    m_position = (m_position + 1) % n;
    return dealt;
}

} // namespace helpers
