/*
 * Composes the whole message while an archive exception is being constructed. Each text begins
 * with `GetBasicMessage`, chosen by direction, and the derived classes pass their detail up to the
 * `ArchiveException` constructor. The archive or node is read only during construction.
 */
#include <zurtl/script/archive/archive_exceptions.h>

#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/script/archive/archive.h>

namespace rtl {

ArchiveException::ArchiveException(bool storing) : m_message(GetBasicMessage(storing)) {}

ArchiveException::ArchiveException(const Archive& archive) : ArchiveException(archive.IsStoring()) {}

ArchiveException::ArchiveException(bool storing, const com::zustring& detail)
    : m_message(GetBasicMessage(storing) + detail) {}

ArchiveException::~ArchiveException() = default;

com::zustring ArchiveException::GetBasicMessage(bool storing) { return storing ? "Storing error" : "Loading error"; }

namespace {

// Prefers the full path and falls back to the bare name when the path is empty. No node gives an
// empty text, so the message then ends in "from node ''".
com::zustring NodeText(const ZuChunkNode* node) {
    if (!node) return com::zustring();
    const com::zustring path = node->GetFullPath();
    return path.empty() ? node->GetName() : path;
}

} // namespace

SerializeException::SerializeException(bool storing) : ArchiveException(storing) {}

// Loading item "health" from a node with path "Player" gives "Loading error: failed to read item
// 'health' from node 'Player'".
SerializeException::SerializeException(const ZuChunkNode* node, const com::zustring& name, ObjectType type,
                                       bool storing)
    : ArchiveException(storing, com::zustring(": failed to ") + (storing ? "write " : "read ") +
                                    (type == kItem ? "item" : "node") + " '" + name + "' from node '" + NodeText(node) +
                                    "'") {}

SerializeException::~SerializeException() = default;

FailedCreateArchiveException::FailedCreateArchiveException(const com::zustring& name, bool storing)
    : ArchiveException(storing, ": failed to get chunk node '" + name + "'") {}

FailedCreateArchiveException::~FailedCreateArchiveException() = default;

} // namespace rtl
