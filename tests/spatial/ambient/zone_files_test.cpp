/*
 * Runs ambient light zones through their three file forms, sample text, binary grid and tree text,
 * using real files in a scratch folder. Most tests turn generated samples into text, load or
 * convert that text, and compare the result with a zone built directly from the same samples.
 * Damaged inputs are made by altering one detail of a good file, and the zones in front of the
 * damage must survive. The captured log is part of what is checked, so it is emptied between
 * cases. The last tests cover disks that fill up and the pictures drawn from a zone.
 */
#include <zurtl/data/parsers/parser.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/spatial/ambient/zone_a.h>
#include <zurtl/spatial/ambient/zone_b.h>
#include <zurtl/spatial/ambient/zone_files.h>

#include <gtest/gtest.h>
#include <tests/spatial/ambient/sample_field.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace {

using ambient::AmbientSample;
using mt::Vector3;
using zurtl_test::ReadWholeFile;
using zurtl_test::WriteWholeFile;

// The expected tree text spells out this step and minimum, as "Step: 2" and "Min: -4 0 6", so
// changing them here breaks those literals.
constexpr float kStep = 2;
const Vector3 kMin(-4, 0, 6);

// n points on an axis are n - 1 steps apart from end to end: for n = 5 the maximum is (-4, 0, 6) +
// 2 * 4 = (4, 8, 14).
Vector3 MaxOf(int n) { return kMin + Vector3(1, 1, 1) * (kStep * static_cast<float>(n - 1)); }

/// The sample text of one zone, the way the tools write it.
std::string ZoneText(const std::vector<AmbientSample>& samples, int n) {
    // The stream prints floats with its default six significant digits, so a colour read back can
    // differ from the sample in its last bits.
    std::ostringstream text;
    const Vector3 max = MaxOf(n);
    text << "LightZone {\n SamplesCount: " << samples.size() << "\n Min: " << kMin.x << " " << kMin.y << " " << kMin.z
         << "\n Max: " << max.x << " " << max.y << " " << max.z << "\n Step: " << kStep << "\n";
    for (const AmbientSample& s : samples) {
        // The blanks inside the brackets matter: the reader refuses "(0 0 0 )". A line holds the
        // cell first and then one colour for each direction.
        text << " ( " << s.cell.x << " " << s.cell.y << " " << s.cell.z << " )";
        for (const Vector3& c : s.cube.colors) text << " ( " << c.x << " " << c.y << " " << c.z << " )";
        text << "\n";
    }
    text << "}\n";
    return text.str();
}

std::string SampleFile(const std::string& zones) { return "Ambient samples // any text\nversion 1\n" + zones; }

// Owns the zones that LoadZones appends, also when a load fails halfway or an assertion leaves the
// test early. Copying it would delete the same zones twice.
struct Zones {
    std::vector<ambient::ZoneBase*> list;
    ~Zones() {
        for (ambient::ZoneBase* zone : list) delete zone;
    }
};

// Walks a curve through the box instead of along lattice lines, so most points fall between
// samples. It starts at t = 0 with (0, 1, 0) of the box, which for n = 5 is the point (-4, 8, 6).
// Both zones must also agree on whether a point has an answer at all.
void ExpectSameAnswers(const ambient::ZoneBase& a, const ambient::ZoneBase& b, int n, float tolerance) {
    for (float t = 0; t <= 1; t += 0.037f) {
        const Vector3 p = kMin + Vector3(t, 1 - t, t * t) * (kStep * static_cast<float>(n - 1));
        Vector3 fromA[6], fromB[6];
        ASSERT_EQ(a.Lookup(p, fromA), b.Lookup(p, fromB)) << t;
        for (int d = 0; d < ambient::kDirections; ++d) {
            EXPECT_NEAR(fromA[d].x, fromB[d].x, tolerance) << t;
            EXPECT_NEAR(fromA[d].z, fromB[d].z, tolerance) << t;
        }
    }
}

class AmbientFiles : public zurtl_test::ScratchDiskTest {
protected:
    // Some tests have 125, which is 5 * 5 * 5, written into their texts, so this number cannot
    // change alone.
    static constexpr int n = 5;
    // The fixed seed gives the same field on every run.
    const std::vector<AmbientSample> samples_ = zurtl_test::Field(n, 3);
    zurtl_test::CapturedOutputs outputs_;
};

TEST_F(AmbientFiles, SampleTextLoadsAsTheGridZonesItDescribes) {
    WriteWholeFile("town.dat",
                   SampleFile(ZoneText(samples_, n) + ZoneText(zurtl_test::Field(3, 1), 3) + "Done and more text"));
    Zones zones;
    // The null entry must still be in front afterwards, which is why the loaded zones are sought
    // at 1 and 2. Deleting it at the end does nothing.
    zones.list.push_back(nullptr); // loading appends
    ASSERT_TRUE(ambient::LoadZones(&disk_, "town.dat", zones.list));
    ASSERT_EQ(zones.list.size(), 3u);
    const ambient::ZoneB expected(kMin, MaxOf(n), kStep, samples_);
    const auto& grid = dynamic_cast<const ambient::ZoneB&>(*zones.list[1]);
    EXPECT_EQ(grid.Data, expected.Data);
    // The grid has one point more on an axis than there are samples: 6 for 5.
    EXPECT_EQ(grid.Counts.y, n + 1);
    ExpectSameAnswers(grid, expected, n, 0);
    // A position of 0 means that the log begins with this text; what follows the size is left
    // open.
    EXPECT_EQ(outputs_.TakeLog().find("Redidived: reading 'town.dat'...\nAS: Parsing...\nCubes: size: "), 0u);
}

TEST_F(AmbientFiles, BrokenSampleTextKeepsTheZonesBeforeIt) {
    const std::string good = ZoneText(samples_, n);
    const struct {
        const char* name;
        std::string from, to;
    } cases[] = {
        {"no closing brace", "}\n", "\n"},
        {"keyword in other case", "Step:", "step:"},
        {"bracket touching a number", "( 0 0 0 )", "(0 0 0 )"},
        {"fewer samples than counted", "SamplesCount: 125", "SamplesCount: 126"},
        {"negative cell", "( 0 0 0 )", "( 0 -1 0 )"},
    };
    // The damage goes into the second zone of the file, at the first place where the text occurs.
    // The call must report failure and still leave the first zone in the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = good;
        bad.replace(bad.find(c.from), c.from.size(), c.to);
        WriteWholeFile("broken.dat", SampleFile(good + bad));
        Zones zones;
        EXPECT_FALSE(ambient::LoadZones(&disk_, "broken.dat", zones.list));
        EXPECT_EQ(zones.list.size(), 1u);
        EXPECT_NE(outputs_.TakeLog().find("Redidived: file 'broken.dat' is broken.\n"), std::string::npos);
    }
}

TEST_F(AmbientFiles, LatticesOutOfProportionToTheirSamplesAreRefused) {
    // A file of a few hundred bytes must not cost a gigabyte: one sample far out, past the budget of a compile, and
    // one within the budget but alone in a million points.
    for (const ambient::VectorI cell : {ambient::VectorI{5790, 0, 5790}, ambient::VectorI{100, 100, 100}}) {
        // Counted from cell 0, the first cell spans 5791 * 5791 = 33,535,681 points in one layer,
        // the second 101 * 101 * 101 = 1,030,301.
        SCOPED_TRACE(cell.x);
        AmbientSample lonely = samples_[0];
        lonely.cell = cell;
        WriteWholeFile("lonely.dat", SampleFile(ZoneText(samples_, n) + ZoneText({lonely}, n)));
        Zones zones;
        EXPECT_FALSE(ambient::LoadZones(&disk_, "lonely.dat", zones.list));
        EXPECT_EQ(zones.list.size(), 1u);
        EXPECT_NE(outputs_.TakeLog().find("Redidived: file 'lonely.dat' is broken.\n"), std::string::npos);
        EXPECT_FALSE(ambient::MakeDebugPictures(&disk_, "lonely.dat", 1, 0)); // the zone is not there to picture
        // The pictures call may have logged too; dropping that keeps the next pass to its own
        // messages.
        outputs_.TakeLog();
    }
}

// A file of unknown kind fails without a word in the log, unlike a broken one. The extension does
// not decide: other tests load sample text from a .dat file and both the grid and the tree from
// .avm files.
TEST_F(AmbientFiles, FilesAreKnownByTheirFirstBytes) {
    const struct { const char* bytes; } cases[] = {{"Amb"}, {"ambient samples\n"}, {"LIGHTZONE"}, {""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteWholeFile("odd.as", c.bytes);
        Zones zones;
        EXPECT_FALSE(ambient::LoadZones(&disk_, "odd.as", zones.list));
        EXPECT_EQ(outputs_.TakeLog(), "");
    }
    Zones zones;
    EXPECT_FALSE(ambient::LoadZones(&disk_, "missing.as", zones.list));
}

TEST_F(AmbientFiles, GridFileHoldsTheCompiledTableByteForByte) {
    WriteWholeFile("town.as", SampleFile(ZoneText(samples_, n) + ZoneText(zurtl_test::Field(2, 1), 2)));
    ASSERT_TRUE(ambient::ConvertAS2AMB(&disk_, "town.as", "out/town.amb")) << outputs_.Log();
    // The converter puts its own extension in place of the one given, so the result is
    // out/town.avm.
    EXPECT_FALSE(std::filesystem::exists("out/town.amb"));
    const std::string bytes = ReadWholeFile("out/town.avm");
    const ambient::ZoneB expected(kMin, MaxOf(n), kStep, samples_);

    // Header, then the first record: tag, counts, scale, frame, root and size, then the table.
    ASSERT_GT(bytes.size(), 76 + expected.Data.size());
    // The file header takes 8 bytes: the mark and the number of records. In the record the tag is
    // at 8, the counts at 16, the scale at 28, the frame at 40, the step at 64, the root at 68,
    // the table size at 72 and the table at 76.
    EXPECT_EQ(bytes.substr(0, 4), "AMB ");
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes.substr(8, 8), "Zonev0.3");
    std::int32_t countsX;
    float scaleBlue, step;
    std::uint32_t root, size;
    // The numbers are copied out because bytes in a string cannot be read as another type in
    // place.
    std::memcpy(&countsX, &bytes[16], 4);
    std::memcpy(&scaleBlue, &bytes[36], 4);
    std::memcpy(&step, &bytes[64], 4);
    std::memcpy(&root, &bytes[68], 4);
    std::memcpy(&size, &bytes[72], 4);
    EXPECT_EQ(countsX, n + 1);
    EXPECT_EQ(scaleBlue, expected.Scale.z);
    EXPECT_EQ(step, kStep);
    EXPECT_EQ(root, expected.Root);
    EXPECT_EQ(size, expected.DataSize);
    EXPECT_EQ(bytes.compare(76, size, reinterpret_cast<const char*>(expected.Data.data()), size), 0);

    Zones zones;
    ASSERT_TRUE(ambient::LoadZones(&disk_, "out/town.avm", zones.list));
    ASSERT_EQ(zones.list.size(), 2u);
    const auto& read = dynamic_cast<const ambient::ZoneB&>(*zones.list[0]);
    EXPECT_EQ(read.Data, expected.Data);
    EXPECT_EQ(read.Box.min.x, expected.Box.min.x);
    EXPECT_EQ(read.Box.max.z, expected.Box.max.z);
    ExpectSameAnswers(read, expected, n, 0);
}

/// Puts `value` at `offset` of `bytes`.
template <typename T>
std::string Patched(std::string bytes, std::size_t offset, T value) {
    // The type of the value decides how many bytes change, so callers spell it out: a char or
    // uint8_t alters one byte, an int or float four. The bytes come by value, which leaves the
    // caller's good file as it was.
    std::memcpy(&bytes[offset], &value, sizeof value);
    return bytes;
}

TEST_F(AmbientFiles, DamagedGridFilesAreBrokenAfterTheZonesBeforeThem) {
    WriteWholeFile("two.as", SampleFile(ZoneText(samples_, n) + ZoneText(samples_, n)));
    ASSERT_TRUE(ambient::ConvertAS2AMB(&disk_, "two.as", "two"));
    const std::string good = ReadWholeFile("two.avm");
    // Offsets below count from the start of the second record: counts at 8, 12 and 16, scale at
    // 20, step at 56, root at 60, size at 64 and table at 68. Each is 8 less than in a file's
    // first record, which follows the 8-byte header.
    const std::size_t second = (good.size() - 8) / 2 + 8; // both records are the same size
    const std::size_t table = second + 68;
    std::uint32_t root;
    std::memcpy(&root, &good[second + 60], 4);
    // Sizes are chosen to fail for separate reasons. Two counts of 16384 with the third still 6
    // make 1,610,612,736 points, which fits a 32-bit int but is too much to walk, while three
    // counts of 0x7FFFFFFF overflow even 64 bits. Damage in the second record keeps one zone;
    // claiming a third record keeps both real ones.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t kept;
    } cases[] = {
        {"other tag", Patched(good, second + 7, '4'), 1},
        {"ends inside the table", good.substr(0, good.size() - 1), 1},
        {"ends inside the header", good.substr(0, second + 30), 1},
        {"table beyond what offsets reach", Patched(good, second + 64, std::uint32_t{0x7FFFFFFF}), 1},
        {"table longer than the file", Patched(good, second + 64, std::uint32_t{15000000}), 1},
        {"root beyond the table", Patched(good, second + 60, std::uint32_t{1u << 20}), 1},
        {"run of no points", Patched(good, table + root, std::uint8_t{0}), 1},
        {"runs short of the lattice", Patched(good, second + 8, std::int32_t{n + 5}), 1},
        {"list offset beyond the table", Patched(good, table + root + 1, std::uint8_t{0x70}), 1},
        {"lattice too large to check", Patched(Patched(good, second + 8, 1 << 14), second + 12, 1 << 14), 1},
        {"lattice whose size overflows",
         Patched(Patched(Patched(good, second + 8, 0x7FFFFFFF), second + 12, 0x7FFFFFFF), second + 16, 0x7FFFFFFF), 1},
        {"step of zero", Patched(good, second + 56, 0.0f), 1},
        {"scale not a number", Patched(good, second + 20, std::numeric_limits<float>::quiet_NaN()), 1},
        {"more records than there are", Patched(good, 4, std::uint32_t{3}), 2},
        // Lookups inside the lattice would read a table that is not there.
        {"empty table over a lattice",
         Patched(Patched(Patched(Patched(good.substr(0, second + 68), second + 64, std::uint32_t{0}), second + 8, 2),
                         second + 12, 2),
                 second + 16, 2),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile("bad.amb", c.bytes);
        Zones zones;
        EXPECT_FALSE(ambient::LoadZones(&disk_, "bad.amb", zones.list));
        EXPECT_EQ(zones.list.size(), c.kept);
        EXPECT_NE(outputs_.TakeLog().find("' is broken.\n"), std::string::npos);
    }
    // The explicit length keeps the zero bytes, at which a plain C string would end. No records is
    // a valid file, so loading succeeds and adds nothing.
    WriteWholeFile("none.amb", std::string("AMB \0\0\0\0", 8));
    Zones zones;
    EXPECT_TRUE(ambient::LoadZones(&disk_, "none.amb", zones.list));
    EXPECT_TRUE(zones.list.empty());

    // A record of one lattice point and no table is a zone that has no cell to answer from.
    std::string bare = Patched(good.substr(0, second + 68), 4, std::uint32_t{1});
    // Removing the first record moves the second one up to offset 8. Only then do the offsets 16
    // to 24 and 72 below, counted from the start of the file, hit its counts and table size.
    bare.erase(8, second - 8);
    for (const std::size_t count : {16, 20, 24}) bare = Patched(bare, count, std::int32_t{1});
    bare = Patched(bare, 72, std::uint32_t{0});
    WriteWholeFile("bare.amb", bare);
    ASSERT_TRUE(ambient::LoadZones(&disk_, "bare.amb", zones.list));
    ASSERT_EQ(zones.list.size(), 1u);
    Vector3 cube[6];
    EXPECT_FALSE(zones.list[0]->Lookup(kMin, cube));
}

TEST_F(AmbientFiles, TreeTextReadsBackTheCompiledTree) {
    WriteWholeFile("town.as", SampleFile(ZoneText(samples_, n) + ZoneText(zurtl_test::Field(2, 1), 2)));
    ASSERT_TRUE(ambient::ConvertAS2AVM(&disk_, "town.as", "town.txt"));
    const std::string text = ReadWholeFile("town.avm");
    const ambient::ZoneA expected(kMin, MaxOf(n), kStep, samples_);
    // A negative child or start number means a leaf, with -1 for leaf 0. Two samples an axis make
    // a single cell, so the second zone needs no nodes and its leaf names 8 colours, one for each
    // corner.
    EXPECT_EQ(text.find("LightZone {\n  StartNode: " + std::to_string(expected.StartNode) + "\n  Min: -4 0 6\n"), 0u);
    // The second zone is one leaf.
    EXPECT_NE(text.find("  StartNode: -1\n  Min: -4 0 6\n  Max: -2 2 8\n  Step: 2\n  Nodes {\n    Count: 0\n  }\n"
                        "  Leafs {\n    Count: 1\n    { Min: 0 0 0 ColorIDs: 0 1 2 3 4 5 6 7 }\n  }\n"),
              std::string::npos);
    // The match stops before the third component, since the generator sometimes puts 0.9 there.
    // The first two follow from cell 0: 0 and 0 in direction 0, then 0.05 and 0 in direction 1.
    EXPECT_NE(text.find("  CubeColors {\n    Count: 125\n    {\n      { 0 0 "), std::string::npos);
    EXPECT_NE(text.find("\n      { 0.05 0 "), std::string::npos);

    // Line breaks and indentation mean nothing to the reader.
    std::string reflowed = text;
    for (char& c : reflowed)
        if (c == '\n') c = ' ';
    WriteWholeFile("flat.avm", reflowed + "\n\t trailing words");
    for (const char* name : {"town.avm", "flat.avm"}) {
        SCOPED_TRACE(name);
        Zones zones;
        ASSERT_TRUE(ambient::LoadZones(&disk_, name, zones.list));
        ASSERT_EQ(zones.list.size(), 2u);
        const auto& tree = dynamic_cast<const ambient::ZoneA&>(*zones.list[0]);
        EXPECT_EQ(tree.StartNode, expected.StartNode);
        // The sizes must be equal before the bytes are compared, or the reads would run past the
        // shorter list.
        ASSERT_EQ(tree.Nodes.size(), expected.Nodes.size());
        for (std::size_t i = 0; i < tree.Nodes.size(); ++i)
            EXPECT_EQ(std::memcmp(&tree.Nodes[i], &expected.Nodes[i], sizeof tree.Nodes[i]), 0) << i;
        ASSERT_EQ(tree.Leafs.size(), expected.Leafs.size());
        EXPECT_EQ(std::memcmp(tree.Leafs.data(), expected.Leafs.data(), sizeof tree.Leafs[0] * tree.Leafs.size()), 0);
        // A tree counts the steps, 4 here, where the grid built from the same samples counts 6
        // points.
        EXPECT_EQ(tree.Counts.x, n - 1) << "whole steps from the minimum to the maximum";
        // Colours have gone through decimal text, so the answers may differ slightly, whereas the
        // binary grid had to match exactly.
        ExpectSameAnswers(tree, expected, n, 1e-5f);
    }
}

TEST_F(AmbientFiles, DamagedTreeTextIsBrokenAfterTheZonesBeforeIt) {
    const ambient::ZoneA source(kMin, MaxOf(n), kStep, samples_);
    std::ostringstream written;
    source.WriteText(written);
    const std::string good = written.str();
    // Building the tree may have logged something, and the check in the loop compares the whole
    // log.
    outputs_.Clear();
    // The blank after "-1" and "0" keeps a search from stopping at a longer number such as -10.
    // With a step of 1e-12 the box of 8 would need 8e12 steps an axis, more than a 32-bit integer
    // holds.
    const struct {
        const char* name;
        std::string from, to;
    } cases[] = {
        {"no final brace", "  }\n}\n", "  }\n"},
        {"axis 3", "SplitComponent: 0", "SplitComponent: 3"},
        {"child beyond the nodes", "PosChild: 0", "PosChild: 999"},
        {"leaf beyond the leaves", "PosChild: -1 ", "PosChild: -999 "},
        {"colour beyond the cubes", "ColorIDs: 0 ", "ColorIDs: 999 "},
        {"negative count", "Count: " + std::to_string(source.Leafs.size()), "Count: -5"},
        {"start beyond the nodes", "StartNode: " + std::to_string(source.StartNode), "StartNode: 9999"},
        {"step of zero", "Step: 2", "Step: 0"},
        {"step too fine for the box", "Step: 2", "Step: 1e-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = good;
        // If the writer's wording changes, the case stops here; otherwise replace would throw
        // std::out_of_range.
        ASSERT_NE(bad.find(c.from), std::string::npos);
        bad.replace(bad.find(c.from), c.from.size(), c.to);
        WriteWholeFile("bad.avm", good + good + bad);
        Zones zones;
        EXPECT_FALSE(ambient::LoadZones(&disk_, "bad.avm", zones.list));
        EXPECT_EQ(zones.list.size(), 2u);
        EXPECT_EQ(outputs_.TakeLog(), "Redidived: reading 'bad.avm'...\nRedidived: file 'bad.avm' is broken.\n");
    }
}

TEST_F(AmbientFiles, TreeWalksThatComeBackAreRefused) {
    // Node 1 leads to node 0, whose positive side leads back to node 1.
    const std::string text =
        "LightZone { StartNode: 1 Min: 0 0 0 Max: 4 4 4 Step: 1 Nodes { Count: 2 "
        "{ SplitComponent: 0 SplitPosition: 2 PosChild: 1 NegChild: -1 } "
        "{ SplitComponent: 1 SplitPosition: 2 PosChild: 0 NegChild: -1 } } "
        "Leafs { Count: 1 { Min: 0 0 0 ColorIDs: 0 0 0 0 0 0 0 0 } } "
        "CubeColors { Count: 1 { { 1 1 1 } { 1 1 1 } { 1 1 1 } { 1 1 1 } { 1 1 1 } { 1 1 1 } } } }";
    ZuParser parser(text.c_str(), ZuParser::kSkipDelimiters | ZuParser::kNoHashComments, nullptr);
    // The zone constructor starts behind the keyword, so the caller has to take "LightZone" off
    // first.
    ASSERT_STREQ(parser.GetToken(), "LightZone");
    EXPECT_THROW(ambient::ZoneA(parser, ambient::ZoneA::kTreeText), ambient::FailedToCreateZone);
    // Shared subtrees are fine.
    std::string shared = text;
    // The first match is in node 0, whose two sides now both end in leaf 0. Node 1 reaches that
    // leaf as well, directly and through node 0, so every lookup in the box gives cube 0, which is
    // 1 throughout.
    shared.replace(shared.find("PosChild: 1"), 11, "PosChild: -1");
    ZuParser again(shared.c_str(), ZuParser::kSkipDelimiters | ZuParser::kNoHashComments, nullptr);
    again.GetToken();
    const ambient::ZoneA tree(again, ambient::ZoneA::kTreeText);
    Vector3 cube[6];
    EXPECT_TRUE(tree.Lookup({3, 3, 3}, cube));
    EXPECT_EQ(cube[5].y, 1.0f);
    // A text form that is neither samples nor a tree makes no zone.
    ZuParser unknown(shared.c_str(), ZuParser::kSkipDelimiters | ZuParser::kNoHashComments, nullptr);
    unknown.GetToken();
    EXPECT_THROW(ambient::ZoneA(unknown, 2), ambient::FailedToCreateZone);
}

TEST_F(AmbientFiles, ConvertersReportWhatTheyCannotDo) {
    WriteWholeFile("empty.as", SampleFile("not a zone"));
    EXPECT_FALSE(ambient::ConvertAS2AMB(&disk_, "empty.as", "empty"));
    EXPECT_NE(outputs_.TakeLog().find("Redidived: file 'empty.as' is invalid ambient samples map\n"),
              std::string::npos);
    EXPECT_FALSE(ambient::ConvertAS2AVM(&disk_, "missing.as", "missing"));
    EXPECT_EQ(outputs_.TakeLog(), "Redidived: AS to AVM compilation.\nRedidived: failed to load 'missing.as'.\n");

    WriteWholeFile("bad.as", SampleFile(ZoneText(samples_, n) + "LightZone { SamplesCount: 1 }"));
    // Here a broken zone leaves the converter as an exception, while LoadZones answers false for
    // one. No output file may be left behind.
    EXPECT_THROW(ambient::ConvertAS2AVM(&disk_, "bad.as", "bad"), ambient::FailedToCreateZone);
    EXPECT_FALSE(std::filesystem::exists("bad.avm"));

    // A disk that fills up after any number of bytes: every short output is reported, never taken for success.
    WriteWholeFile("town.as", SampleFile(ZoneText(zurtl_test::Field(2, 1), 2)));
    for (const auto convert : {&ambient::ConvertAS2AMB, &ambient::ConvertAS2AVM}) {
        // Lifts the limit that the first converter's loop left on the disk; the reference output
        // has to be complete.
        disk_.Heal();
        ASSERT_TRUE(convert(&disk_, "town.as", "town"));
        const std::string whole = ReadWholeFile("town.avm");
        ASSERT_FALSE(whole.empty());
        // The end is included on purpose: an output of L bytes fails for budgets 0 to L - 1 and
        // succeeds at L. That last pass also leaves the complete file that is compared after the
        // loop.
        for (unsigned budget = 0; budget <= whole.size(); ++budget) {
            SCOPED_TRACE(budget);
            outputs_.Clear();
            disk_.FailWritesAfter(budget);
            const bool written = convert(&disk_, "town.as", "town");
            EXPECT_EQ(written, budget == whole.size());
            EXPECT_EQ(outputs_.TakeLog().find("Redidived: failed to write 'town.avm'.\n") != std::string::npos,
                      !written);
            // A failed write must still close both the input and the output.
            EXPECT_EQ(disk_.OpenFiles(), 0);
        }
        EXPECT_EQ(ReadWholeFile("town.avm"), whole);
    }
}

TEST_F(AmbientFiles, PicturesShowEverySliceOfTheChosenZone) {
    // Largest index 9 on every axis: a grid of 11 points, ten slices of 10 by 10.
    constexpr int kSide = 10;
    const std::vector<AmbientSample> samples = zurtl_test::Field(kSide, 4);
    WriteWholeFile("room.as", SampleFile(ZoneText(samples_, n) + ZoneText(samples, kSide)));
    Zones zones;
    ASSERT_TRUE(ambient::LoadZones(&disk_, "room.as", zones.list));
    const ambient::ZoneBase& zone = *zones.list[1];
    ASSERT_TRUE(ambient::MakeDebugPictures(&disk_, "room.as", 1, 2));
    const std::string header = "P6\n10 10\n255\n";
    for (const char* axis : {"x", "y", "z"})
        for (int slice = 0; slice < kSide; ++slice) {
            const std::string name = std::string("room.as-") + axis + "-" + std::to_string(slice) + ".ppm";
            SCOPED_TRACE(name);
            const std::string picture = ReadWholeFile(name);
            // Three bytes a pixel after a 13-byte header: 13 + 10 * 10 * 3 = 313.
            ASSERT_EQ(picture.size(), header.size() + kSide * kSide * 3);
            EXPECT_EQ(picture.substr(0, header.size()), header);
        }
    EXPECT_FALSE(std::filesystem::exists("room.as-x-10.ppm"));

    // Slice y = 4, row z = 7, column x = 3.
    const std::string picture = ReadWholeFile("room.as-y-4.ppm");
    Vector3 cube[6];
    ASSERT_TRUE(zone.GetCubeColor({3, 4, 7}, cube));
    // Rows run along z and columns along x, so the pixel starts (7 * 10 + 3) * 3 = 219 bytes after
    // the header. Unsigned bytes are needed, as values above 127 could read as negative through
    // char.
    const auto* pixel = reinterpret_cast<const unsigned char*>(&picture[header.size() + (7 * kSide + 3) * 3]);
    // The colour comes from the loaded zone and not from the samples, so rounding in the compiled
    // table plays no part. Index 2 is the direction asked for above.
    EXPECT_EQ(pixel[0], static_cast<int>(cube[2].x * 255.0f));
    EXPECT_EQ(pixel[1], static_cast<int>(cube[2].y * 255.0f));
    EXPECT_EQ(pixel[2], static_cast<int>(cube[2].z * 255.0f));

    // With two zones and six directions, 2 and 6 are the first numbers past the end.
    const struct {
        const char* file;
        int zone, direction;
        const char* message;
    } refusals[] = {
        {"room.as", 2, 0, "Redidived: wrong zone number.\n"},
        {"room.as", -1, 0, "Redidived: wrong zone number.\n"},
        {"room.as", 0, 6, "Redidived: wrong direction.\n"},
        {"room.as", 0, -1, "Redidived: wrong direction.\n"},
        {"nothing.as", 0, 0, "Redidived: file 'nothing.as' is invalid ambient samples map\n"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        outputs_.Clear();
        EXPECT_FALSE(ambient::MakeDebugPictures(&disk_, r.file, r.zone, r.direction));
        EXPECT_NE(outputs_.TakeLog().find(r.message), std::string::npos);
    }

    // Every picture that a full disk cuts short fails the whole call.
    WriteWholeFile("small.as", SampleFile(ZoneText(zurtl_test::Field(3, 1), 3)));
    ASSERT_TRUE(ambient::MakeDebugPictures(&disk_, "small.as", 0, 0));
    const std::size_t pictureSize = ReadWholeFile("small.as-z-2.ppm").size();
    ASSERT_EQ(pictureSize, std::string("P6\n3 3\n255\n").size() + 3 * 3 * 3);
    // A picture is 11 + 27 = 38 bytes and the call writes nine of them, yet a budget of 38 is
    // enough. The budget therefore starts afresh with each file, and any smaller one already fails
    // at the first picture, x-0.
    for (unsigned budget = 0; budget <= pictureSize; ++budget) {
        SCOPED_TRACE(budget);
        outputs_.Clear();
        disk_.FailWritesAfter(budget);
        const bool written = ambient::MakeDebugPictures(&disk_, "small.as", 0, 0);
        EXPECT_EQ(written, budget == pictureSize);
        EXPECT_EQ(outputs_.TakeLog().find("Redidived: failed to write 'small.as-x-0.ppm'.\n") != std::string::npos,
                  !written);
        EXPECT_EQ(disk_.OpenFiles(), 0);
    }
}

TEST_F(AmbientFiles, PictureBytesAreTruncatedAndClamped) {
    const std::string text = "LightZone { StartNode: -1 Min: 0 0 0 Max: 2 2 2 Step: 1 Nodes { Count: 0 } "
                             "Leafs { Count: 1 { Min: 0 0 0 ColorIDs: 0 0 0 0 0 0 0 0 } } "
                             "CubeColors { Count: 1 { { 1 0.5 2 } { -1 0 0 } { 0 0 0 } { 0 0 0 } { 0 0 0 } { 0 0 0 } "
                             "} } }";
    WriteWholeFile("one.avm", text);
    ASSERT_TRUE(ambient::MakeDebugPictures(&disk_, "one.avm", 0, 0));
    // 1 gives 255, 0.5 gives 127.5 and is cut to 127, and 2 is held at 255. The zone has two steps
    // an axis, and its picture is one pixel wide.
    EXPECT_EQ(ReadWholeFile("one.avm-z-0.ppm"), "P6\n1 1\n255\n\xFF\x7F\xFF");
    ASSERT_TRUE(ambient::MakeDebugPictures(&disk_, "one.avm", 0, 1));
    // Negative light becomes 0. The length of 14, 11 for the header and 3 for the pixel, keeps the
    // zero bytes in the expected text.
    EXPECT_EQ(ReadWholeFile("one.avm-x-0.ppm"), std::string("P6\n1 1\n255\n\0\0\0", 14));

    // One leaf may stand for a vast zone; its pictures would never end.
    std::string vast = text;
    vast.replace(vast.find("Max: 2 2 2"), 10, "Max: 100000 100000 100000");
    WriteWholeFile("vast.avm", vast);
    outputs_.TakeLog();
    EXPECT_FALSE(ambient::MakeDebugPictures(&disk_, "vast.avm", 0, 0));
    EXPECT_NE(outputs_.TakeLog().find("Redidived: zone 0 is too large for pictures.\n"), std::string::npos);
    // The refusal has to come before the first picture is opened.
    EXPECT_FALSE(std::filesystem::exists("vast.avm-x-0.ppm"));
}

} // namespace
