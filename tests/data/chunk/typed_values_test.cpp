/*
 * Checks rtl::Write and rtl::Read, which keep C++ values under a name in a chunk node. A scalar
 * becomes one item, while a vector, colour, angle set or matrix becomes a child node with one
 * float item per component. Vectors, colours and matrices create what they lack, but a rectangle
 * needs its node and items to exist beforehand. Both functions return 0 or a failure status and
 * put the reason in the warnings, which the tests compare with what is left in the tree or in the
 * caller's variable.
 */
#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/typed_values.h>
#include <zurtl/math/components.h>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>

namespace {

class TypedValues : public testing::Test {
protected:
    zurtl_test::CapturedOutputs outputs_;
    ZuChunk chunk_;
    ZuChunkNode* node_ = chunk_.GetTopNode()->Add("node", false);
};

// A matrix's numbers in their stored order, to compare by value.
template <typename Matrix>
auto Numbers(const Matrix& matrix) {
    // Comparing as floats treats 0 and -0 as equal, which a comparison of raw bytes would not. The
    // cast compiles only if the matrix is exactly as large as a whole number of floats.
    return std::bit_cast<std::array<float, sizeof(Matrix) / sizeof(float)>>(matrix);
}

// Vetoes each value change announced to it, to tell a refused write from a failed one.
class Refuser : public ZuChunkUser {
public:
    bool OnItemChanging(ZuChunkItem*, const ZuVariant&) override { return false; }
};

} // namespace

TEST_F(TypedValues, ScalarsRoundTripInTheirItemTypes) {
    EXPECT_EQ(rtl::Write(node_, "text", "hello"), 0);
    EXPECT_EQ(rtl::Write(node_, "flag", true), 0);
    // Byte items are unsigned, so -2 is held as 254 and has to come back as -2.
    EXPECT_EQ(rtl::Write(node_, "small", static_cast<signed char>(-2)), 0);
    EXPECT_EQ(rtl::Write(node_, "half", static_cast<short>(-3)), 0);
    // Beyond the int32 maximum of 2,147,483,647, so the round trip shows that the top bit is not
    // lost.
    EXPECT_EQ(rtl::Write(node_, "unsigned", 4'000'000'000u), 0);
    EXPECT_EQ(rtl::Write(node_, "wide", 5'000'000'000LL), 0);
    EXPECT_EQ(rtl::Write(node_, "real", 0.1), 0);
    EXPECT_EQ(node_->findItem("text")->GetType(), ZuChunkItemType::kString);
    EXPECT_EQ(node_->findItem("flag")->GetType(), ZuChunkItemType::kInt32);
    EXPECT_EQ(node_->findItem("small")->GetType(), ZuChunkItemType::kByte);
    EXPECT_EQ(node_->findItem("half")->GetType(), ZuChunkItemType::kInt32);
    EXPECT_EQ(node_->findItem("wide")->GetType(), ZuChunkItemType::kInt64);
    EXPECT_EQ(node_->findItem("real")->GetType(), ZuChunkItemType::kFloat);

    com::zustring text;
    bool flag = false;
    signed char small = 0;
    short half = 0;
    unsigned unsignedValue = 0;
    long long wide = 0;
    double real = 0;
    EXPECT_EQ(rtl::Read(node_, "TEXT", text), 0);
    EXPECT_EQ(rtl::Read(node_, "flag", flag), 0);
    EXPECT_EQ(rtl::Read(node_, "small", small), 0);
    EXPECT_EQ(rtl::Read(node_, "half", half), 0);
    EXPECT_EQ(rtl::Read(node_, "unsigned", unsignedValue), 0);
    EXPECT_EQ(rtl::Read(node_, "wide", wide), 0);
    EXPECT_EQ(rtl::Read(node_, "real", real), 0);
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(flag);
    EXPECT_EQ(small, -2);
    EXPECT_EQ(half, -3);
    EXPECT_EQ(unsignedValue, 4'000'000'000u);
    EXPECT_EQ(wide, 5'000'000'000LL);
    // A double is stored as a float, so what comes back is 0.1f widened again, not the double 0.1.
    EXPECT_EQ(real, static_cast<double>(0.1f));
    // No getter warned, so each read above used the stored item's own type.
    EXPECT_EQ(outputs_.Warnings(), "");
}

TEST_F(TypedValues, MissingScalarsReadAsZero) {
    // The variables start with other values to show that a failed scalar read still overwrites
    // them with an empty or zero value.
    com::zustring text = "old";
    bool flag = true;
    float real = 5;
    EXPECT_EQ(rtl::Read(node_, "none", text), rtl::kFail);
    EXPECT_EQ(rtl::Read(node_, "none", flag), rtl::kFail);
    EXPECT_EQ(rtl::Read(node_, "none", real), rtl::kFail);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(flag);
    EXPECT_EQ(real, 0);
    EXPECT_NE(outputs_.Warnings().find("Read chunk: failed to read item \"none\" from node \"node\"\n"),
              std::string::npos);

    // Another type converts after the getter's warning.
    rtl::Write(node_, "n", 7);
    outputs_.Clear();
    // A type mismatch is no failure for a read: it warns, converts 7 to 7.0 and returns 0.
    EXPECT_EQ(rtl::Read(node_, "n", real), 0);
    EXPECT_EQ(real, 7);
    EXPECT_NE(outputs_.Warnings().find("Illigal Item access"), std::string::npos);
}

TEST_F(TypedValues, WritingOverAnotherTypeFailsButARefusalDoesNot) {
    rtl::Write(node_, "speed", 1.5f);
    // Writing does not convert to the type already stored, so the float item keeps 1.5.
    EXPECT_EQ(rtl::Write(node_, "speed", 3), rtl::kFail);
    EXPECT_NE(outputs_.Warnings().find("Illigal Item access"), std::string::npos);
    EXPECT_NE(outputs_.Warnings().find("Write chunk: failed to write item \"speed\" to node \"node\"\n"),
              std::string::npos);
    EXPECT_EQ(node_->findItem("speed")->GetValue().GetFloat(), 1.5f);

    Refuser refuser;
    node_->AddUser(&refuser);
    outputs_.Clear();
    // A veto also returns 0 and gives no warning, so a caller that must know whether the value was
    // taken has to read it back.
    EXPECT_EQ(rtl::Write(node_, "speed", 9.0f), 0);
    EXPECT_EQ(outputs_.Warnings(), "");
    EXPECT_EQ(node_->findItem("speed")->GetValue().GetFloat(), 1.5f);
    node_->RemoveUser(&refuser);
}

TEST_F(TypedValues, MathValuesAreNodesOfNamedComponents) {
    EXPECT_EQ(rtl::Write(node_, "pos", mt::Vector3(1, 2, 3)), 0);
    EXPECT_EQ(rtl::Write(node_, "tint", mt::Color3(0.5f, 0.25f, 1)), 0);
    EXPECT_EQ(rtl::Write(node_, "turn", mt::Angles(10, 20, 30)), 0);
    EXPECT_EQ(node_->findNode("tint")->GetBrowsType(), "COLOR_RGB");
    // The constructor takes roll first and yaw last, while the node stores yaw first, so code that
    // relies on item order must not assume the constructor's.
    EXPECT_EQ(chunk_.GetItem("node/turn/yaw")->GetFloat(), 30);
    EXPECT_EQ(chunk_.GetItem("node/turn/roll")->GetFloat(), 10);
    EXPECT_EQ(node_->findNode("turn")->GetFirstItem()->GetName(), "yaw");

    const mt::MatrixAf matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    EXPECT_EQ(rtl::Write(node_, "frame", matrix), 0);
    std::string order;
    // The list of items ends in a placeholder, not in null.
    for (const ZuChunkItem* item = node_->findNode("frame")->GetFirstItem(); !item->IsPlaceholder();
         item = item->GetNext())
        order += std::string(item->GetName().c_str()) + " ";
    EXPECT_EQ(order, "m11 m12 m13 m21 m22 m23 m31 m32 m33 m41 m42 m43 ");
    // Stored row 1 is column 1 of the row-major form: m21 is the second element of the first stored row.
    EXPECT_EQ(chunk_.GetItem("node/frame/m21")->GetFloat(), 2);
    mt::MatrixAf back{};
    EXPECT_EQ(rtl::Read(node_, "FRAME", back), 0);
    EXPECT_EQ(Numbers(back), Numbers(matrix));

    mt::Matrix4 full(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    rtl::Write(node_, "m", full);
    mt::Matrix4 fullBack{};
    EXPECT_EQ(rtl::Read(node_, "m", fullBack), 0);
    EXPECT_EQ(Numbers(fullBack), Numbers(full));
    // The full matrix is named in constructor order: row 2 is 5, 6, 7, 8, so m23 is 7. The affine
    // one above swaps rows and columns.
    EXPECT_EQ(chunk_.GetItem("node/m/m23")->GetFloat(), 7);
    EXPECT_EQ(outputs_.Warnings(), "");
}

TEST_F(TypedValues, AMissingComponentStopsTheRead) {
    ZuChunkNode* v = node_->Add("v", false);
    v->Add("x", 1.0f, false);
    v->Add("Y", 2.0f, false);
    // The nines show which components the read reached.
    mt::Vector3 value(9, 9, 9);
    // Components go straight into the caller's value in order, so a failure at z leaves x and y
    // already replaced and z at 9.
    EXPECT_EQ(rtl::Read(node_, "v", value), rtl::kFail);
    EXPECT_EQ(value.x, 1);
    EXPECT_EQ(value.y, 2);
    EXPECT_EQ(value.z, 9);
    EXPECT_EQ(outputs_.Warnings(), "Read chunk: failed to read item \"z\" from node \"v\"\n");
    outputs_.Clear();
    EXPECT_EQ(rtl::Read(node_, "none", value), rtl::kFail);
    EXPECT_EQ(outputs_.Warnings(), "Read chunk: failed to read node \"none\"\n");
}

TEST_F(TypedValues, RectanglesHoldEdgesAsWidthAndHeight) {
    // The arguments are left, right, top and bottom, so the width is 30 - 10 = 20 and the height
    // 45 - 5 = 40. Reading adds them back to the left and top edges.
    const mt::MTBasicRect<float> rect(10, 30, 5, 45);
    EXPECT_EQ(rtl::Write(node_, "r", rect), rtl::kFail); // no node yet: nothing is created
    EXPECT_EQ(outputs_.Warnings(), "Write chunk: failed to write node \"r\"\n");
    EXPECT_TRUE(node_->findNode("r")->IsPlaceholder());

    ZuChunkNode* r = node_->Add("r", false);
    // The names are capitalised, while the messages below say "height": the lookup ignores case.
    for (const char* name : {"Left", "Top", "Width", "Height"}) r->Add(name, 0.0f, false);
    EXPECT_EQ(rtl::Write(node_, "r", rect), 0);
    EXPECT_EQ(chunk_.GetItem("node/r/Width")->GetFloat(), 20);
    EXPECT_EQ(chunk_.GetItem("node/r/Height")->GetFloat(), 40);
    mt::MTBasicRect<float> back(0, 0, 0, 0);
    EXPECT_EQ(rtl::Read(node_, "r", back), 0);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.right, 30);
    EXPECT_EQ(back.top, 5);
    EXPECT_EQ(back.bottom, 45);

    r->DeleteItem("Height", false);
    outputs_.Clear();
    mt::MTBasicRect<float> untouched(1, 2, 3, 4);
    // Unlike a vector, a rectangle is left as it was when one of its items is missing, even though
    // Left could be read.
    EXPECT_EQ(rtl::Read(node_, "r", untouched), rtl::kFail);
    EXPECT_EQ(untouched.bottom, 4);
    EXPECT_EQ(untouched.left, 1);
    EXPECT_EQ(outputs_.Warnings(), "Read chunk: failed to read item \"height\" from node \"r\"\n");
    outputs_.Clear();
    // Writing does not put the missing item back; it fails just as the read did.
    EXPECT_EQ(rtl::Write(node_, "r", rect), rtl::kFail);
    EXPECT_EQ(outputs_.Warnings(), "Write chunk: failed to write item \"height\" from node \"r\"\n");
}

TEST_F(TypedValues, AVectorComponentTakenByAnotherTypeFails) {
    // An int item already holds the name y, so the write creates x, fails on y and leaves the node
    // half written.
    node_->Add("v", false)->Add("y", 1, false);
    EXPECT_EQ(rtl::Write(node_, "v", mt::Vector3(1, 2, 3)), rtl::kFail);
    EXPECT_NE(outputs_.Warnings().find("Write chunk: failed to write item \"y\" from node \"v\"\n"), std::string::npos);
    EXPECT_EQ(chunk_.GetItem("node/v/x")->GetFloat(), 1); // written before the failure
    EXPECT_EQ(rtl::Write(node_, "c", mt::Color4(1, 1, 1, 1)), 0);
    // Swaps the float component for an int item of the same name, so that the next write meets
    // another type.
    node_->findNode("c")->DeleteItem("a", false);
    node_->findNode("c")->Add("a", 1, false);
    outputs_.Clear();
    EXPECT_EQ(rtl::Write(node_, "c", mt::Color4(1, 1, 1, 1)), rtl::kFail);
    EXPECT_NE(outputs_.Warnings().find("Write chunk: failed to write item \"a\" to node \"c\"\n"), std::string::npos);
}
