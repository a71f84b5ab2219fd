#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

/// Raised by the chunk readers for a syntax error in a chunk file ("Bad file format") and by the writers for a tree
/// they cannot store; the chunk's load and save entry points catch it and report it. Copies share the message.
class ZURTL_API ZuChunkException : public ZuException {
public:
    explicit ZuChunkException(const com::zustring& message);
    ZuChunkException(const ZuChunkException&) = default;
    ZuChunkException& operator=(const ZuChunkException&) = default;
    ~ZuChunkException() override;

    const char* what() const noexcept override;

private:
    com::zustring m_message;
};
