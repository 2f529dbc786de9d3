// The execution log: one record per traced instruction, with the instruction as fetched, its
// description, the registers afterwards and snapshots of the memory around them. Records are
// formatted into a buffer and written in large blocks; nothing is allocated per record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cpu.h"

namespace ferrox {

struct ExecutionLog {
    std::FILE* file = nullptr;
    std::string name;
    std::vector<char> pending;    // formatted text not yet handed to the file
    bool failed = false;          // some text could not be written (a full disk, a closed pipe)
    uint64_t limit = 0;           // the most bytes the file may hold; 0: no limit
    uint64_t written = 0;         // bytes handed to the file so far
    std::size_t recordStart = 0;  // where the record being formatted begins in `pending`
};

inline bool isOpen(const ExecutionLog& log) { return log.file != nullptr; }

// Creates the file anew (an existing one is replaced). False when it cannot be created; a pipe that
// nobody reads cannot be, rather than blocking the simulator. The file will hold at most `limit` bytes
// of whole records (0: no limit).
bool openLog(ExecutionLog& log, const std::string& name, uint64_t limit = 0);
// Writes what is pending and closes the file; nothing happens when no file is open. False when some
// of the log's text, now or before, could not be written.
bool closeLog(ExecutionLog& log);

// The three parts of a record, written before the fetch, after the decode and after the execution.
// The snapshot ends the record: false when the whole record would pass the size limit, in which case
// it is dropped and the log is closed after the records before it.
void writeLogHeader(ExecutionLog& log, uint16_t stepAddress);
void writeLogInstruction(ExecutionLog& log, uint32_t code, int operandLength, uint16_t operand);
bool writeLogSnapshot(ExecutionLog& log, const Cpu& cpu, const std::vector<uint16_t>& watchList);

}  // namespace ferrox
