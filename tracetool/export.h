// ferrox-trace export: every record of a log as one row of CSV (RFC 4180: a header row, fields with a
// comma, a quote or a line end quoted, quotes doubled, CR LF after each row) or as one JSON object per
// line, for a spreadsheet or a notebook. The columns, in order:
//   record        the record's number, from 1
//   address       the instruction's address, four hexadecimal digits
//   code          the bytes of code and operand as fetched, "10 a3 9f 12 34"
//   mnemonic, description   as the page shows them (UTF-8; the board's 0x81 0x40 a space)
//   EA PC A B X Y U S DP CC  after the instruction, hexadecimal digits as the log writes them
//   E F H I N Z V C          the flags, 0 or 1
//   cycles        the data sheet's count (empty, or null, for a code the processor refuses)
//   source        the instruction's source line from the program's listing ("" when there is none)
//   mem[aaaa]     each watched cell's value, in the watch list's order
// Numbers in hexadecimal are text (JSON strings); the record number, the flags and the cycles are
// numbers. In JSON a cell watched twice appears once. It streams: one record at a time.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "tracetool/listing_source.h"
#include "tracetool/log_reader.h"

namespace ferrox::trace {

enum class ExportFormat { Csv, JsonLines };

// Writes every record `reader` reads, with its source line from `listing`; false, with the reader's
// state saying why, when the log is malformed (the rows before stay written).
bool exportLog(LogReader& reader, ExportFormat format, std::ostream& out, const ListingSource& listing = {});
// The same into a file; a write that fails shows in the file's error indicator.
bool exportLog(LogReader& reader, ExportFormat format, std::FILE* out, const ListingSource& listing = {});

// One CSV field, quoted when it must be; bytes that are not well-formed UTF-8 become U+FFFD.
std::string csvField(std::string_view text);

}  // namespace ferrox::trace
