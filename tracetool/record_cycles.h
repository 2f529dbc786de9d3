// The cycles a record's instruction took, by the data sheet's counts (core/cycle_counts.h). The log has
// no clock; what a count depends on beyond the code is in the record: a long conditional branch was
// taken when PC after it is not the next instruction's address, and RTI pulled the entire state when
// the condition codes it pulled, the record's CC, have E set.
#pragma once

#include <cstdint>
#include <optional>

#include "tracetool/log_record.h"

namespace ferrox::trace {

// The code of the record's instruction line as a number (10a39f), and the bytes of code and operand.
struct RecordCode {
    uint32_t code = 0;
    int codeLength = 0;     // bytes of prefix, opcode and postbyte
    int operandLength = 0;  // bytes of operand
};
RecordCode recordCode(const LogRecord& record);

// None for a code the processor refuses (its record keeps the description of the one before).
std::optional<int> recordCycles(const LogRecord& record);

}  // namespace ferrox::trace
