// The console's files: the log of every line, "logs/console.log", and the history of lines run, "/console.his" in
// the user folder.

#include <zurtl/console/history/history_console_impl.h>

#include <zurtl/console/history/console_variables.h>
#include <zurtl/core/application_data.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/files/safe_replacement.h>
#include <zurtl/files/streams/file_streams.h>

#include <cstring>
#include <string>

namespace cv = rtl::console_variables;

namespace {

constexpr const char* kLogName = "logs/console.log";
constexpr const char* kLogTag = "ConsoleLog";
constexpr const char* kDefaultHistoryName = "/console.his";
constexpr const char* kHistoryTag = "ConsoleHistory";
// Lines wait for the log file until this many bytes have gathered, or the next tick. A process that ends without
// releasing the library, or crashes, loses the batch: a larger one would lose more of the lines that led up to it.
constexpr std::size_t kLogBatchSize = 8192;
constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kLineEndLength = 2;
// Lines of the history file are read into a buffer of this many characters, terminator included.
constexpr std::streamsize kHistoryLineSize = 256;

// Empty without a user folder, so that no history is read from or written to the root of the disk.
com::zustring HistoryPath(const com::zustring& fileName) {
    const com::zustring& folder = rtl::ApplicationData::GetInstance()->m_userFolder;
    if (folder.empty()) return {};
    return folder + (fileName.empty() ? kDefaultHistoryName : fileName);
}

} // namespace

void ZuHistoryConsoleImpl::FollowLogVariable() {
    FlushLog();
    const bool wanted = cv::g_logged.GetInt() != 0;
    if (wanted && m_logFile == nullptr) {
        ZuPlaneFileManager disk;
        try {
            m_logFile = disk.FileOpen(kLogName, ZuFileManager::kWrite, kLogTag);
        } catch (const ZuFileException&) {
            rtl::g_pError->Printf("Failed to open file \"%s\"\n", kLogName);
            cv::g_logged.Set(0); // no retry until logging is asked for again
        }
    } else if (!wanted && m_logFile != nullptr) {
        CloseLog();
    }
}

void ZuHistoryConsoleImpl::CloseLog() {
    FlushLog();
    if (m_logFile != nullptr) ZuReferenced::Release(m_logFile);
    m_logFile = nullptr;
}

void ZuHistoryConsoleImpl::WriteToLog(const char* text, std::size_t length, bool mayHoldFeeds, bool urgent) {
    if (m_logBatch.capacity() < kLogBatchSize) m_logBatch.reserve(kLogBatchSize);
    // The file takes bytes as they are: its line ends become CR LF here, as the batch gathers, and a line feed
    // within the line is such an end too.
    for (const char* c = text;;) {
        const std::size_t left = length - static_cast<std::size_t>(c - text);
        const auto* feed = mayHoldFeeds ? static_cast<const char*>(std::memchr(c, '\n', left)) : nullptr;
        m_logBatch.append(c, feed ? static_cast<std::size_t>(feed - c) : left);
        m_logBatch.append(kLineEnd, kLineEndLength);
        if (!feed) break;
        c = feed + 1;
    }
    if (urgent || m_logBatch.size() >= kLogBatchSize - kLineLength) FlushLog();
}

void ZuHistoryConsoleImpl::FlushLog() {
    if (m_logBatch.empty() || m_logFile == nullptr) return;
    // Taken out while it is written, so that nothing said meanwhile joins it; its buffer serves the next batch.
    std::string batch = std::move(m_logBatch);
    m_logBatch.clear();
    try {
        m_logFile->Write(batch.data(), static_cast<unsigned>(batch.size()), 1);
        if (m_logBatch.empty()) {
            batch.clear();
            m_logBatch.swap(batch);
        }
    } catch (const ZuFileException& failure) {
        // Logging stops before the failure is told, as telling it prints another line.
        ZuReferenced::Release(m_logFile);
        m_logFile = nullptr;
        cv::g_logged.Set(0);
        rtl::g_pError->Printf("Failed to write \"%s\": %s\n", kLogName, failure.what());
    }
}

void ZuHistoryConsoleImpl::SaveHistory(const com::zustring& fileName) {
    const com::zustring path = HistoryPath(fileName);
    if (path.empty()) return;
    ZuPlaneFileManager disk;
    try {
        // Written beside the old history, which the new one replaces only once the disk has taken all of it.
        rtl::ReplaceFileSafely(disk, ZuFileName(path), ZuFileManager::kWrite, kHistoryTag, [this](ZuFile& file) {
            for (const com::zustring& entry : m_history) {
                const com::zustring line = entry + "\n";
                file.Write(line.data(), static_cast<unsigned>(line.length()), 1);
            }
        });
    } catch (const ZuFileException&) { rtl::g_pError->Printf("Failed to write file \"%s\"\n", path.c_str()); }
}

void ZuHistoryConsoleImpl::LoadHistory(const com::zustring& fileName) {
    const com::zustring path = HistoryPath(fileName);
    rtl::g_pLog->Printf("Loading console history from %s\n", path.c_str());
    if (path.empty()) return;
    ZuPlaneFileManager disk;
    io::basic_ifstream<char> in(&disk, path, 0, io::kShareRead, io::kDispositionFromMode);
    if (!in.is_open()) return;
    char line[kHistoryLineSize];
    // A line too long for the buffer delivers its first part and fails the stream, which ends the reading.
    while (true) {
        in.getline(line, kHistoryLineSize);
        if (line[0] != '\0' && in.gcount() > 0) m_history.emplace_back(line);
        if (!in) break;
    }
}
