// A class that the host offers to its scripts: a lantern with a brightness that scripts read and set, and a method.
// Scripts write: include("tour"); local lantern = TourLantern(); lantern:SetBrightness(0.5); lantern:Glow(2).

#include <zurtl/zurtl.h>

namespace {

struct TourLantern {
    float brightness = 0;
    static meta::Table m_classMetaData;
};

int TourLantern_Glow(lua_State* state) {
    auto* lantern = static_cast<TourLantern*>(lua::ObjectPtrFromMetaCall(state, &TourLantern::m_classMetaData));
    if (!lantern) return 0;
    const int times = lua::lua_values<int>::get(state, 1);
    *rtl::g_pLog << "The lantern glows " << times << " times at brightness " << lantern->brightness << endl;
    return 0;
}

meta::Entry g_lanternEntries[] = {meta::MethodEntry("Glow", &TourLantern_Glow),
                                  meta::FieldEntry("brightness"),
                                  meta::PropertyEntry<&TourLantern::brightness>("f_brightness"),
                                  {}};

} // namespace

meta::Table TourLantern::m_classMetaData("TourLantern", sizeof(TourLantern), g_lanternEntries, nullptr);

namespace {

const lua::ExportClassEntry g_lanternExport("TourLantern", "tour", &lua::Construct<TourLantern>,
                                            &lua::Collect<TourLantern>);

} // namespace
