// The one reader of execution logs, shared by view, diff and stats. It streams: it holds one record
// and a read buffer of 1 MiB, so a log of any length is read in the same memory. A record may show at
// most 4,095 stack cells (the writer's own limit) and kMaxWatchedCells watched cells; a line longer
// than kMaxLineLength is not a log line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tracetool/log_record.h"

namespace ferrox::trace {

constexpr std::size_t kMaxLineLength = 1024;
constexpr std::size_t kMaxWatchedCells = 65536;

enum class ReadResult {
    Record,     // a whole record was read
    End,        // the log ended after a whole record (or is empty)
    Cut,        // the log ends in the middle of a record; the records before it are whole
    Malformed,  // the text is not a log, or not one from the point named in the error
};

struct LogReader {
    std::FILE* file = nullptr;  // owned; null when reading text in memory
    std::string_view text;      // the text not yet buffered, when reading from memory
    std::vector<char> buffer;
    std::size_t begin = 0, end = 0;  // the unread part of the buffer
    bool atEnd = false;              // nothing more to buffer
    uint64_t lineNumber = 0;         // of the last line read
    uint64_t records = 0;            // whole records read so far
    ReadResult state = ReadResult::Record;
    std::string error;                // what is wrong, for Malformed: "line 3: expected ..."
    std::vector<uint16_t> watchList;  // the watched addresses, the same in every record of a log

    LogReader() = default;
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;
    ~LogReader();
};

// Opens a log file. False, with `error` set to one line, when it cannot be read as a file.
bool openLogFile(LogReader& reader, const std::string& path, std::string& error);
// Reads a log held in memory; the text must outlive the reader.
void openLogText(LogReader& reader, std::string_view text);

// Reads the next record into `record`. Once it returns anything but Record it keeps returning that.
ReadResult readRecord(LogReader& reader, LogRecord& record);

// The one line that says what is wrong with a malformed log named `name`.
std::string malformedMessage(const LogReader& reader, const std::string& name);

// The file name with its extension replaced: "dir/prog.log", ".lst" gives "dir/prog.lst".
std::string besideFile(const std::string& path, std::string_view extension);

}  // namespace ferrox::trace
