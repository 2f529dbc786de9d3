// Inlay hints with each instruction's cycles, and formatting in the examples' columns.
#include "asm/listing_writer.h"
#include "langserver/features.h"

namespace ferrox::langserver {

namespace {

using namespace assembler;

std::string_view spanText(std::string_view line, const std::optional<Span>& span) {
    return span ? line.substr(span->begin, span->end - span->begin) : std::string_view{};
}

// Pads to the column, or, when the text already reaches it, adds one separating space. For
// example, "LOOP" padded to 8 becomes "LOOP" plus four spaces, while a 10-character label gets one
// space, so its mnemonic starts at 11.
void padTo(std::string& text, std::size_t column) {
    if (text.size() < column)
        text.append(column - text.size(), ' ');
    else if (!text.empty() && text.back() != ' ')
        text += ' ';
}

// The line in the columns, or the line itself when it has nothing to lay out (a comment line, a
// blank line) or when the assembler would read the new line differently.
std::string laidOut(std::string_view line) {
    const LineFields f = lineFields(line);
    // A line with neither label nor mnemonic, such as a comment or a blank line, is returned as it
    // is.
    if (!f.label && !f.mnemonicSpan) return std::string(line);
    std::string label(spanText(line, f.label));
    // A colon after the label is kept with it.
    if (f.label && f.label->end < line.size() && line[f.label->end] == ':') label += ':';
    if (f.label && f.label->begin != 0) return std::string(line);  // an indented "name:" stays as written
    std::string text = label;
    if (f.mnemonicSpan) {
        padTo(text, kMnemonicColumn);
        text += spanText(line, f.mnemonicSpan);
    }
    if (f.operand) {
        padTo(text, kOperandColumn);
        text += spanText(line, f.operand);
    }
    if (f.comment) {
        padTo(text, kCommentColumn);
        text += spanText(line, f.comment);
    }
    // The new line is parsed again, and the original is kept unless label, mnemonic, operand and
    // comment all read the same.
    const LineFields again = lineFields(text);
    if (again.fields.label != f.fields.label || again.fields.mnemonic != f.fields.mnemonic ||
        spanText(text, again.operand) != spanText(line, f.operand) ||
        spanText(text, again.comment) != spanText(line, f.comment))
        return std::string(line);
    return text;
}

// Compares the image, what was written, the start, and each diagnostic's line and message in
// order; severities and files are not compared.
bool sameProgram(const Assembly& a, const Assembly& b) {
    if (a.image != b.image || a.written != b.written || a.start != b.start ||
        a.diagnostics.size() != b.diagnostics.size())
        return false;
    for (std::size_t i = 0; i < a.diagnostics.size(); ++i)
        if (a.diagnostics[i].line != b.diagnostics[i].line ||
            a.diagnostics[i].message != b.diagnostics[i].message)
            return false;
    return true;
}

}  // namespace

Json inlayHints(const View& view, Range range) {
    Json hints = Json::array();
    // Negative lines in the range count as 0, and the loop stops at the file's last line.
    const std::size_t first = std::size_t(std::max(range.start.line, 0));
    for (std::size_t n = first; n <= std::size_t(std::max(range.end.line, 0)) && n < view.file.listing.size();
         ++n) {
        if (view.file.listing[n] < 0) continue;
        const ListingLine& listed = view.analysis.assembly.listing[std::size_t(view.file.listing[n])];
        // Only entries with an instruction and without a value get a hint.
        if (!listed.instruction || listed.value) continue;
        const std::string cycles = cyclesText(listed.bytes);
        if (cycles.empty()) continue;
        const std::string_view line = view.file.line(n);
        const LineFields f = lineFields(line);
        // The hint sits after the operand, else after the mnemonic, else at the line's end.
        const std::size_t end = f.operand        ? f.operand->end
                                : f.mnemonicSpan ? f.mnemonicSpan->end
                                                 : line.size();
        hints.push_back({{"position", {{"line", n}, {"character", characterOf(line, end, view.encoding)}}},
                         {"label", cycles},
                         {"paddingLeft", true},
                         {"tooltip", "cycles (MC6809 data sheet), as ferrox-asm -c lists them"}});
    }
    return hints;
}

Json formatting(const View& view, const AssemblyOptions& options) {
    std::string formatted;
    Json edits = Json::array();
    const std::size_t lines = view.file.starts.size();
    for (std::size_t n = 0; n < lines; ++n) {
        const std::string_view line = view.file.line(n);
        const std::string text = laidOut(line);
        // end includes the line terminator, so the original terminators are copied into formatted
        // between the laid-out lines.
        const std::size_t end = n + 1 < lines ? view.file.starts[n + 1] : view.file.text.size();
        formatted += text;
        formatted +=
            view.file.text.substr(view.file.starts[n] + line.size(), end - view.file.starts[n] - line.size());
        // An edit is made only for a changed line and replaces that whole line.
        if (text != line)
            edits.push_back(
                {{"range",
                  {{"start", {{"line", n}, {"character", 0}}},
                   {"end", {{"line", n}, {"character", characterOf(line, line.size(), view.encoding)}}}}},
                 {"newText", text}});
    }
    // The same bytes and the same messages, or nothing changes.
    if (!edits.empty() && view.path == view.analysis.root && !view.analysis.tooLarge) {
        // Only the document's own text is reassembled here; options decides how its INCLUDE files
        // are found.
        const Assembly again = assemble({view.path, formatted}, options);
        if (!sameProgram(again, view.analysis.assembly)) return Json::array();
    }
    return edits;
}

}  // namespace ferrox::langserver
