/*
 * Checks how xti::variant takes in, reports and replaces values of unrelated types, and what
 * remains when a copy throws. Most of the lifetime checks rest on Probe, whose static counters and
 * failure flag are shared by the tests. The copy and assignment counts are therefore zeroed before
 * they are read, while the live count has to be back at zero once a test's inner block has closed.
 */
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/xti_variant.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts how it is made and can be told to fail its next copy.
struct Probe {
    static inline int copies = 0;
    static inline int assignments = 0;
    static inline int alive = 0;
    static inline bool failNextCopy = false;
    int value = 0;

    explicit Probe(int v) : value(v) { ++alive; }
    // The throw comes before either counter moves. No destructor runs for an object whose
    // constructor threw, so the live count stays balanced. The flag clears itself first, so one
    // arming fails one copy.
    Probe(const Probe& other) : value(other.value) {
        if (failNextCopy) {
            failNextCopy = false;
            throw std::runtime_error("copy failed");
        }
        ++copies;
        ++alive;
    }
    Probe& operator=(const Probe& other) {
        value = other.value;
        ++assignments;
        return *this;
    }
    ~Probe() { --alive; }
};

} // namespace

TEST(XtiVariant, HoldsAndTellsItsType) {
    const xti::variant number(2.5);
    const xti::variant text(com::zustring("words"));
    const xti::variant nothing;
    EXPECT_TRUE(number.is<double>());
    EXPECT_FALSE(number.is<float>());
    EXPECT_EQ(*number.get<double>(), 2.5);
    EXPECT_EQ(number.get<bool>(), nullptr);
    EXPECT_EQ(*text.get<com::zustring>(), "words");
    EXPECT_TRUE(nothing.empty());
    EXPECT_EQ(nothing.type(), typeid(void));

    xti::variant copy = text;
    EXPECT_EQ(*copy.get<com::zustring>(), "words");
    // The addresses compared are those of the two zustring objects, not of their characters: each
    // variant must hold a string object of its own.
    EXPECT_NE(copy.get<com::zustring>(), text.get<com::zustring>());
    copy = true;
    EXPECT_TRUE(*copy.get<bool>());
    copy = nothing;
    EXPECT_TRUE(copy.empty());
}

TEST(XtiVariant, SameTypeAssignsInPlace) {
    Probe::copies = Probe::assignments = 0;
    {
        // Probe declares a copy constructor and no move constructor, so even this temporary is
        // copied in, which gives the single copy counted below.
        xti::variant held(Probe(1));
        const Probe* before = held.get<Probe>();
        EXPECT_EQ(Probe::copies, 1);
        // With the type unchanged the value goes through Probe's assignment operator, so pointers
        // from an earlier get stay valid and no second copy is made.
        held = Probe(2);
        EXPECT_EQ(held.get<Probe>(), before);
        EXPECT_EQ(held.get<Probe>()->value, 2);
        EXPECT_EQ(Probe::copies, 1);
        EXPECT_EQ(Probe::assignments, 1);
        const xti::variant& same = held;
        held = same;
        EXPECT_EQ(held.get<Probe>(), before);
        EXPECT_EQ(held.get<Probe>()->value, 2);

        held = 7; // another type: the probe goes
        EXPECT_EQ(*held.get<int>(), 7);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(XtiVariant, FailedCopyLeavesTheVariantAsItWas) {
    {
        xti::variant held(com::zustring("kept"));
        const Probe source(5);
        Probe::failNextCopy = true;
        // A change of type needs a new Probe to be copied, and that copy throws. The old text
        // survives only if it is let go after the copy has succeeded.
        EXPECT_THROW(held = source, std::runtime_error);
        ASSERT_TRUE(held.is<com::zustring>());
        EXPECT_EQ(*held.get<com::zustring>(), "kept");

        Probe::failNextCopy = true;
        EXPECT_THROW(xti::variant fresh(source), std::runtime_error);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(XtiVariant, TypeRecordIsMadeOnce) {
    const xti::t_type<long double>& record = xti::t_type<long double>::instance();
    EXPECT_EQ(*record.type, typeid(long double));
    EXPECT_EQ(&xti::t_type<long double>::instance(), &record);
    try {
        // The shared record already exists here, so making another one directly must throw.
        const xti::t_type<long double> second;
        FAIL() << "a second record was made";
    } catch (const xti::exception& error) {
        EXPECT_STREQ(error.what(), "Wrong use t_type<T>::t_type<T>(t_type<T>const&)");
    }
}
