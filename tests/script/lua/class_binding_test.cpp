#include <zurtl/script/lua/class_export.h>
#include <zurtl/script/lua/export_registry.h>
#include <zurtl/script/lua/weak_objects.h>
#include <zurtl/script/reflection/class_server.h>

#include <tests/script/lua/script_fixture.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zurtl_test::ScriptTest;
using Texts = std::vector<std::string>;

struct Lamp {
    static inline int living = 0;
    Lamp() { ++living; }
    virtual ~Lamp() { --living; }

    float brightness = 0;
    int secret = 7;
    float shown = 2;
    int hidden = 0;
    int blinks = 0;
    static meta::Table m_classMetaData;
};

struct SpotLamp : Lamp {
    static meta::Table m_classMetaData;
};

int Lamp_Blink(lua_State* state) {
    auto* lamp = static_cast<Lamp*>(lua::ObjectPtrFromMetaCall(state, &Lamp::m_classMetaData));
    if (!lamp) return 0;
    lamp->blinks += lua::lua_values<int>::get(state, 1);
    return lua::lua_values<int>::put(state, lamp->blinks);
}

int Lamp_Kind(lua_State* state) { return lua::lua_values<const char*>::put(state, "lamp"); }
int Spot_Kind(lua_State* state) { return lua::lua_values<const char*>::put(state, "spot"); }

meta::Entry g_lampEntries[] = {meta::MethodEntry("Blink", &Lamp_Blink),
                               meta::MethodEntry("Kind", &Lamp_Kind),
                               meta::FieldEntry("brightness"),
                               meta::PropertyEntry<&Lamp::brightness>("f_brightness"),
                               meta::FieldEntry("secret", meta::DataField::kNoGetter),
                               meta::PropertyEntry<&Lamp::secret>("i_secret"),
                               meta::FieldEntry("shown", meta::DataField::kNoSetter),
                               meta::PropertyEntry<&Lamp::shown>("f_shown"),
                               meta::FieldEntry("hidden", meta::DataField::kNoGetter | meta::DataField::kNoSetter),
                               meta::PropertyEntry<&Lamp::hidden>("i_hidden"),
                               meta::PropertyEntry<&Lamp::blinks>("i_unpaired"),
                               {}};
meta::Table Lamp::m_classMetaData("TestLamp", sizeof(Lamp), g_lampEntries, nullptr);

meta::Entry g_spotEntries[] = {meta::MethodEntry("Kind", &Spot_Kind), meta::ValueEntry("LUA_IsChassis", true), {}};
meta::Table SpotLamp::m_classMetaData("TestSpotLamp", sizeof(SpotLamp), g_spotEntries, &Lamp::m_classMetaData);

// Objects of this class come only from native code.
struct Switch {
    static meta::Table m_classMetaData;
};
meta::Entry g_switchEntries[] = {{}};
meta::Table Switch::m_classMetaData("TestSwitch", sizeof(Switch), g_switchEntries, nullptr);

// A class of the same library with no relation to lamps; like them it begins with its virtual table, so that a
// collector that deletes it as a lamp would run its destructor and show in its count rather than crash.
struct Clock {
    static inline int living = 0;
    Clock() { ++living; }
    virtual ~Clock() { --living; }
    double ticks[4] = {};
    static meta::Table m_classMetaData;
};
meta::Entry g_clockEntries[] = {{}};
meta::Table Clock::m_classMetaData("TestClock", sizeof(Clock), g_clockEntries, nullptr);

lua::ExportClassEntry g_clockExport("TestClock", "test_lights", &lua::Construct<Clock>, &lua::Collect<Clock>);
lua::ExportClassEntry g_lampExport("TestLamp", "test_lights", &lua::Construct<Lamp>, &lua::Collect<Lamp>);
lua::ExportClassEntry g_spotExport("TestSpotLamp", "test_lights", &lua::Construct<SpotLamp>, &lua::Collect<Lamp>);

class ClassBindingTest : public ScriptTest {
protected:
    ClassBindingTest() {
        meta::ClassServer::GetInstance()->Initialize();
        Run("include('test_lights')");
    }
    ~ClassBindingTest() override {
        lua_settop(state(), 0);
        machine_.CollectGarbage();
    }
};

TEST_F(ClassBindingTest, CallsMethodsAndPropertiesOfAnExportedClass) {
    const int living = Lamp::living;
    Run("local lamp = TestLamp(); lamp:SetBrightness(0.5)\n"
        "probe(lamp:GetBrightness(), lamp:Blink(2), lamp:Blink(3), TestLamp.new():Kind())");
    EXPECT_EQ(TakeProbed(), (Texts{"0.5", "2", "5", "lamp"}));
    Run("local l = TestLamp()\n"
        "probe(type(l.GetSecret), type(l.SetSecret), type(l.GetShown), type(l.SetShown), type(l.GetHidden),"
        " type(l.SetHidden), type(l.GetUnpaired))");
    EXPECT_EQ(TakeProbed(), (Texts{"nil", "function", "function", "nil", "nil", "nil", "nil"}));
    machine_.CollectGarbage();
    EXPECT_EQ(Lamp::living, living);
}

TEST_F(ClassBindingTest, ChecksSelfAgainstTheClassAndItsAncestors) {
    Run("local spot = TestSpotLamp(); probe(spot:Blink(4), spot:Kind(), type(spot.AttachUnit), "
        "type(TestLamp.AttachUnit))");
    // An ancestor's method of the same name replaces the class's own: saved scripts count on it.
    EXPECT_EQ(TakeProbed(), (Texts{"4", "lamp", "function", "nil"}));

    Run("probe(TestLamp.Blink(5, 1))");
    EXPECT_EQ(TakeProbed(), Texts{});
    EXPECT_EQ(outputs_.TakeErrors(), "LUA: Failed to get object pointer - not a table on the stack! Stack pos: ^21\n");
}

// A method takes an object of its class or a descendant, however often it was called with one before, and refuses
// the rest with the same report: also after the server's tables have changed.
TEST_F(ClassBindingTest, ChecksSelfOnEveryCallAndAfterTheTablesChange) {
    Run("lamp, spot, clock = TestLamp(), TestSpotLamp(), TestClock()\n"
        "for i = 1, 3 do lamp:Blink(1); spot:Blink(2) end\n"
        "probe(lamp:Blink(0), spot:Blink(0))");
    EXPECT_EQ(TakeProbed(), (Texts{"3", "6"}));
    const char* const kRefused = "LUA: Failed to get object pointer - no object link or wrong type! Stack pos: ^21\n";
    for (const char* script : {"TestLamp.Blink(clock, 1)", "TestSpotLamp.Blink(clock, 1)"}) {
        SCOPED_TRACE(script);
        Run(script);
        EXPECT_EQ(outputs_.TakeErrors(), kRefused);
    }

    meta::Entry entries[] = {{}};
    const meta::Table lateTable("TestLateClass", 1, entries, nullptr);
    Run("probe(lamp:Blink(1), spot:Blink(1))");
    EXPECT_EQ(TakeProbed(), (Texts{"4", "7"}));
    Run("TestLamp.Blink(clock, 1)");
    EXPECT_EQ(outputs_.TakeErrors(), kRefused);
    Run("lamp, spot, clock = nil, nil, nil");
}

TEST_F(ClassBindingTest, SurvivesForgedLinksAndCollectorsCalledByHand) {
    const int living = Lamp::living;
    Run("lamp = TestLamp()\n"
        "local fake = setmetatable({}, getmetatable(lamp))\n"
        "for key in pairs(lamp) do fake[key] = {} end\n"
        "probe(fake:Blink(1))\n"
        "local collect = getmetatable(lamp).__gc\n"
        "collect(5); collect({}); collect(fake)\n"
        "for key, link in pairs(lamp) do collect(link); collect(link) end\n"
        "probe(lamp:Blink(1))");
    EXPECT_EQ(TakeProbed(), Texts{});
    EXPECT_EQ(Lamp::living, living);
    EXPECT_NE(outputs_.TakeErrors().find("no object link or wrong type"), std::string::npos);
    Run("lamp = nil");
    machine_.CollectGarbage();
    EXPECT_EQ(Lamp::living, living);
}

// A collector deletes only an object of its own class that a script owns, however a script calls it.
TEST_F(ClassBindingTest, CollectsOnlyObjectsOfItsOwnClassThatScriptsOwn) {
    const int lamps = Lamp::living, clocks = Clock::living;
    Run("lamp, clock = TestLamp(), TestClock()\n"
        "function linkOf(object) for _, v in pairs(object) do if type(v) == 'userdata' then return v end end end\n"
        "getmetatable(lamp).__gc(linkOf(clock)); getmetatable(clock).__gc(linkOf(lamp))\n"
        "probe(lamp:Blink(1))");
    EXPECT_EQ(TakeProbed(), Texts{"1"});
    EXPECT_EQ(Lamp::living, lamps + 1);
    EXPECT_EQ(Clock::living, clocks + 1);
    EXPECT_NE(outputs_.TakeErrors().find("LUA: A class collector was called with an object of another class.\n"),
              std::string::npos);

    // An object that native code owns keeps living when scripts let its table go, and when they collect it by hand.
    lua::CreateObjectTable(state());
    auto owned = std::make_unique<Lamp>();
    lua::PutWeakObjectToStack(state(), owned.get(), &Lamp::m_classMetaData);
    lua_setglobal(state(), "borrowed");
    Run("getmetatable(borrowed).__gc(linkOf(borrowed)); borrowed:Blink(2); borrowed, lamp, clock = nil, nil, nil");
    machine_.CollectGarbage();
    EXPECT_EQ(Clock::living, clocks);
    EXPECT_EQ(Lamp::living, lamps + 1);
    if (Lamp::living != lamps + 1)
        (void)owned.release(); // deleted by the collector: not again
    else
        EXPECT_EQ(owned->blinks, 2);
}

TEST_F(ClassBindingTest, KeepsOneTableForAnObjectThatNativeCodeOwns) {
    lua::CreateObjectTable(state());
    Switch owned;
    lua::PutWeakObjectToStack(state(), &owned, &Switch::m_classMetaData);
    lua::PutWeakObjectToStack(state(), &owned, &Switch::m_classMetaData);
    EXPECT_TRUE(lua_rawequal(state(), -1, -2));
    lua_setglobal(state(), "switch");
    lua_settop(state(), 0);

    // Its class was bound on demand: scripts cannot make objects of it.
    Run("probe(TestSwitch(), is_table_dead(switch))");
    EXPECT_EQ(TakeProbed(), (Texts{"nil", "true"}));
    EXPECT_EQ(outputs_.TakeErrors(),
              "Tried to use class constructor. Objects of this type may be only created from the C++ code.\n");
    lua::GetWeakObject(state(), &owned);
    EXPECT_EQ(lua::ObjectPtrFromMeta(state(), &Switch::m_classMetaData, -1), &owned);
    EXPECT_EQ(lua::ObjectPtrFromMeta(state(), &Lamp::m_classMetaData, -1), nullptr);
}

TEST_F(ClassBindingTest, KeepsTheFirstOfTwoFunctionsOfOneName) {
    const auto one = [](lua_State* state) { return lua::lua_values<int>::put(state, 1); };
    const auto two = [](lua_State* state) { return lua::lua_values<int>::put(state, 2); };
    auto first = std::make_unique<lua::ExportFuncEntry>(one, "Number", "test_twice", "first");
    auto second = std::make_unique<lua::ExportFuncEntry>(two, "Number", "test_twice", "second");
    EXPECT_EQ(outputs_.TakeErrors(), "Tried to register function C++ function to LUA library <test_twice>. The "
                                     "function named <Number> already exists there.\n");
    Run("include('test_twice'); probe(Number())");
    EXPECT_EQ(TakeProbed(), Texts{"1"});
    // The refused one leaves without taking the first along; the library goes with its last entry.
    second.reset();
    EXPECT_EQ(lua::GetExportRegistry().at("test_twice").at("Number"), first.get());
    first.reset();
    EXPECT_EQ(lua::GetExportRegistry().count("test_twice"), 0u);
}

TEST_F(ClassBindingTest, ReportsALibraryThatNobodyOffers) {
    Run("include('test_nowhere')");
    EXPECT_EQ(outputs_.TakeErrors(), "LUA: Failed to include library <^2test_nowhere^1> - library not found\n");
    EXPECT_EQ(outputs_.TakeWarnings().rfind("LUA Call stack: \n", 0), 0u);
}

} // namespace
