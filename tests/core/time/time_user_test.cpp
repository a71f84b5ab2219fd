/*
 * Checks an object that remembers its last update time and the step before it. The tests cover the
 * time arithmetic, the raw archive form, and the tree nodes that link such objects. In the tree, a
 * host's destruction only detaches its children, while an explicit kill can delete them.
 */
#include <zurtl/core/time/time_user.h>
#include <zurtl/files/streams/raw_archive.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Counts its living instances through the caller's integer, which must outlive them; the tree test
// uses this to see which nodes were deleted.
class Counted : public helpers::CTimeUser {
public:
    explicit Counted(int& living) : living_(living) { ++living_; }
    ~Counted() override { --living_; }

private:
    int& living_;
};

TEST(CTimeUser, UpdateGivesTheTimeSinceThePreviousOne) {
    helpers::CTimeUser user;
    EXPECT_FALSE(user.IsStarted());
    // The first update has no earlier time to subtract, so it gives 0 instead of 1000.
    EXPECT_EQ(user.Update(1000), 0u);
    EXPECT_TRUE(user.IsStarted());
    EXPECT_EQ(user.Update(1016), 16u);
    EXPECT_EQ(user.GetDelta(), 16u);
    EXPECT_EQ(user.Update(6), 0u - 1010u); // wraps like the clock
    EXPECT_EQ(user.GetLast(), 6u);
}

TEST(CTimeUser, SerializesItsTimesRawAndSurvivesAShortArchive) {
    helpers::CTimeUser user;
    user.Update(1000);
    user.Update(1016);
    io::MemArchive out;
    user.BinarySerialize(out);
    ASSERT_EQ(out.GetBuffer()->Size(), 9u);
    // Last time 1016 is 0x3F8, stored low byte first, then the delta of 16 in four bytes, then one
    // byte for the started flag.
    const unsigned char expected[9] = {0xF8, 0x03, 0, 0, 16, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(out.GetBuffer()->Data(), expected, 9), 0);

    helpers::CTimeUser copy;
    io::MemArchive in(out.GetBuffer()->Data(), 9);
    copy.BinarySerialize(in);
    EXPECT_EQ(copy.GetLast(), 1016u);
    EXPECT_EQ(copy.GetDelta(), 16u);
    EXPECT_TRUE(copy.IsStarted());

    helpers::CTimeUser untouched;
    // One byte short, so only the flag is missing. The times read before the failure must not
    // reach the object.
    io::MemArchive cut(out.GetBuffer()->Data(), 8);
    EXPECT_ANY_THROW(untouched.BinarySerialize(cut));
    EXPECT_FALSE(untouched.IsStarted());
    EXPECT_EQ(untouched.GetLast(), 0u);
}

TEST(CTimeUser, NodesFormTreesWhoseHostsMayDeleteTheirChildren) {
    int living = 0;
    helpers::CTimeUser squad;
    auto* a = new Counted(living);
    auto* b = new Counted(living);
    a->GetNode().IncludeAsLastChild(&squad.GetNode());
    b->GetNode().IncludeAsLastChild(&squad.GetNode());
    EXPECT_EQ(squad.GetNode().GetFirstChild()->GetOwner(), a);
    {
        // Dies at the end of this block while a is still its child; a must survive that, which the
        // count of 2 below confirms.
        Counted leader(living);
        a->GetNode().Exclude();
        a->GetNode().IncludeAsLastChild(&leader.GetNode());
    }
    EXPECT_EQ(a->GetNode().GetParent(), nullptr); // its parent's destruction left it a root
    EXPECT_EQ(living, 2);
    // Deletes b alone, since a was moved out of this tree earlier. As a root, a is left for the
    // test to delete.
    squad.GetNode().KillChilds(true);
    EXPECT_EQ(living, 1);
    delete a;
    EXPECT_EQ(living, 0);
}

} // namespace
