#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

class ZuChunkNode;

namespace rtl {

class Archive;

/// A failure while an archive or a chunk form is written ("Storing error") or read ("Loading error").
class ZURTL_API ArchiveException : public ZuException {
public:
    explicit ArchiveException(bool storing);
    explicit ArchiveException(const Archive& archive);
    ArchiveException(const ArchiveException&) = default;
    ArchiveException& operator=(const ArchiveException&) = default;
    ~ArchiveException() override;

    const char* what() const noexcept override { return m_message.c_str(); }
    static com::zustring GetBasicMessage(bool storing);

protected:
    ArchiveException(bool storing, const com::zustring& detail);

private:
    com::zustring m_message;
};

/// An item or node that could not be written, or that reading missed:
/// "Loading error: failed to read item 'speed' from node 'Root/Player'".
class ZURTL_API SerializeException : public ArchiveException {
public:
    enum ObjectType { kNode = 0, kItem = 1 };

    explicit SerializeException(bool storing);
    SerializeException(const ZuChunkNode* node, const com::zustring& name, ObjectType type, bool storing);
    SerializeException(const SerializeException&) = default;
    ~SerializeException() override;
};

/// A node that an archive could neither find nor make: "Storing error: failed to get chunk node 'Timers'".
class ZURTL_API FailedCreateArchiveException : public ArchiveException {
public:
    FailedCreateArchiveException(const com::zustring& name, bool storing);
    FailedCreateArchiveException(const FailedCreateArchiveException&) = default;
    ~FailedCreateArchiveException() override;
};

} // namespace rtl
