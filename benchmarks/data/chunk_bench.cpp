/*
 * Times loading and saving a ZuChunk tree as text and binary, measures the heap a loaded tree
 * holds, and shows how time grows with ten times the nodes. BuildTree makes the trees, Saved turns
 * them into bytes, ChunkFiles keeps both forms from first use on, and LoadOurs reads them
 * repeatedly through a MemoryFile. The peers' builders take names and values from the same
 * functions in the same index order, so the sides hold equal data. In the growth workloads the
 * peer is our own code on the smaller tree.
 */
#include <benchmarks/support/ratio_table.h>
#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/data/chunk/chunk.h>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <msgpack.hpp>
#include <pugixml.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One tree of 200 groups of 100 nodes, each node with 4 floats, 3 ints and 3 short strings, moved to and from
// memory. The peers hold the same tree: pugixml as elements (a node's values are child elements, numbers written
// with as many digits as ours), MessagePack as maps in its binary form, and RapidJSON as objects in text.
namespace {

constexpr int kGroups = 200;
constexpr int kNodesPerGroup = 100;
constexpr int kFloats = 4;
constexpr int kInts = 3;
constexpr int kStrings = 3;
// Ten items a node, so the standard tree has 200 * 100 * 10 = 200,000. It is also the map size
// PackedTree announces and part of the divisor in HeapOurs, so a new kind of item has to be added
// here too.
constexpr int kItemsPerNode = kFloats + kInts + kStrings;
constexpr int kScale = 10;

// A name is used by its target or baseline line and by both registrations at the end, which add
// "/ours" and "/peer" to it.
constexpr const char* kLoadText = "chunk tree: load text";
constexpr const char* kLoadBinary = "chunk tree: load binary (peer: MessagePack)";
constexpr const char* kLoadBinaryJson = "chunk tree: load binary (peer: RapidJSON, from text)";
constexpr const char* kSaveText = "chunk tree: save text, setting the numbers";
constexpr const char* kSaveBinary = "chunk tree: save binary (peer: MessagePack)";
constexpr const char* kSaveBinaryJson = "chunk tree: save binary (peer: RapidJSON, as text)";
constexpr const char* kHeap = "chunk tree: heap bytes an item, against a budget";
constexpr const char* kScaledText = "chunk tree: 10x nodes in groups, load text, against ours at 1x";
constexpr const char* kScaledBinary = "chunk tree: 10x nodes in groups, load binary, against ours at 1x";
constexpr const char* kFlatText = "chunk tree: 10x nodes under one node, load text, against ours at 1x";
constexpr const char* kFlatBinary = "chunk tree: 10x nodes under one node, load binary, against ours at 1x";
constexpr const char* kFlatSaveText = "chunk tree: 10x nodes under one node, save text, against ours at 1x";
// Bytes an item; HeapPeer reports this figure as if it had been measured.
constexpr double kHeapBudget = 200;
// The digits of a float in the text form: ours writes "%g".
constexpr int kTextDigits = 6;

ZURTL_BENCH_TARGET(kLoadText, 0.7);
ZURTL_BENCH_TARGET(kLoadBinary, 1.0);
ZURTL_BENCH_TARGET(kLoadBinaryJson, 1.0);
ZURTL_BENCH_TARGET(kSaveText, 0.45);
ZURTL_BENCH_TARGET(kSaveBinary, 1.0);
ZURTL_BENCH_TARGET(kSaveBinaryJson, 1.0);
ZURTL_BENCH_BASELINE(kHeap, 1.0);
// Ten times the nodes gives a ratio near 10 when the work is linear and near 100 when it is
// quadratic; 15 lies between, with some room for cache effects.
ZURTL_BENCH_BASELINE(kScaledText, 15.0);
ZURTL_BENCH_BASELINE(kScaledBinary, 15.0);
ZURTL_BENCH_BASELINE(kFlatText, 15.0);
ZURTL_BENCH_BASELINE(kFlatBinary, 15.0);
ZURTL_BENCH_BASELINE(kFlatSaveText, 15.0);

const char* const kFloatNames[kFloats] = {"f0", "f1", "f2", "f3"};
const char* const kIntNames[kInts] = {"i0", "i1", "i2"};
const char* const kStringNames[kStrings] = {"s0", "s1", "s2"};

// Values depend on the node index alone, so every builder gets the same ones without sharing a
// table. Node 10,000 with i = 2 gives 27 * 0.0137 + 2, about 2.37, as 10,000 % 9973 is 27.
float FloatValue(int node, int i) { return static_cast<float>(node % 9973) * 0.0137f + static_cast<float>(i); }
// The largest node index here is 199,999, which with i = 2 gives 1,399,993 + 2,000,006 =
// 3,399,999, well inside an int.
int IntValue(int node, int i) { return node * 7 + i * 1'000'003; }
// Node 1000 with i = 2 gives "v23_2"; the remainder keeps the strings to six characters at most.
std::string StringValue(int node, int i) { return "v" + std::to_string(node % 977) + "_" + std::to_string(i); }
std::string GroupName(int group) { return "g" + std::to_string(group); }
std::string NodeName(int node) { return "n" + std::to_string(node); }

// Floats, then ints, then strings: the builders of the peers add their items in this order too.
void FillNode(ZuChunkNode* node, int index) {
    for (int i = 0; i < kFloats; ++i) node->Add(kFloatNames[i], FloatValue(index, i), false);
    for (int i = 0; i < kInts; ++i) node->Add(kIntNames[i], IntValue(index, i), false);
    for (int i = 0; i < kStrings; ++i) node->Add(kStringNames[i], com::zustring(StringValue(index, i).c_str()), false);
}

// `groups` groups of nodes, or with no groups all nodes under the top node.
void BuildTree(ZuChunk& chunk, int groups, int nodes) {
    ZuChunkNode* top = chunk.GetTopNode();
    int index = 0;
    if (groups == 0) {
        // The flat shape: all nodes are siblings under the top node, so any cost that grows with
        // the number of siblings shows here.
        for (int n = 0; n < nodes; ++n, ++index) FillNode(top->DangerousAdd(NodeName(index).c_str(), false), index);
        return;
    }
    for (int g = 0; g < groups; ++g) {
        ZuChunkNode* group = top->DangerousAdd(GroupName(g).c_str(), false);
        // The index runs on across groups, so node names are unique in the whole tree. The
        // division drops a remainder, so the node count should be a multiple of the groups:
        // 200,000 over 2,000 gives 100 each.
        for (int n = 0; n < nodes / groups; ++n, ++index)
            FillNode(group->DangerousAdd(NodeName(index).c_str(), false), index);
    }
}

std::string Saved(ZuChunk& chunk, bool text) {
    ZuMemStream stream(text ? ZuFile::kTextMode : 0, nullptr, 1 << 20, false, 0);
    // Stops the program on a failed save, as the load benchmarks would otherwise time a partial
    // file.
    if (chunk.SaveTo(&stream, true) != 0) std::abort();
    unsigned size = 0;
    // The detached buffer now belongs to this pointer and is freed with delete[]. The string is
    // built from the size, not up to a terminator, because the binary form may contain zero bytes.
    std::unique_ptr<char[]> data(static_cast<char*>(stream.DetachData(&size)));
    return std::string(data.get(), size);
}

// A file in memory, read again from its start at every load.
class MemoryFile {
public:
    MemoryFile(const std::string& bytes, bool text)
        : copy_(bytes), stream_(text ? ZuFile::kTextMode : 0, copy_.data(), static_cast<unsigned>(copy_.size()), true,
                                static_cast<unsigned>(copy_.size())) {}
    ZuFile* Rewound() {
        // The previous load leaves the stream further on, so without this seek the second
        // iteration would not start at the first byte.
        stream_.Seek(0, ZuFile::kFromBegin);
        return &stream_;
    }

private:
    // Declared before stream_, which is constructed over this string's buffer; members are
    // initialised in declaration order, so swapping the two would hand the stream a string not yet
    // built.
    std::string copy_;
    ZuMemStream stream_;
};

struct ChunkFiles {
    ChunkFiles(int groups, int nodes) {
        // The tree lives only until the constructor returns; what stays in memory is its two saved
        // forms.
        ZuChunk chunk;
        BuildTree(chunk, groups, nodes);
        text = Saved(chunk, true);
        binary = Saved(chunk, false);
    }
    std::string text;
    std::string binary;
};

// Built at the first call and kept until the program exits. Callers fetch it before their timing
// loop, so building and saving the tree is not timed.
const ChunkFiles& Standard() {
    static const ChunkFiles files(kGroups, kGroups * kNodesPerGroup);
    return files;
}

void LoadOurs(benchmark::State& state, const std::string& bytes, bool text) {
    MemoryFile file(bytes, text);
    // One chunk takes all the loads, so from the second iteration on the time includes whatever
    // LoadFrom does with the tree already there.
    ZuChunk chunk;
    for (auto _ : state) {
        if (chunk.LoadFrom(file.Rewound()) != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(chunk.GetTopNode()->GetLastChild());
    }
}

// The peers' trees.

pugi::xml_document BuildXml() {
    pugi::xml_document doc;
    // The groups hang under a single root element, which the readers reach as doc.first_child().
    pugi::xml_node top = doc.append_child("Top");
    int index = 0;
    for (int g = 0; g < kGroups; ++g) {
        pugi::xml_node group = top.append_child(GroupName(g).c_str());
        for (int n = 0; n < kNodesPerGroup; ++n, ++index) {
            pugi::xml_node node = group.append_child(NodeName(index).c_str());
            for (int i = 0; i < kFloats; ++i)
                node.append_child(kFloatNames[i]).text().set(FloatValue(index, i), kTextDigits);
            for (int i = 0; i < kInts; ++i) node.append_child(kIntNames[i]).text().set(IntValue(index, i));
            for (int i = 0; i < kStrings; ++i)
                node.append_child(kStringNames[i]).text().set(StringValue(index, i).c_str());
        }
    }
    return doc;
}

// Gathers the output in a string; pugixml may hand over a document in several pieces, so write
// appends.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

std::string XmlText() {
    StringWriter writer;
    BuildXml().save(writer, "  ");
    return writer.text;
}

// Keys made with StringRef are not copied, which suits the constant item names. Group names, node
// names and string values come from temporaries, so they are copied into the document's allocator.
void BuildJson(rapidjson::Document& doc) {
    auto& allocator = doc.GetAllocator();
    doc.SetObject();
    int index = 0;
    for (int g = 0; g < kGroups; ++g) {
        rapidjson::Value group(rapidjson::kObjectType);
        for (int n = 0; n < kNodesPerGroup; ++n, ++index) {
            rapidjson::Value node(rapidjson::kObjectType);
            for (int i = 0; i < kFloats; ++i)
                node.AddMember(rapidjson::StringRef(kFloatNames[i]), FloatValue(index, i), allocator);
            for (int i = 0; i < kInts; ++i)
                node.AddMember(rapidjson::StringRef(kIntNames[i]), IntValue(index, i), allocator);
            for (int i = 0; i < kStrings; ++i)
                node.AddMember(rapidjson::StringRef(kStringNames[i]),
                               rapidjson::Value(StringValue(index, i).c_str(), allocator), allocator);
            // AddMember moves the node into the group and leaves the local value null, so a new
            // one is made for the next index.
            group.AddMember(rapidjson::Value(NodeName(index).c_str(), allocator), node, allocator);
        }
        doc.AddMember(rapidjson::Value(GroupName(g).c_str(), allocator), group, allocator);
    }
}

std::string JsonText() {
    rapidjson::Document doc;
    BuildJson(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// Workloads.

void LoadTextOurs(benchmark::State& state) { LoadOurs(state, Standard().text, true); }

// The tree as MessagePack maps: a group maps node names to nodes, a node maps item names to values.
std::string PackedTree() {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    int index = 0;
    // MessagePack writes the count ahead of the entries, so the number of pairs packed has to
    // match it exactly; a mismatch would make the reader take later data for part of this map.
    packer.pack_map(kGroups);
    for (int g = 0; g < kGroups; ++g) {
        packer.pack(GroupName(g));
        packer.pack_map(kNodesPerGroup);
        for (int n = 0; n < kNodesPerGroup; ++n, ++index) {
            packer.pack(NodeName(index));
            packer.pack_map(kItemsPerNode);
            for (int i = 0; i < kFloats; ++i) packer.pack(kFloatNames[i]).pack(FloatValue(index, i));
            for (int i = 0; i < kInts; ++i) packer.pack(kIntNames[i]).pack(IntValue(index, i));
            for (int i = 0; i < kStrings; ++i) packer.pack(kStringNames[i]).pack(StringValue(index, i));
        }
    }
    return std::string(buffer.data(), buffer.size());
}

void LoadTextPeer(benchmark::State& state) {
    const std::string xml = XmlText();
    // Parsed in place, as pugixml reads a file: the text is copied into a buffer that the tree then points into.
    std::vector<char> buffer(xml.size());
    pugi::xml_document doc;
    for (auto _ : state) {
        // Parsing in place writes into the buffer, so the text has to be copied afresh for every
        // iteration.
        std::memcpy(buffer.data(), xml.data(), xml.size());
        if (!doc.load_buffer_inplace(buffer.data(), buffer.size())) state.SkipWithError("parse failed");
        // pugixml keeps values as text, so the numbers are read here to put their conversion
        // inside the timed part; of a string the first character is enough to touch it.
        double sum = 0;
        std::size_t characters = 0;
        for (pugi::xml_node group : doc.first_child().children())
            for (pugi::xml_node node : group.children()) {
                // Follows the order BuildXml appended the items in, moving from sibling to sibling
                // without looking up names.
                pugi::xml_node value = node.first_child();
                for (int i = 0; i < kFloats; ++i, value = value.next_sibling()) sum += value.text().as_float();
                for (int i = 0; i < kInts; ++i, value = value.next_sibling()) sum += value.text().as_int();
                for (int i = 0; i < kStrings; ++i, value = value.next_sibling()) characters += *value.text().get();
            }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(characters);
    }
}

void LoadBinaryOurs(benchmark::State& state) { LoadOurs(state, Standard().binary, false); }

void LoadBinaryPeer(benchmark::State& state) {
    const std::string packed = PackedTree();
    for (auto _ : state) {
        // The handle owns the unpacked objects and goes at the end of the iteration, so freeing
        // the tree is timed as well.
        const msgpack::object_handle tree = msgpack::unpack(packed.data(), packed.size());
        benchmark::DoNotOptimize(tree.get().via.map.size);
    }
}

void LoadBinaryJsonPeer(benchmark::State& state) {
    const std::string json = JsonText();
    for (auto _ : state) {
        // A new document each time, so setting up and freeing its allocator counts towards the
        // load.
        rapidjson::Document doc;
        doc.Parse(json.c_str(), json.size());
        if (doc.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.MemberCount());
    }
}

void SaveTextOurs(benchmark::State& state) {
    ZuChunk chunk;
    BuildTree(chunk, kGroups, kGroups * kNodesPerGroup);
    for (auto _ : state) {
        // A new stream for every save, so the memory it takes for the output is part of the time;
        // the tree itself was built before the loop.
        ZuMemStream stream(ZuFile::kTextMode, nullptr, 0, false, 0);
        chunk.SaveTo(&stream, true);
        benchmark::DoNotOptimize(stream.FileSize());
    }
}

void SaveTextPeer(benchmark::State& state) {
    pugi::xml_document doc = BuildXml();
    for (auto _ : state) {
        // Has to restart at 0 and advance once a node, in step with BuildXml, so that the numbers
        // written are those of the node being visited.
        int index = 0;
        for (pugi::xml_node group : doc.first_child().children())
            for (pugi::xml_node node : group.children()) {
                pugi::xml_node value = node.first_child();
                // Setting a number is where pugixml formats it, as the tree stores text. Without
                // these two loops the save would copy digits made before the timing. The strings
                // need no conversion and are left alone.
                for (int i = 0; i < kFloats; ++i, value = value.next_sibling())
                    value.text().set(FloatValue(index, i), kTextDigits);
                for (int i = 0; i < kInts; ++i, value = value.next_sibling()) value.text().set(IntValue(index, i));
                ++index;
            }
        StringWriter writer;
        doc.save(writer, "  ");
        benchmark::DoNotOptimize(writer.text.size());
    }
}

void SaveBinaryOurs(benchmark::State& state) {
    ZuChunk chunk;
    BuildTree(chunk, kGroups, kGroups * kNodesPerGroup);
    for (auto _ : state) {
        ZuMemStream stream(0, nullptr, 0, false, 0);
        chunk.SaveTo(&stream, true);
        benchmark::DoNotOptimize(stream.FileSize());
    }
}

void SaveBinaryPeer(benchmark::State& state) {
    const std::string packed = PackedTree();
    // Unpacked once before the timing, so the loop measures packing from a tree of objects, not
    // from the generating functions.
    const msgpack::object_handle tree = msgpack::unpack(packed.data(), packed.size());
    for (auto _ : state) {
        msgpack::sbuffer buffer;
        msgpack::pack(buffer, tree.get());
        benchmark::DoNotOptimize(buffer.size());
    }
}

void SaveBinaryJsonPeer(benchmark::State& state) {
    rapidjson::Document doc;
    // The document is built once; the loop then writes it out, formatting the numbers as it goes.
    BuildJson(doc);
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetSize());
    }
}

// Adds the bytes in use in malloc's arenas to those in blocks mapped directly, which glibc counts
// apart; leaving out the second would miss large allocations.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Both sides report bytes rather than time, so that the table compares the heap an item holds with the budget.
void HeapOurs(benchmark::State& state) {
    const std::string& text = Standard().text;
    double perItem = 0;
    for (auto _ : state) {
        // Made before the first heap reading, so the file's own copy of the text is not charged to
        // the tree.
        MemoryFile file(text, true);
        // Runs ahead of the first reading, so whatever it frees does not hide part of the growth.
        ZuChunk::ClearCache();
        const std::size_t before = HeapInUse();
        auto chunk = std::make_unique<ZuChunk>();
        if (chunk->LoadFrom(file.Rewound()) != 0) state.SkipWithError("load failed");
        // Read while the chunk is alive. Growth of 40,000,000 bytes over 200,000 items would give
        // 200, exactly the budget.
        perItem = static_cast<double>(HeapInUse() - before) / (kGroups * kNodesPerGroup * kItemsPerNode);
        // The figure goes in as seconds, so 150 bytes an item reads as 150 s; the counter set
        // after the loop repeats it under its real unit.
        state.SetIterationTime(perItem);
    }
    state.counters["bytes_per_item"] = perItem;
}

void HeapPeer(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(kHeapBudget);
}

// Ten times the nodes against the standard tree ("peer"), grouped and all under the top node.
const ChunkFiles& Scaled() {
    // 2,000 groups for 200,000 nodes: the groups stay at 100 nodes, so the tree grows in groups
    // and not in siblings per group.
    static const ChunkFiles files(kGroups * kScale, kGroups * kNodesPerGroup * kScale);
    return files;
}
const ChunkFiles& Flat() {
    // Zero groups selects the flat shape in BuildTree, here with 200,000 siblings; FlatSmall has
    // 20,000.
    static const ChunkFiles files(0, kGroups * kNodesPerGroup * kScale);
    return files;
}
const ChunkFiles& FlatSmall() {
    static const ChunkFiles files(0, kGroups * kNodesPerGroup);
    return files;
}

void ScaledTextOurs(benchmark::State& state) { LoadOurs(state, Scaled().text, true); }
void ScaledBinaryOurs(benchmark::State& state) { LoadOurs(state, Scaled().binary, false); }
void FlatTextOurs(benchmark::State& state) { LoadOurs(state, Flat().text, true); }
void FlatTextPeer(benchmark::State& state) { LoadOurs(state, FlatSmall().text, true); }
void FlatBinaryOurs(benchmark::State& state) { LoadOurs(state, Flat().binary, false); }
void FlatBinaryPeer(benchmark::State& state) { LoadOurs(state, FlatSmall().binary, false); }

// The tree is built in memory and not loaded from a file, so the flat save does not need the files
// of Flat or FlatSmall.
void SaveFlat(benchmark::State& state, int nodes) {
    ZuChunk chunk;
    BuildTree(chunk, 0, nodes);
    for (auto _ : state) {
        ZuMemStream stream(ZuFile::kTextMode, nullptr, 0, false, 0);
        chunk.SaveTo(&stream, true);
        benchmark::DoNotOptimize(stream.FileSize());
    }
}
void FlatSaveTextOurs(benchmark::State& state) { SaveFlat(state, kGroups * kNodesPerGroup * kScale); }
void FlatSaveTextPeer(benchmark::State& state) { SaveFlat(state, kGroups * kNodesPerGroup); }

std::string Ours(const char* workload) { return std::string(workload) + "/ours"; }
std::string Peer(const char* workload) { return std::string(workload) + "/peer"; }

} // namespace

BENCHMARK(LoadTextOurs)->Name(Ours(kLoadText))->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTextPeer)->Name(Peer(kLoadText))->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBinaryOurs)->Name(Ours(kLoadBinary))->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBinaryPeer)->Name(Peer(kLoadBinary))->Unit(benchmark::kMillisecond);
// The same function as for MessagePack under a second name, so that it can be paired with
// RapidJSON; it is run and timed again.
BENCHMARK(LoadBinaryOurs)->Name(Ours(kLoadBinaryJson))->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBinaryJsonPeer)->Name(Peer(kLoadBinaryJson))->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTextOurs)->Name(Ours(kSaveText))->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTextPeer)->Name(Peer(kSaveText))->Unit(benchmark::kMillisecond);
BENCHMARK(SaveBinaryOurs)->Name(Ours(kSaveBinary))->Unit(benchmark::kMillisecond);
BENCHMARK(SaveBinaryPeer)->Name(Peer(kSaveBinary))->Unit(benchmark::kMillisecond);
BENCHMARK(SaveBinaryOurs)->Name(Ours(kSaveBinaryJson))->Unit(benchmark::kMillisecond);
BENCHMARK(SaveBinaryJsonPeer)->Name(Peer(kSaveBinaryJson))->Unit(benchmark::kMillisecond);
// Manual time makes the benchmark take the value given to SetIterationTime. One fixed iteration is
// enough for a byte count, and seconds as the unit leave the number unscaled.
BENCHMARK(HeapOurs)->Name(Ours(kHeap))->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(HeapPeer)->Name(Peer(kHeap))->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ScaledTextOurs)->Name(Ours(kScaledText))->Unit(benchmark::kMillisecond);
// The load of the standard tree stands in as the peer for the grouped growth runs; the flat runs
// have peers of their own, because their small tree is flat too.
BENCHMARK(LoadTextOurs)->Name(Peer(kScaledText))->Unit(benchmark::kMillisecond);
BENCHMARK(ScaledBinaryOurs)->Name(Ours(kScaledBinary))->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBinaryOurs)->Name(Peer(kScaledBinary))->Unit(benchmark::kMillisecond);
BENCHMARK(FlatTextOurs)->Name(Ours(kFlatText))->Unit(benchmark::kMillisecond);
BENCHMARK(FlatTextPeer)->Name(Peer(kFlatText))->Unit(benchmark::kMillisecond);
BENCHMARK(FlatBinaryOurs)->Name(Ours(kFlatBinary))->Unit(benchmark::kMillisecond);
BENCHMARK(FlatBinaryPeer)->Name(Peer(kFlatBinary))->Unit(benchmark::kMillisecond);
BENCHMARK(FlatSaveTextOurs)->Name(Ours(kFlatSaveText))->Unit(benchmark::kMillisecond);
BENCHMARK(FlatSaveTextPeer)->Name(Peer(kFlatSaveText))->Unit(benchmark::kMillisecond);
