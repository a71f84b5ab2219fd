/*
 * Checks the link that loads a monitoring module at run time and hands it records describing
 * variables. Setting rtl_monitor or rtl_monitor_test to 1 loads the module, and 0 lets it go.
 * While it is loaded, AddMonitorVar passes it a record, whose factory makes a proxy that turns the
 * value into UTF-16 text. Functions exported by the module tell the tests what arrived. The last
 * tests use the proxies without a module, on short buffers and on strings whose memory is damaged.
 */
#include <zurtl/console/diagnostics/monitor_link.h>
#include <zurtl/console/diagnostics/monitor_proxies.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/console/variables/bb_var_registry.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/time_limit.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

const std::string kModules = ZURTL_TEST_MODULE_DIR;

std::string Narrow(const char16_t* text) {
    std::string narrow;
    // The cast keeps the low byte, which is enough for the ASCII texts compared here.
    for (; *text; ++text) narrow += static_cast<char>(*text);
    return narrow;
}

void SetVariable(const char* name, const char* value) { rtl::BBVarRegistry::Instance().SetValue(name, value); }

// Loads one of the test's monitoring modules by its path, so that the library's load by name finds it.
class MonitorLink : public testing::Test {
protected:
    void Preload(const char* folder) {
        module_ = ::dlopen((kModules + "/" + folder + "/libZuMonitord.so").c_str(), RTLD_NOW);
        // A failed assertion leaves this helper only; the test that called it goes on.
        ASSERT_NE(module_, nullptr) << ::dlerror();
    }
    template <class Function>
    Function Find(const char* name) {
        return reinterpret_cast<Function>(::dlsym(module_, name));
    }
    void TearDown() override {
        // The monitor goes first, while module_ still keeps its code mapped; this also covers a
        // test that an assertion ended early.
        rtl::ReleaseDataMonitor();
        if (module_) ::dlclose(module_);
    }

    zurtl_test::CapturedOutputs outputs_;
    void* module_ = nullptr;
};

TEST_F(MonitorLink, AMissingModuleIsReportedAndLeavesTheLinkOff) {
    // The change of the variable itself starts the load, so the error is there on the next line.
    SetVariable("rtl_monitor", "1");
    EXPECT_EQ(outputs_.TakeErrors(), "RTL: ZuMonitor library 'ZuMonitord.dll' not found\n");
    EXPECT_EQ(rtl::GetDataMonitor(), nullptr);
    // The registry is shared, so the variable is set back for the tests that follow.
    SetVariable("rtl_monitor", "0");
}

TEST_F(MonitorLink, AModuleWithoutTheEntryIsReportedAndFreed) {
    Preload("monitor_without_entry");
    SetVariable("rtl_monitor", "1");
    EXPECT_EQ(outputs_.TakeErrors(),
              "RTL: ZuMonitor library 'ZuMonitord.dll' does not contain CreateZuMonitor entry\n");
    EXPECT_EQ(rtl::GetDataMonitor(), nullptr);
    SetVariable("rtl_monitor", "0");
}

TEST_F(MonitorLink, TheSelfTestHandsEightValuesThatReadAsText) {
    Preload("monitor");
    SetVariable("rtl_monitor_test", "1");
    ASSERT_NE(rtl::GetDataMonitor(), nullptr);
    EXPECT_EQ(outputs_.TakeErrors(), "");

    const auto count = Find<int (*)()>("MonitorModuleRecordCount");
    const auto record = Find<const ZuMonitor::VarCreationStruct* (*)(int)>("MonitorModuleRecord");
    ASSERT_EQ(count(), 8);
    const struct {
        unsigned third, fourth, fifth;
        const char* type;
        unsigned size;
        const char* text;
    } expected[] = {
        {1, 40, 1, "zustring", sizeof(com::zustring), "qwerty"},
        {2, 20, 1, "ZuBBVar", sizeof(rtl::ZuBBVar), "0"},
        {3, 40, 1, "Vector2", 8, "x = -0.3, y = 12"},
        {4, 40, 1, "Vector3", 12, "x = 1, y = 2, z = -3"},
        {5, 40, 1, "Vector4", 16, "x = 12.3, y = 5, z = -4.34, w = 5.4"},
        {6, 40, 1, "Angles", 12, "yaw = 30, pitch = 20, roll = 10"},
        {7, 40, 3, "MatrixAf", 48, "3 7 5 4\n4 3 7 5\n5 4 3 7\n"},
        {10, 40, 4, "Matrix4", 64, "3  4  5  7\n3  4  5  7\n3  4  5  7\n3  4  5  7\n"},
    };
    for (int i = 0; i < 8; ++i) {
        const auto& e = expected[i];
        const ZuMonitor::VarCreationStruct& r = *record(i);
        const std::string name = "var" + std::to_string(i + 1);
        SCOPED_TRACE(name);
        EXPECT_EQ(std::string(r.name), name);
        EXPECT_EQ(std::string(r.displayName), name);
        EXPECT_EQ(std::string(r.group), "Test");
        EXPECT_EQ(r.kind, 0u);
        EXPECT_EQ(r.flag, 0);
        EXPECT_EQ(r.reserved, 0u);
        const std::uint32_t numbers[5] = {0, 1, e.third, e.fourth, e.fifth};
        EXPECT_EQ(std::memcmp(r.numbers, numbers, sizeof numbers), 0);

        // The factory returns a proxy that the caller gives back with Release, not with delete.
        ZuMonitor::IVarProxy* proxy = r.factory(&r);
        char16_t text[200];
        EXPECT_TRUE(proxy->ToString(text, 200));
        EXPECT_EQ(Narrow(text), e.text);
        EXPECT_EQ(std::string(proxy->GetTypeName()), e.type);
        EXPECT_EQ(proxy->GetSize(), e.size);
        // These proxies do not write: even the text they have just produced is not taken back.
        EXPECT_FALSE(proxy->FromString(text));
        proxy->Release();
    }

    SetVariable("rtl_monitor_test", "0");
    EXPECT_EQ(rtl::GetDataMonitor(), nullptr);
    // Find still works here because the test's own dlopen handle keeps the module loaded after the
    // link has let go.
    EXPECT_EQ(Find<int (*)()>("MonitorModuleReleases")(), 1);
}

TEST_F(MonitorLink, ValuesGoNowhereWithoutAMonitor) {
    const mt::Vector3 value(1, 2, 3);
    // Nothing is queued: the count is still 0 once a monitor is there.
    rtl::AddMonitorVar("group", "name", 0, 0, 0, 0, 0, 0, &value, 0);
    Preload("monitor");
    SetVariable("rtl_monitor", "1");
    const auto count = Find<int (*)()>("MonitorModuleRecordCount");
    EXPECT_EQ(count(), 0);

    rtl::AddMonitorVar(nullptr, nullptr, 0, 0, 0, 0, 0, 0, &value, 0); // null names read as empty
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(std::string(Find<const ZuMonitor::VarCreationStruct* (*)(int)>("MonitorModuleRecord")(0)->name), "");

    const std::string longName(100, 'n');
    // This kind gets no factory. The name is cut to 63 characters, so 37 of the 100 are lost
    // without an error.
    rtl::AddMonitorVar("group", longName.c_str(), ZuMonitor::VarCreationStruct::kKindWithoutProxy, 0, 0, 0, 0, 0,
                       &value, 7);
    ASSERT_EQ(count(), 2);
    const ZuMonitor::VarCreationStruct& r =
        *Find<const ZuMonitor::VarCreationStruct* (*)(int)>("MonitorModuleRecord")(1);
    EXPECT_EQ(std::string(r.name), std::string(63, 'n'));
    EXPECT_EQ(r.factory, nullptr);
    EXPECT_EQ(r.flag, 7);
    // The record holds the address, not a copy, so the value must live as long as the monitor may
    // read it.
    EXPECT_EQ(r.value, &value);
    SetVariable("rtl_monitor", "0");
}

TEST(MonitorProxies, CutTheirTextToTheBuffer) {
    const mt::Vector2 vector(-0.3f, 12.0f);
    // Filled with units other than zero, so that the end zero must come from the call; five units
    // leave room for four characters.
    char16_t text[5] = {u'?', u'?', u'?', u'?', u'?'};
    EXPECT_TRUE(rtl::MathVarToString(text, 5, &vector));
    EXPECT_EQ(Narrow(text), "x = ");

    const com::zustring string("qwerty");
    ZuMonitor::VarCreationStruct record = {};
    record.value = &string;
    ZuMonitor::IVarProxy* proxy = new rtl::ZuStringProxy(&record);
    EXPECT_TRUE(proxy->ToString(text, 5));
    EXPECT_EQ(Narrow(text), "qwer");
    proxy->Release();
}

// A string block written out by hand at the start of a page that an unreadable page follows: reference count,
// capacity and length as three 32-bit words, then the characters.
struct WatchedBlock {
    explicit WatchedBlock(std::uint32_t lengthWord, int protection) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        pages_ = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        const std::uint32_t header[3] = {1, 6, lengthWord};
        // Written while the page is still writable; the protection is set afterwards, and the
        // second page is closed so that a read running past the first one faults.
        std::memcpy(pages_, header, sizeof header);
        std::memcpy(static_cast<char*>(pages_) + sizeof header, "qwerty", 6);
        ::mprotect(pages_, page, protection);
        ::mprotect(static_cast<char*>(pages_) + page, page, PROT_NONE);
    }
    void* pages_;
};

TEST(MonitorProxiesDeathTest, AStringIsOnlyReadEvenOnAReadOnlyPageOrWithAGarbageLength) {
    // A copy of the string that raised its reference count would fault on the read-only page. A
    // reader that relied on the length word would run on into the closed page, so the text has to
    // end after six characters by other means.
    const struct {
        const char* name;
        std::uint32_t lengthWord;
        int protection;
    } cases[] = {
        {"read-only page", 6, PROT_READ},
        {"garbage length", 0x7FFFFFF0, PROT_READ | PROT_WRITE},
        {"garbage length on a read-only page", 0xFFFFFFFF, PROT_READ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FINISHES(5, [&] {
            const WatchedBlock block(c.lengthWord, c.protection);
            ZuMonitor::VarCreationStruct record = {};
            record.value = &block.pages_; // a string is one pointer to its block
            ZuMonitor::IVarProxy* proxy = new rtl::ZuStringProxy(&record);
            // Zeroed so that Narrow finds an end even if the call writes nothing.
            char16_t text[32] = {};
            proxy->ToString(text, 32);
            if (Narrow(text) != "qwerty") std::_Exit(1);
        });
    }
}

TEST(MonitorProxies, AStringThatCannotBeReadSaysSo) {
    // Address 16 is not null but lies in the first page, which is normally left unmapped, so a
    // null check does not catch it and a plain read faults.
    const void* badBlock = reinterpret_cast<const void*>(std::uintptr_t{16});
    ZuMonitor::VarCreationStruct record = {};
    record.value = &badBlock; // a string is one pointer to its block
    ZuMonitor::IVarProxy* proxy = new rtl::ZuStringProxy(&record);
    char16_t text[32];
    EXPECT_TRUE(proxy->ToString(text, 32));
    EXPECT_EQ(Narrow(text), "<Bad zustring>");
    proxy->Release();
}

} // namespace
