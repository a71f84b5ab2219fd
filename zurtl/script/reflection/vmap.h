#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace rtl {

/// A map held as one vector of (key, value) pairs sorted by key and searched by binary search: small, cache-friendly
/// and cheap to walk in key order. Inserting is linear in the size.
///
///     rtl::vmap<void*, const meta::Table*> classes;
///     classes[&lamp] = &Lamp::m_classMetaData;
///     if (auto found = classes.find(&lamp); found != classes.end()) use(found->second);
template <typename Key, typename Value>
class vmap {
public:
    using value_type = std::pair<Key, Value>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    [[nodiscard]] iterator find(const Key& key) {
        const auto found = LowerBound(key);
        return found != m_pairs.end() && !(key < found->first) ? found : m_pairs.end();
    }
    [[nodiscard]] const_iterator find(const Key& key) const { return const_cast<vmap*>(this)->find(key); }
    /// The value of the key, made default when missing.
    Value& operator[](const Key& key) {
        auto found = LowerBound(key);
        if (found == m_pairs.end() || key < found->first) found = m_pairs.insert(found, {key, Value()});
        return found->second;
    }
    /// Removes the key; false when it was not there.
    bool erase(const Key& key) {
        const auto found = find(key);
        if (found == m_pairs.end()) return false;
        m_pairs.erase(found);
        return true;
    }

    [[nodiscard]] iterator begin() { return m_pairs.begin(); }
    [[nodiscard]] iterator end() { return m_pairs.end(); }
    [[nodiscard]] const_iterator begin() const { return m_pairs.begin(); }
    [[nodiscard]] const_iterator end() const { return m_pairs.end(); }
    [[nodiscard]] std::size_t size() const { return m_pairs.size(); }
    [[nodiscard]] bool empty() const { return m_pairs.empty(); }
    void clear() { m_pairs.clear(); }

private:
    iterator LowerBound(const Key& key) {
        return std::lower_bound(m_pairs.begin(), m_pairs.end(), key,
                                [](const value_type& pair, const Key& k) { return pair.first < k; });
    }

    std::vector<value_type> m_pairs;
};

} // namespace rtl
