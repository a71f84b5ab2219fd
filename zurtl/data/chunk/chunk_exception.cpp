/*
 * Holds the error text; the pointer from what() belongs to the stored message.
 */
#include <zurtl/data/chunk/chunk_exception.h>

ZuChunkException::ZuChunkException(const com::zustring& message) : m_message(message) {}

ZuChunkException::~ZuChunkException() = default;

const char* ZuChunkException::what() const noexcept { return m_message.c_str(); }
