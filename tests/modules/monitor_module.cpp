// A monitoring module of our own: it keeps a copy of every record it is handed, and lets the tests read them.

#include <zurtl/console/diagnostics/monitor_interfaces.h>

#include <vector>

namespace {

std::vector<ZuMonitor::VarCreationStruct> g_records;
int g_releases = 0;

class RecordingMonitor final : public ZuMonitor::IMonitor {
public:
    void AddVar(const ZuMonitor::VarCreationStruct* record) override { g_records.push_back(*record); }
    void ReservedFirst() override {}
    void ReservedSecond() override {}
    void Release() override {
        ++g_releases;
        delete this;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) ZuMonitor::IMonitor* CreateZuMonitor(std::uint32_t) {
    return new RecordingMonitor;
}

extern "C" __attribute__((visibility("default"))) int MonitorModuleRecordCount() {
    return static_cast<int>(g_records.size());
}

extern "C" __attribute__((visibility("default"))) const ZuMonitor::VarCreationStruct* MonitorModuleRecord(int index) {
    return &g_records.at(static_cast<std::size_t>(index));
}

extern "C" __attribute__((visibility("default"))) int MonitorModuleReleases() { return g_releases; }
