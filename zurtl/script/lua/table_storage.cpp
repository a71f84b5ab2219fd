// The binary form of a script table in a memory archive: pairs of tagged keys and values, each nested table written
// in full after its tag, and one end tag per table.

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/table_links.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace lua {
namespace {

namespace api = platform::lua;

enum Tag : unsigned char {
    kTagNil = 0,
    kTagTable = 1,
    kTagBoolean = 2,
    kTagNumber = 3,
    kTagString = 4,
    kTagEnd = 5,
};

// Stack room one level of reading or writing needs.
constexpr int kStackPerLevel = 4;
constexpr const char* kUnsupportedType = "Error saving the LUA table. Unsupported type used.";

// Puts the stack back however the walk ends, the archive's exceptions included.
class StackScope {
public:
    explicit StackScope(lua_State* state) : state_(state), top_(api::GetTop(state)) {}
    ~StackScope() { api::SetTop(state_, top_); }
    StackScope(const StackScope&) = delete;
    StackScope& operator=(const StackScope&) = delete;

private:
    lua_State* state_;
    int top_;
};

void WriteTag(io::MemArchive& archive, Tag tag) {
    const unsigned char byte = tag;
    archive.Write(&byte, 1);
}

void WriteNumber(io::MemArchive& archive, double number) {
    const auto bits = std::bit_cast<std::uint64_t>(number);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    archive.Write(bytes, sizeof bytes);
}

// A value that is not a table; a table writes only its tag here.
void WriteValue(lua_State* state, io::MemArchive& archive, int index) {
    switch (api::Type(state, index)) {
        case api::kBoolean: {
            WriteTag(archive, kTagBoolean);
            const unsigned char byte = api::ToBoolean(state, index) ? 1 : 0;
            archive.Write(&byte, 1);
            break;
        }
        case api::kNumber:
            WriteTag(archive, kTagNumber);
            WriteNumber(archive, api::ToNumber(state, index));
            break;
        case api::kString: {
            WriteTag(archive, kTagString);
            std::size_t length = 0;
            const char* text = api::ToString(state, index, &length);
            archive.WriteString(com::zustring(text, text + length));
            break;
        }
        case api::kTable:
            WriteTag(archive, kTagTable);
            break;
        default:
            WriteTag(archive, kTagNil);
            *rtl::g_pError << kUnsupportedType << endl;
            break;
    }
}

[[noreturn]] void RefuseNesting() {
    const com::zustring message = com::fmt("Error saving the LUA table. It is cyclic or nested deeper than %d levels.",
                                           TableLinkBase::kMaxTableDepth);
    *rtl::g_pError << message << endl;
    throw ScriptCallError(message);
}

// The table at the top; `path` holds the tables being written around it.
void WriteTable(lua_State* state, io::MemArchive& archive, std::vector<const void*>& path) {
    const void* identity = api::ToPointer(state, -1);
    if (path.size() >= static_cast<std::size_t>(TableLinkBase::kMaxTableDepth) ||
        std::find(path.begin(), path.end(), identity) != path.end() || !api::CheckStack(state, kStackPerLevel)) {
        RefuseNesting();
    }
    path.push_back(identity);
    const int table = api::GetTop(state);
    api::PushNil(state);
    while (api::Next(state, table)) {
        WriteValue(state, archive, -2);
        if (api::Type(state, -1) == api::kTable) {
            WriteTag(archive, kTagTable);
            WriteTable(state, archive, path);
        } else {
            WriteValue(state, archive, -1);
        }
        api::SetTop(state, -2);
    }
    WriteTag(archive, kTagEnd);
    path.pop_back();
}

bool Failed(const io::MemArchive& archive) { return (archive.GetState() & io::MemArchive::kError) != 0; }

unsigned char ReadByte(io::MemArchive& archive) {
    unsigned char byte = kTagEnd;
    archive.Read(&byte, 1);
    return byte;
}

double ReadNumber(io::MemArchive& archive) {
    unsigned char bytes[8] = {};
    archive.Read(bytes, sizeof bytes);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{bytes[i]} << (8 * i);
    return std::bit_cast<double>(bits);
}

void ReadTable(lua_State* state, io::MemArchive& archive, int depth);

// Pushes the value that follows its tag: nil for tag 0 and for a table key, which is stored without contents.
// False for a tag that no value has, after the archive's format error.
bool ReadValue(lua_State* state, io::MemArchive& archive, unsigned char tag, int depth, bool isKey) {
    switch (tag) {
        case kTagNil:
            api::PushNil(state);
            return true;
        case kTagBoolean:
            api::PushBoolean(state, ReadByte(archive) != 0);
            return true;
        case kTagNumber:
            api::PushNumber(state, ReadNumber(archive));
            return true;
        case kTagString: {
            com::zustring text;
            archive.ReadString(text);
            api::PushLString(state, text.data(), text.length());
            return true;
        }
        case kTagTable:
            if (isKey) {
                api::PushNil(state);
                return true;
            }
            api::NewTable(state);
            ReadTable(state, archive, depth + 1);
            return true;
        default:
            archive.FormatError(com::fmt("bad tag %u in a stored script table", unsigned{tag}), io::MemArchive::kError);
            return false;
    }
}

// Reads pairs into the table at the top until its end tag. A pair whose key cannot be a key (nil, NaN, a table)
// is read and dropped, so that the stream stays in step. Each pair is stored as a script assignment would store it,
// so that a table's __newindex sees the fields it did not have; that runs protected, and a metamethod that fails
// is reported and costs only its own pair.
void ReadTable(lua_State* state, io::MemArchive& archive, int depth) {
    if (depth > TableLinkBase::kMaxTableDepth || !api::CheckStack(state, kStackPerLevel)) {
        archive.FormatError(com::fmt("stored script table nested deeper than %d levels", TableLinkBase::kMaxTableDepth),
                            io::MemArchive::kError);
        return;
    }
    const int table = api::GetTop(state);
    for (unsigned char tag = ReadByte(archive); tag != kTagEnd && !Failed(archive); tag = ReadByte(archive)) {
        if (!ReadValue(state, archive, tag, depth, true)) return;
        if (!ReadValue(state, archive, ReadByte(archive), depth, false) || Failed(archive)) return;
        const bool usableKey =
            api::Type(state, -2) != api::kNil &&
            !(api::Type(state, -2) == api::kNumber && api::ToNumber(state, -2) != api::ToNumber(state, -2));
        if (!usableKey) {
            api::SetTop(state, table);
        } else if (api::SetTableProtected(state, table) != api::kOk) {
            *rtl::g_pError << "LUA: A stored field could not be put back: " << api::ErrorText(state).c_str() << endl;
            PrintCallStack(state);
            api::SetTop(state, table);
        }
    }
}

} // namespace

void TableLinkBase::Serialize(io::MemArchive& archive) {
    lua_State* state = GetLinkState();
    const StackScope scope(state);
    if (!MyTableToStack()) return;
    if (archive.IsWriting()) {
        std::vector<const void*> path;
        WriteTable(state, archive, path);
    } else {
        ReadTable(state, archive, 0);
    }
}

} // namespace lua
