/*
 * Makes random trees, sends each through the text and the binary form, full and compact, and
 * checks that nothing is lost in silence. TreeMaker fills a chunk from a seed, Save and Load carry
 * it through a string, and Comparison walks both trees side by side and counts the fields that
 * differ. CountWarnings counts what the save complained about under the same names, and the two
 * maps must be equal. A lost field without a warning therefore fails the test, and so does a
 * warning without a loss. The whole check runs a second time under a locale with a decimal comma.
 */
#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/files/string_file.h>

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>

// Random trees saved in every form and loaded again: each field comes back as it was, or the save warned about
// exactly that field.

namespace {

// Fills a tree from one random sequence. The same seed gives the same tree on a given build, so
// the seed in a failure's trace is enough to repeat it; adding or moving a draw changes the trees
// of all seeds.
class TreeMaker {
public:
    explicit TreeMaker(std::uint32_t seed) : random_(seed) {}

    void Fill(ZuChunk& chunk) {
        ZuChunkNode* top = chunk.GetTopNode();
        top->SetName(Name("top"), false);
        FillNode(top, 0);
        top->m_browsTime = Chance(30);
        top->m_browsList = Chance(30);
    }

private:
    // Gives 0 to count - 1, so count must not be zero. A plain remainder is the same with each
    // standard library, which the standard distributions do not promise.
    std::size_t Pick(std::size_t count) { return static_cast<std::size_t>(random_() % count); }
    bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

    // Any byte at all, or mostly the bytes that the forms treat specially.
    com::zustring Bytes(std::size_t longest) {
        static constexpr char kBytes[] = "()[]<>{}#/\\\"@%=;, \t\r\n\0a";
        // The array holds a zero in its middle, so the length is taken from sizeof, less one for
        // the terminator. Building from the bare pointer would lose the zero and the "a" after it.
        static const std::string kSpecial(kBytes, sizeof kBytes - 1);
        std::string text;
        const std::size_t length = Pick(longest + 1);
        // Decided once for the whole string: it is made either of arbitrary bytes or wholly of the
        // special ones.
        const bool any = Chance(50);
        for (std::size_t i = 0; i < length; ++i)
            text += any ? static_cast<char>(Pick(256)) : kSpecial[Pick(kSpecial.size())];
        return com::zustring(text.data(), text.data() + text.size());
    }
    // Unique among siblings whatever a form leaves out of it.
    com::zustring Name(const char* kind) { return com::zustring(kind) + std::to_string(++names_).c_str() + Bytes(6); }

    float Real() {
        // Values where printing and parsing tend to slip: signed zeros, both ends of the range,
        // denormals, infinities, signed NaNs and numbers without a short exact decimal form.
        static const float kExtremes[] = {0.0f,
                                          -0.0f,
                                          std::numeric_limits<float>::max(),
                                          -std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::min(),
                                          std::numeric_limits<float>::denorm_min(),
                                          -std::numeric_limits<float>::denorm_min(),
                                          std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::quiet_NaN(),
                                          -std::numeric_limits<float>::quiet_NaN(),
                                          1.2345678f,
                                          0.1f};
        if (Chance(50)) return kExtremes[Pick(std::size(kExtremes))];
        // Any finite float: every sign, exponent and mantissa.
        const auto bits = static_cast<std::uint32_t>(random_());
        // Clearing bit 30, the top bit of the exponent, rules out infinities and NaNs and keeps
        // magnitudes below 2: 0x7FFFFFFF becomes 0x3FFFFFFF, the largest float under 2.
        const float real = std::bit_cast<float>(bits & ~0x40000000u); // exponent below all ones
        return real;
    }
    std::int64_t Wide() {
        static const std::int64_t kExtremes[] = {0, -1, std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max()};
        if (Chance(40)) return kExtremes[Pick(std::size(kExtremes))];
        // Each draw gives 32 bits. The first operand is widened before the shift, as shifting a
        // 32-bit value by 32 would be undefined.
        return static_cast<std::int64_t>((std::uint64_t{random_()} << 32) | random_());
    }

    // Works on nodes and items alike, since both offer these setters and the access field.
    void FillAttributes(auto* entry) {
        if (Chance(40)) entry->SetBrowsType(Bytes(6));
        if (Chance(40)) entry->SetComment({Chance(50) ? Bytes(5) : com::zustring(), Bytes(8)});
        // Picks 0 to 4, although the binary reader rejects an access of 4. A save cannot write
        // that value and still load, so it has to leave it out and warn, which is what the
        // "Access" count checks.
        if (Chance(30)) entry->m_access = static_cast<ZuChunkBrowsAccess>(Pick(5));
    }

    void FillItem(ZuChunkNode* node) {
        const com::zustring name = Name("i");
        ZuChunkItem* item = nullptr;
        // Both are drawn ahead of the type, so an item uses up these two draws even when its type
        // has no step.
        const bool ranged = Chance(30);
        const bool stepped = Chance(30);
        switch (Pick(5)) {
            case 0:
                item = node->Add(name, static_cast<unsigned char>(Pick(256)), false);
                // The limits are drawn independently of each other and of the value. The minimum
                // may exceed the maximum and the value may lie outside, and all of it still has to
                // come back unchanged.
                if (ranged)
                    item->SetByteRange(static_cast<unsigned char>(Pick(256)), static_cast<unsigned char>(Pick(256)));
                if (stepped) item->SetByteStep(static_cast<unsigned char>(Pick(256)));
                break;
            case 1:
                // Narrowing keeps the low 32 bits, so the extremes of Wide shrink to 0 and -1: the
                // smallest int64 gives 0 and the largest gives -1.
                item = node->Add(name, static_cast<std::int32_t>(Wide()), false);
                if (ranged) item->SetInt32Range(static_cast<std::int32_t>(Wide()), static_cast<std::int32_t>(Wide()));
                if (stepped) item->SetInt32Step(static_cast<std::int32_t>(Wide()));
                break;
            case 2:
                item = node->Add(name, Wide(), false);
                if (ranged) item->SetInt64Range(Wide(), Wide());
                if (stepped) item->SetInt64Step(Wide());
                break;
            case 3:
                item = node->Add(name, Real(), false);
                if (ranged) item->SetFloatRange(Real(), Real());
                if (stepped) item->SetFloatStep(Real());
                break;
            default:
                item = node->Add(name, Bytes(10), false);
                // Strings have a range but no step, so "stepped" goes unused here.
                if (ranged) item->SetStringRange(static_cast<std::int32_t>(Wide()), static_cast<std::int32_t>(Wide()));
                break;
        }
        FillAttributes(item);
        item->m_browsTime = Chance(20);
    }

    void FillNode(ZuChunkNode* node, int depth) {
        FillAttributes(node);
        const std::size_t items = Pick(5);
        for (std::size_t i = 0; i < items; ++i) FillItem(node);
        // Ends the recursion. With at most three children per node and levels 0 to 3, a tree has
        // no more than 1 + 3 + 9 + 27 = 40 nodes, each with up to four items.
        if (depth == 3) return;
        const std::size_t children = Pick(4);
        for (std::size_t i = 0; i < children; ++i) {
            // The counter inside Name keeps siblings distinct, even when a form drops some of the
            // random bytes that follow it.
            ZuChunkNode* child = node->DangerousAdd(Name("n"), false);
            // A time-marked node is left out of a loaded file by design.
            child->m_browsList = Chance(30);
            FillNode(child, depth + 1);
        }
    }

    std::mt19937 random_;
    int names_ = 0;
};

/// Counts the fields that differ between a tree and the tree loaded from its file, under the name that a warning
/// gives them; fields that no warning names have names of their own, in lower case.
class Comparison {
public:
    Comparison(bool full, bool text) : full_(full), text_(text) {}

    void Nodes(const ZuChunkNode* saved, const ZuChunkNode* loaded, bool isTop) {
        Field("Name", saved->GetName() == loaded->GetName());
        Field("Browse type", saved->GetBrowsType() == loaded->GetBrowsType());
        if (full_) {
            Comments(saved->GetComment(), loaded->GetComment());
            Accesses(saved->m_access, loaded->m_access);
        }
        // The compact binary form is the one combination without list marks, so the check is
        // skipped there alone. The lower-case name has no warning to match it, so any loss below
        // the top node fails the test.
        if (!isTop && (full_ || text_)) Field("list mark", saved->m_browsList == loaded->m_browsList);
        // A child with the time mark is left out of a loaded file by design; the top node keeps it where it can.
        if (isTop && full_) Field("Time mark", saved->m_browsTime == loaded->m_browsTime);
        if (isTop && (full_ || text_)) Field("List mark", saved->m_browsList == loaded->m_browsList);
        Field("entries",
              saved->GetItemCount() == loaded->GetItemCount() && saved->GetNodeCount() == loaded->GetNodeCount());
        // With unequal counts the parallel walk would pair the wrong entries or run past the end
        // of the shorter list, so one "entries" difference stands for the whole subtree.
        if (saved->GetItemCount() != loaded->GetItemCount() || saved->GetNodeCount() != loaded->GetNodeCount()) return;
        // Moves in step with the saved list, which relies on a load keeping the order of the
        // items.
        const ZuChunkItem* loadedItem = loaded->GetFirstItem();
        for (const ZuChunkItem* item = saved->GetFirstItem(); !item->IsPlaceholder(); item = item->GetNext()) {
            Items(item, loadedItem);
            loadedItem = loadedItem->GetNext();
        }
        const ZuChunkNode* loadedChild = loaded->GetFirstChild();
        for (const ZuChunkNode* child = saved->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext()) {
            Nodes(child, loadedChild, false);
            loadedChild = loadedChild->GetNext();
        }
    }

    [[nodiscard]] const std::map<std::string, int>& Differences() const { return differences_; }

private:
    // An entry is made only when something differs. Equal trees thus give an empty map, which
    // matches the empty map of a save without warnings.
    void Field(const char* kind, bool same) {
        if (!same) ++differences_[kind];
    }
    // Counts one difference even if both parts changed, so the save has to warn once per comment
    // and not once per part.
    void Comments(const ZuBrowsComment& saved, const ZuBrowsComment& loaded) {
        Field("Comment", saved.browsName == loaded.browsName && saved.comment == loaded.comment);
    }
    void Accesses(ZuChunkBrowsAccess saved, ZuChunkBrowsAccess loaded) { Field("Access", saved == loaded); }
    static bool SameReal(float a, float b) {
        // A text holds whether a float is not a number and its sign, not the rest of its bits.
        if (std::isnan(a) && std::isnan(b)) return std::signbit(a) == std::signbit(b);
        // Comparing bits tells 0 from -0, which == would call equal.
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    }
    void Items(const ZuChunkItem* saved, const ZuChunkItem* loaded) {
        Field("Name", saved->GetName() == loaded->GetName());
        Field("Browse type", saved->GetBrowsType() == loaded->GetBrowsType());
        // The getters below are chosen by the saved type, so a loaded item of another type must
        // not reach them.
        if (saved->GetType() != loaded->GetType()) {
            Field("type", false);
            return;
        }
        const ZuVariant& a = saved->GetValue();
        const ZuVariant& b = loaded->GetValue();
        switch (saved->GetType()) {
            case ZuChunkItemType::kByte:
                Field("number", a.GetByte() == b.GetByte());
                break;
            case ZuChunkItemType::kInt32:
                Field("number", a.GetInt32() == b.GetInt32());
                break;
            case ZuChunkItemType::kInt64:
                Field("number", a.GetInt64() == b.GetInt64());
                break;
            case ZuChunkItemType::kFloat:
                Field("number", SameReal(a.GetFloat(), b.GetFloat()));
                break;
            case ZuChunkItemType::kString:
                // Carries the capitalised name of a warning, unlike the numbers above: a string
                // may lose bytes if the save says so, a number may not change at all.
                Field("Value", a.GetString() == b.GetString());
                break;
        }
        if (!full_) return;
        Comments(saved->GetComment(), loaded->GetComment());
        Accesses(saved->m_access, loaded->m_access);
        Field("time mark", saved->m_browsTime == loaded->m_browsTime);
        // No warning covers ranges, steps or the time mark of an item, so any difference in them
        // fails the test.
        Field("range", SameRangeAndStep(saved, loaded));
    }
    static bool SameRangeAndStep(const ZuChunkItem* a, const ZuChunkItem* b) {
        switch (a->GetType()) {
            case ZuChunkItemType::kByte: {
                // Slots 0 to 2 hold minimum, maximum and step of the saved item, slots 3 to 5
                // those of the loaded one. The other numeric types use the same layout.
                unsigned char r[6];
                a->GetByteRange(r[0], r[1]), a->GetByteStep(r[2]), b->GetByteRange(r[3], r[4]), b->GetByteStep(r[5]);
                return r[0] == r[3] && r[1] == r[4] && r[2] == r[5];
            }
            case ZuChunkItemType::kInt32: {
                std::int32_t r[6];
                a->GetInt32Range(r[0], r[1]), a->GetInt32Step(r[2]), b->GetInt32Range(r[3], r[4]),
                    b->GetInt32Step(r[5]);
                return r[0] == r[3] && r[1] == r[4] && r[2] == r[5];
            }
            case ZuChunkItemType::kInt64: {
                std::int64_t r[6];
                a->GetInt64Range(r[0], r[1]), a->GetInt64Step(r[2]), b->GetInt64Range(r[3], r[4]),
                    b->GetInt64Step(r[5]);
                return r[0] == r[3] && r[1] == r[4] && r[2] == r[5];
            }
            case ZuChunkItemType::kFloat: {
                float r[6];
                a->GetFloatRange(r[0], r[1]), a->GetFloatStep(r[2]), b->GetFloatRange(r[3], r[4]),
                    b->GetFloatStep(r[5]);
                return SameReal(r[0], r[3]) && SameReal(r[1], r[4]) && SameReal(r[2], r[5]);
            }
            case ZuChunkItemType::kString: {
                std::int32_t r[4];
                a->GetStringRange(r[0], r[1]), b->GetStringRange(r[2], r[3]);
                return r[0] == r[2] && r[1] == r[3];
            }
        }
        // Reached only by a type outside the five above, and then counted as a difference.
        return false;
    }

    bool full_;
    bool text_;
    std::map<std::string, int> differences_;
};

// Counts the lines that begin with one of the kinds, under the names Comparison uses for the same
// losses. Kinds without a warning get no entry, as the maps are compared whole.
std::map<std::string, int> CountWarnings(const std::string& warnings) {
    std::map<std::string, int> counts;
    for (const char* kind : {"Name", "Value", "Browse type", "Comment", "Access", "Time mark", "List mark"}) {
        // The line feed in front and the blank behind tie the match to the start of a line, so a
        // kind that merely occurs within a message is not counted.
        const std::string mark = std::string("\n") + kind + " ";
        for (std::size_t at = warnings.find(mark); at != std::string::npos; at = warnings.find(mark, at + 1))
            ++counts[kind];
    }
    return counts;
}

rtl::Status Load(ZuChunk& chunk, const std::string& bytes, bool text) {
    if (text) return zurtl_test::LoadText(chunk, bytes);
    return zurtl_test::LoadBinary(chunk, bytes);
}

std::string Save(ZuChunk& chunk, bool full, bool text) {
    if (!text) return zurtl_test::SaveBinary(chunk, full);
    ZuStringFile file;
    EXPECT_EQ(chunk.SaveTo(&file, full), 0);
    // Taken with its length and its carriage returns, unlike in SaveText, because zero bytes and
    // line ends are among the things under test.
    const com::zustring saved = file.GetText();
    return std::string(saved.data(), saved.length());
}

// Runs 100 trees through two forms at two levels of detail, 400 round trips in all. Each tree is
// built once and saved four times, so a save that altered its tree would disturb the rounds after
// it.
void CheckRandomTrees() {
    constexpr int kTrees = 100;
    for (int seed = 1; seed <= kTrees; ++seed) {
        ZuChunk tree;
        TreeMaker(static_cast<std::uint32_t>(seed)).Fill(tree);
        for (const bool text : {true, false}) {
            for (const bool full : {true, false}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + (text ? " text" : " binary") +
                             (full ? " full" : " compact"));
                // Created anew for each round, so the warnings counted below belong to this save
                // and load alone.
                zurtl_test::CapturedOutputs outputs;
                const std::string saved = Save(tree, full, text);
                ZuChunk loaded;
                // A failure here leaves this function but not the calling test, so the locale test
                // still gets to restore its locale.
                ASSERT_EQ(Load(loaded, saved, text), 0) << outputs.Warnings() << outputs.Errors();
                Comparison comparison(full, text);
                comparison.Nodes(tree.GetTopNode(), loaded.GetTopNode(), true);
                // Fields that no warning names must come back the same; the others as often as warned.
                EXPECT_EQ(comparison.Differences(), CountWarnings(outputs.Warnings())) << outputs.Warnings();
            }
        }
    }
}

} // namespace

TEST(ChunkRoundTrip, RandomTreesLoadBackOrTheSaveSaysWhatItLeftOut) { CheckRandomTrees(); }

TEST(ChunkRoundTrip, RandomTreesLoadBackTheSameUnderADecimalComma) {
    const char* chosen = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        // The spelling of a locale name depends on the system, so several are tried. A name that
        // is accepted must also really use a comma, or the run would prove nothing.
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            chosen = name;
            break;
        }
    }
    if (!chosen) {
        // An attempt may have set a locale that was then turned down for its decimal point, so the
        // default is put back before skipping.
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no decimal-comma locale";
    }
    CheckRandomTrees();
    // The locale belongs to the whole process and would otherwise carry over into tests that run
    // later.
    std::setlocale(LC_ALL, "C");
}
