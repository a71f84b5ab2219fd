#pragma once

// A flag raised for the length of a scope, against re-entry; private to the library.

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

} // namespace rtl
