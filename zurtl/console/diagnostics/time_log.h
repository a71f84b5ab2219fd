#pragma once

#include <zurtl/core/export.h>

/// The time log: how long a host spends creating and initialising its objects. Each event books the milliseconds
/// since the previous one. A running log goes to "timeLog.csv", and a summary per class, rewritten after every
/// creation or initialisation, to "timeReport.csv", both in the current folder (the folder at the time each opens).
/// A log file that cannot be made is not tried again, and one that stops taking lines (a full disk) is reported on
/// the error output and closed. A summary that cannot be made is tried at the next save; one cut short is reported.
/// Used by the host's thread only.
///
///     rtl::TimeLog_BeforeCreate("door_12");
///     CreateDoor();
///     rtl::TimeLog_AfterCreate("Door");      // the time since the before call is booked to Door
///     rtl::TimeLog_Add("door_12", "created", "");
namespace rtl {

/// One line of the log: actor, action, the clock, the time since the last logged event, comment.
ZURTL_API void TimeLog_Add(const char* actorName, const char* action, const char* comment);
/// One free line of the log.
ZURTL_API void TimeLog_AddText(const char* text);
/// Both book the time since the last event to other time.
ZURTL_API void TimeLog_BeforeCreate(const char* name);
ZURTL_API void TimeLog_BeforeInit(const char* name);
/// Book the time since the last event to the class's creation or initialisation, and rewrite the summary.
ZURTL_API void TimeLog_AfterCreate(const char* className);
ZURTL_API void TimeLog_AfterInit(const char* className);
/// Rewrites the summary; nothing while nothing is booked.
ZURTL_API void TimeLog_SaveReportToFile();

} // namespace rtl
