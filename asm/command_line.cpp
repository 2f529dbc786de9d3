#include "asm/command_line.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "asm/assembler.h"
#include "asm/exchange_formats.h"
#include "asm/expression.h"
#include "asm/listing_writer.h"
#include "asm/object_writer.h"
#include "asm/source_line.h"
#include "core/hex_text.h"
#include "formats/output_file.h"

namespace ferrox::assembler {

namespace {

namespace fs = std::filesystem;

constexpr const char* kVersion = "ferrox-asm 1.0";
constexpr const char* kUsage =
    "usage: ferrox-asm [options] SOURCE.asm\n"
    "Assembles a 6809 source into an object program (.obj) and a listing (.lst), by default beside the\n"
    "source. INCLUDE files are looked for beside the including file, then in each -I DIR, in order,\n"
    "then in the build's run folder (for the ferrox-asm the build made, run from there) and last in the\n"
    "installed share/ferrox folder (the one that holds board.inc).\n"
    "  -o FILE           object program file (- for standard output)\n"
    "  -l FILE           listing file (- for standard output)\n"
    "  -c, --cycles      the listing shows each instruction's cycles, from the MC6809 data sheet:\n"
    "                    5, 4+1 (indexed form), 5(6) (long branch taken), 5+4 (push/pull of 4 bytes)\n"
    "  -I DIR            a folder to search for INCLUDE files (may be repeated)\n"
    "  -D NAME[=VALUE]   define NAME (value 1 by default) before the first line (may be repeated)\n"
    "  --as9             Motorola two-pass conventions: expressions left to right without precedence,\n"
    "                    forward references in the long form\n"
    "  --srec FILE       also write the image as Motorola S-records (S1, S9)\n"
    "  --ihex FILE       also write the image as Intel HEX\n"
    "  --bin FILE        also write the image as raw bytes, lowest to highest address, gaps 0xFF\n"
    "  --lim NAME[,NAME...]  also write the watch list (.lim beside the .obj): each address, one a\n"
    "                    line, in the order given; a label or an expression as in an operand,\n"
    "                    such as COUNTS+7 (may be repeated)\n"
    "  -W error          warnings are errors\n"
    "  -w                no warnings\n"
    "  --lsp             be a language server on standard input and output (for an editor), with\n"
    "                    the same INCLUDE search; no other argument\n"
    "  --help            this text\n"
    "  --version         the version\n";

std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files a run writes, the other formats and the watch list only when asked for.
std::vector<std::string> outputFiles(const CommandLine& command) {
    std::vector<std::string> files = {command.objectFile, command.listingFile};
    for (const std::string* file :
         {&command.srecordFile, &command.intelHexFile, &command.binaryFile, &command.watchListFile})
        if (!file->empty()) files.push_back(*file);
    std::erase_if(files, namesStandardOutput);
    return files;
}

// After an error: what an earlier run left under the names of this run's files is out of date, and an
// old prog.obj would load as if it were the new program. Only ordinary files go (the link itself is
// looked at, never what it points to): a device, a FIFO, a socket or a link given as an output stays,
// and so does the source itself when an option names it as an output. The last line names what was
// removed.
void removeOutOfDate(const CommandLine& command, std::ostream& errors) {
    std::string removed;
    for (const std::string& file : outputFiles(command)) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(file, ec)) || fs::equivalent(file, command.source, ec))
            continue;
        if (fs::remove(file, ec)) {
            removed += (removed.empty() ? "'" : ", '") + file + "'";
        } else if (ec) {
            errors << "ferrox-asm: cannot remove the out-of-date '" << file << "': " << ec.message() << '\n';
        }
    }
    if (!removed.empty()) errors << "ferrox-asm: no files written; removed the old " << removed << '\n';
}

// The watch list: each expression's address as four digits, with the program's symbols as the operand
// field has them. Returns false, having said why, when one has no address.
bool watchListText(const CommandLine& command, const Assembly& assembly, std::string& text,
                   std::ostream& errors) {
    ExpressionContext context;
    context.lookup = [&assembly](std::string_view name) -> std::optional<int64_t> {
        const auto it = assembly.symbols.find(name);
        if (it == assembly.symbols.end()) return std::nullopt;
        return it->second.value;
    };
    context.leftToRight = command.as9;
    bool complete = true;
    for (const std::string& expression : command.watchExpressions) {
        const Evaluation e = evaluate(expression, context);
        std::string problem;
        if (!e.error.empty())
            problem = "'" + expression + "': " + e.error;
        else if (!e.known)
            problem = "undefined symbol '" + e.unknownSymbol + "'";
        else if (!fitsBits(e.value, 16))
            problem = "'" + expression + "' is " + std::to_string(e.value) + ", not an address";
        if (!problem.empty()) {
            errors << "ferrox-asm: --lim: " << problem << '\n';
            complete = false;
            continue;
        }
        text += hex::text(uint32_t(e.value) & 0xFFFF, 4) + '\n';
    }
    return complete;
}

std::string withExtension(const std::string& source, const char* extension) {
    fs::path path(source);
    path.replace_extension(extension);
    return path.string();
}

}  // namespace

// Where INCLUDE files are looked for, in order: an absolute name as it is; else beside the including
// file, then in each -I folder. The one place that decides it.
IncludeResolver fileResolver(const std::vector<std::string>& directories) {
    return [directories](const std::string& name, const std::string& from) -> std::optional<SourceFile> {
        const fs::path wanted(name);
        std::vector<fs::path> candidates;
        if (wanted.is_absolute()) {
            candidates.push_back(wanted);
        } else {
            candidates.push_back(fs::path(from).parent_path() / wanted);
            for (const std::string& directory : directories)
                candidates.push_back(fs::path(directory) / wanted);
        }
        for (const fs::path& candidate : candidates)
            if (std::optional<std::string> text = readFile(candidate))
                return SourceFile{candidate.lexically_normal().string(), std::move(*text)};
        return std::nullopt;
    };
}

namespace {

// "NAME" or "NAME=VALUE", the value an expression of numbers. Returns an error message or "".
std::string addDefinition(std::vector<Definition>& definitions, const std::string& text) {
    const std::size_t equals = text.find('=');
    Definition d{text.substr(0, equals), 1};
    if (!isSymbolName(d.name)) return "-D needs a symbol name, not '" + d.name + "'";
    if (equals != std::string::npos) {
        const Evaluation e = evaluate(text.substr(equals + 1), {});
        if (!e.error.empty() || !e.known || trim(text.substr(equals + 1)).empty())
            return "-D " + d.name + ": '" + text.substr(equals + 1) + "' is not a number";
        d.value = e.value;
    }
    std::erase_if(definitions, [&d](const Definition& old) { return old.name == d.name; });
    definitions.push_back(d);
    return "";
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&](std::string& into) {
            if (a.size() > 2 && a[1] != '-')
                into = a.substr(2);  // -oFILE
            else if (i + 1 < arguments.size())
                into = arguments[++i];
            else
                command.error = "option " + a + " needs a value";
        };
        std::string text;
        if (a == "--help" || a == "-h")
            command.help = true;
        else if (a == "--version")
            command.version = true;
        else if (a == "--as9")
            command.as9 = true;
        else if (a == "--cycles" || a == "-c")
            command.cycles = true;
        else if (a == "--srec")
            value(command.srecordFile);
        else if (a == "--ihex")
            value(command.intelHexFile);
        else if (a == "--bin")
            value(command.binaryFile);
        else if (a == "--lim") {
            value(text);
            for (const std::string& item : splitItems(text, OperandStyle::Expressions))
                command.watchExpressions.push_back(item);
        } else if (a == "-w")
            command.warnings = WarningMode::Silent;
        else if (a.rfind("-W", 0) == 0) {
            value(text);
            if (text == "error")
                command.warnings = WarningMode::AsErrors;
            else if (command.error.empty())
                command.error = "unknown warning option '" + text + "' (only -W error)";
        } else if (a.rfind("-D", 0) == 0) {
            value(text);
            if (const std::string error = addDefinition(command.definitions, text);
                !error.empty() && command.error.empty())
                command.error = error;
        } else if (a.rfind("-o", 0) == 0)
            value(command.objectFile);
        else if (a.rfind("-l", 0) == 0)
            value(command.listingFile);
        else if (a.rfind("-I", 0) == 0)
            value(command.includeDirectories.emplace_back());
        else if (a.size() > 1 && a[0] == '-')
            command.error = "unknown option " + a;
        else if (!command.source.empty())
            command.error = "more than one source file";
        else
            command.source = a;
    }
    if (command.source.empty() && !command.help && !command.version && command.error.empty())
        command.error = "no source file";
    if (command.objectFile.empty() && !command.source.empty())
        command.objectFile = withExtension(command.source, ".obj");
    if (command.listingFile.empty() && !command.source.empty())
        command.listingFile = withExtension(command.source, ".lst");
    // The watch list goes beside the object file, or beside the source when the object goes to standard
    // output.
    if (!command.watchExpressions.empty() && !command.objectFile.empty())
        command.watchListFile = withExtension(
            namesStandardOutput(command.objectFile) ? command.source : command.objectFile, ".lim");
    return command;
}

int runAssembler(const CommandLine& command, std::ostream& output, std::ostream& errors) {
    if (command.help) {
        output << kUsage;
        return 0;
    }
    if (command.version) {
        output << kVersion << '\n';
        return 0;
    }
    if (!command.error.empty()) {
        errors << "ferrox-asm: " << command.error << '\n' << kUsage;
        return 1;
    }
    const std::optional<std::string> text = readFile(command.source);
    if (!text) {
        errors << "ferrox-asm: error: cannot open '" << command.source << "'\n";
        return 1;
    }
    AssemblyOptions options;
    options.resolveInclude = fileResolver(command.includeDirectories);
    options.includeFolders = command.includeDirectories;
    options.as9 = command.as9;
    options.definitions = command.definitions;
    options.warnings = command.warnings;
    const Assembly assembly = assemble({command.source, *text}, options);
    for (const Diagnostic& d : assembly.diagnostics) errors << formatDiagnostic(d) << '\n';
    std::string watchList;
    if (hasErrors(assembly.diagnostics) || !watchListText(command, assembly, watchList, errors)) {
        removeOutOfDate(command, errors);
        return 1;
    }

    struct Output {
        const std::string& file;  // "-" for standard output
        std::string text;
    };
    std::vector<Output> outputs;
    outputs.push_back({command.objectFile, objectText(assembly.image, assembly.written)});
    outputs.push_back({command.listingFile, listingText(assembly, command.source, command.cycles)});
    if (!command.srecordFile.empty())
        outputs.push_back(
            {command.srecordFile, srecordText(assembly.image, assembly.written, assembly.start)});
    if (!command.intelHexFile.empty())
        outputs.push_back({command.intelHexFile, intelHexText(assembly.image, assembly.written)});
    if (!command.binaryFile.empty())
        outputs.push_back({command.binaryFile, binaryImage(assembly.image, assembly.written)});
    if (!command.watchListFile.empty()) outputs.push_back({command.watchListFile, watchList});
    for (const Output& file : outputs) {
        if (namesStandardOutput(file.file)) {
            output.write(file.text.data(), std::streamsize(file.text.size()));
            continue;
        }
        if (!writeOutputFile(file.file, file.text)) {
            errors << "ferrox-asm: error: cannot write '" << file.file << "'\n";
            removeOutOfDate(command, errors);
            return 1;
        }
    }
    return 0;
}

}  // namespace ferrox::assembler
