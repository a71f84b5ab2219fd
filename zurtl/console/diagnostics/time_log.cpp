#include <zurtl/console/diagnostics/time_log.h>

#include <zurtl/console/diagnostics/text_file.h>
#include <zurtl/core/time/clocks.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rtl {
namespace {

constexpr const char* kLogFile = "timeLog.csv";
constexpr const char* kReportFile = "timeReport.csv";
constexpr const char* kOtherEntry = "_OTHER_";

struct Entry {
    std::string name;
    std::uint32_t timeMs = 0;
    std::uint32_t count = 0;
};
using Entries = std::vector<Entry>; // in the order of first appearance

class TimeLog {
public:
    void Add(const char* actorName, const char* action, const char* comment) {
        if (!Open()) return;
        const std::uint32_t now = Sys_GetTime();
        const auto delta = static_cast<std::int32_t>(now - m_last);
        m_last = now;
        m_log << actorName << ';' << action << ';' << static_cast<std::int32_t>(now) << ';' << delta << ';' << comment
              << '\n';
        Flush();
    }

    void AddText(const char* text) {
        if (!Open()) return;
        m_log << text << '\n';
        Flush();
    }

    void BookOther() { Book(m_other, kOtherEntry); }
    void BookCreation(const char* className) {
        Book(m_creation, className);
        SaveReport();
    }
    void BookInitialisation(const char* className) {
        Book(m_initialisation, className);
        SaveReport();
    }

    void SaveReport() const {
        if (m_creation.empty() && m_initialisation.empty() && m_other.empty()) return;
        std::ostringstream report;
        if (!m_creation.empty()) WriteSection(report, "", "Actor Class;Time Used on CREATE;Instance Count", m_creation);
        if (!m_initialisation.empty())
            WriteSection(report, "\n\n", "Actor Class;Time Used on INIT;Instance Count", m_initialisation);
        if (!m_other.empty()) WriteSection(report, "\n\n", "Other Actors;Other Time Used;Instance Count", m_other);
        WriteTextFile(kReportFile, report.str());
    }

private:
    // The log file is made on its first use, and only one attempt is made.
    bool Open() {
        if (m_firstUse) {
            m_firstUse = false;
            m_log.open(kLogFile, std::ios::out | std::ios::trunc);
            if (m_log.is_open()) m_log << "Actor Name;Action;Total Time Used;Time Difference;Comment\n\n";
        }
        return m_log.is_open();
    }

    // Each line goes out at once, so that the log is whole however the process ends. A log that stops taking lines
    // is reported and closed, so that it is reported once.
    void Flush() {
        if (m_log.flush()) return;
        m_log.close();
        ReportTextFileFailure(kLogFile);
    }

    void Book(Entries& entries, const char* name) {
        auto entry = entries.begin();
        while (entry != entries.end() && entry->name != name) ++entry;
        if (entry == entries.end()) entry = entries.insert(entries.end(), Entry{name});
        const std::uint32_t now = Sys_GetTime();
        ++entry->count;
        entry->timeMs += now - m_last;
        m_last = now;
    }

    static void WriteSection(std::ostream& report, const char* before, const char* title, const Entries& entries) {
        report << before << title << "\n\n";
        for (const Entry& entry : entries) report << entry.name << ';' << entry.timeMs << ';' << entry.count << '\n';
    }

    // The clock counts from an origin of its own (the machine's start): the first event counts from the log's making.
    std::uint32_t m_last = Sys_GetTime();
    bool m_firstUse = true;
    std::ofstream m_log;
    Entries m_creation;
    Entries m_initialisation;
    Entries m_other;
};

// A null text is taken as an empty one.
const char* Text(const char* text) { return text ? text : ""; }

TimeLog& TheLog() {
    static TimeLog log;
    return log;
}

// Made at load at the latest, so that the first booking is the time since then.
[[maybe_unused]] const TimeLog& g_madeAtLoad = TheLog();

} // namespace

void TimeLog_Add(const char* actorName, const char* action, const char* comment) {
    TheLog().Add(Text(actorName), Text(action), Text(comment));
}
void TimeLog_AddText(const char* text) { TheLog().AddText(Text(text)); }
void TimeLog_BeforeCreate(const char*) { TheLog().BookOther(); }
void TimeLog_BeforeInit(const char*) { TheLog().BookOther(); }
void TimeLog_AfterCreate(const char* className) { TheLog().BookCreation(Text(className)); }
void TimeLog_AfterInit(const char* className) { TheLog().BookInitialisation(Text(className)); }
void TimeLog_SaveReportToFile() { TheLog().SaveReport(); }

} // namespace rtl
