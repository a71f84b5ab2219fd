#pragma once

// A flag raised, or a depth counted, for the length of a scope, against re-entry; private to the library.

namespace rtl {

/// Raises the flag and lowers it again however the scope ends, an exception included.
class RaisedFlag {
public:
    explicit RaisedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RaisedFlag() { m_flag = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& m_flag;
};

/// Counts one level of nesting and takes it off again however the scope ends.
class NestingScope {
public:
    explicit NestingScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~NestingScope() { --m_depth; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    int& m_depth;
};

} // namespace rtl
