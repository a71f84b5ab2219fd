/*
 * Checks how an interface holder builds managers from a table of ids, creation functions and
 * dependency lists, and how it releases them. Numbered managers append "+N" to a shared string
 * when constructed and "-N" when destroyed, so one string shows both orders. The fixture points
 * that string and the log output at its own members before a test body runs. Holders live in the
 * test bodies, so their managers are gone before those members are.
 */
#include <zurtl/core/interfaces/interface_holder.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Holder = rtl::BaseInterfaceHolder;

// Must point at a live string before the first Manager is constructed and until the last one is
// destroyed, since both ends dereference it without a check.
std::string* g_order = nullptr;

template <int N>
class Manager : public rtl::BaseInterface {
public:
    explicit Manager(Holder* holder) : rtl::BaseInterface(holder) { *g_order += "+" + std::to_string(N); }
    ~Manager() override { *g_order += "-" + std::to_string(N); }
};

// Hands over a raw pointer that the holder then owns: the "-N" entries appear when the holder
// goes, with no delete in the tests.
template <int N>
rtl::BaseInterface* Make(Holder* holder, const rtl::Properties&) {
    return new Manager<N>(holder);
}
// Leaves the list empty, so the manager can be made at once. After<2> appends 2 to it instead.
void None(std::vector<Holder::Id>&) {}
template <int... Ids>
void After(std::vector<Holder::Id>& ids) {
    (ids.push_back(Ids), ...);
}

// Makes the holder's members callable from the tests. The class name matters too, because the
// expected log lines contain "Systems".
class Systems : public Holder {
public:
    void Create(const Holder::InterfaceInfo* table, unsigned n) {
        const int settings = 0; // the holder only passes the settings on
        CreateInterfaces(*reinterpret_cast<const rtl::Properties*>(&settings), table, n);
    }
    using Holder::GetInterfaceByID;
    using Holder::InitFactoriesTable;
};

class InterfaceHolder : public testing::Test {
protected:
    void SetUp() override {
        g_order = &order_;
        rtl::SetLogOutput(&log_);
    }
    // Detaches the log before log_ is destroyed with the fixture.
    void TearDown() override { rtl::SetLogOutput(nullptr); }

    std::string order_;
    ZuStringOutput log_;
};

TEST_F(InterfaceHolder, CreatesAfterDependenciesAndReleasesByDescendingId) {
    // Listed backwards on purpose: following the table would give "+3+2+1", while the dependencies
    // 3 on 2 and 2 on 1 force "+1+2+3".
    const Holder::InterfaceInfo table[] = {{3, Make<3>, After<2>}, {2, Make<2>, After<1>}, {1, Make<1>, None}};
    {
        // The inner scope ends the holder early, so that the release entries and log lines can be
        // checked below.
        Systems systems;
        systems.Create(table, 3);
        EXPECT_EQ(order_, "+1+2+3");
        EXPECT_EQ(systems.GetInterfaceByID(2)->GetName(), "Manager<2>");
        EXPECT_EQ(systems.GetInterfaceByID(2)->GetInterfaceHolder(), &systems);
        EXPECT_THROW(systems.GetInterfaceByID(7), Holder::interface_unsupported);
    }
    EXPECT_EQ(order_, "+1+2+3-3-2-1");
    EXPECT_EQ(log_.GetString(), "Systems initialization: \n"
                                "    ...init Manager<1>: ^2OK\n"
                                "    ...init Manager<2>: ^2OK\n"
                                "    ...init Manager<3>: ^2OK\n"
                                "Systems initialization done\n"
                                "Systems deinitialization:\n"
                                "  ...release Manager<3>: done\n"
                                "  ...release Manager<2>: done\n"
                                "  ...release Manager<1>: done\n"
                                "...done\n");
}

TEST_F(InterfaceHolder, ACycleFailsAndKeepsWhatWasMade) {
    // Manager 1 depends on nothing and gets made; 2 and 3 wait for each other, so neither can be.
    const Holder::InterfaceInfo table[] = {{1, Make<1>, None}, {2, Make<2>, After<3>}, {3, Make<3>, After<2>}};
    {
        Systems systems;
        EXPECT_THROW(systems.Create(table, 3), Holder::creation_failed);
        EXPECT_NE(log_.GetString().find("  ...init Systems: ^1Failed!^7 Due to cyclic managers dependency.\n"),
                  std::string::npos);
        EXPECT_EQ(order_, "+1");
    }
    // The exception left Create, not a constructor, so the holder's destructor still ran and
    // released manager 1.
    EXPECT_EQ(order_, "+1-1");
}

rtl::BaseInterface* MakeNothing(Holder*, const rtl::Properties&) { return nullptr; }

TEST_F(InterfaceHolder, ACreationFunctionThatMakesNothingFailsAndKeepsWhatWasMade) {
    // Manager 3 depends on the entry that yields null, so it shows that creation stops there: no
    // "+3" is recorded.
    const Holder::InterfaceInfo table[] = {{1, Make<1>, None}, {2, MakeNothing, After<1>}, {3, Make<3>, After<2>}};
    {
        Systems systems;
        EXPECT_THROW(systems.Create(table, 3), Holder::creation_failed);
        EXPECT_EQ(log_.GetString(), "Systems initialization: \n"
                                    "    ...init Manager<1>: ^2OK\n"
                                    "  ...init Systems: ^1Failed!^7 A creation function made no manager.\n");
        // The failed entry leaves no null interface behind; its id is as unknown as one that was
        // never in the table.
        EXPECT_THROW(systems.GetInterfaceByID(2), Holder::interface_unsupported);
        EXPECT_EQ(order_, "+1");
    }
    EXPECT_EQ(order_, "+1-1");
}

TEST_F(InterfaceHolder, ModulesShareOneNamedFactoryTable) {
    Holder::InterfaceInfo* first = nullptr;
    Holder::InterfaceInfo* second = nullptr;
    unsigned* firstCount = nullptr;
    unsigned* secondCount = nullptr;
    Systems::InitFactoriesTable(first, firstCount, "InterfaceHolderTest.Factories", 4);
    Systems::InitFactoriesTable(second, secondCount, "InterfaceHolderTest.Factories", 4);
    // Asking twice under one name gives the same table and the same counter, so an entry added
    // through one pair of pointers is seen through the other.
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstCount, secondCount);
    EXPECT_EQ(*firstCount, 0u);
    first[(*firstCount)++] = {1, Make<1>, None};
    EXPECT_EQ(*secondCount, 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % alignof(Holder::InterfaceInfo), 0u);

    Systems systems;
    systems.Create(second, *secondCount);
    // An empty table is accepted and leaves the existing manager alone: neither a second "+1" nor
    // a "-1" is recorded.
    systems.Create(second, 0);
    EXPECT_EQ(order_, "+1");
}

} // namespace
