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
    "  -o FILE           object program file\n"
    "  -l FILE           listing file\n"
    "  -c, --cycles      the listing shows each instruction's cycles, from the MC6809 data sheet:\n"
    "                    5, 4+1 (indexed form), 5(6) (long branch taken), 5+4 (push/pull of 4 bytes)\n"
    "  -I DIR            a folder to search for INCLUDE files (may be repeated)\n"
    "  -D NAME[=VALUE]   define NAME (value 1 by default) before the first line (may be repeated)\n"
    "  --as9             Motorola two-pass conventions: expressions left to right without precedence,\n"
    "                    forward references in the long form\n"
    "  --srec FILE       also write the image as Motorola S-records (S1, S9)\n"
    "  --ihex FILE       also write the image as Intel HEX\n"
    "  --bin FILE        also write the image as raw bytes, lowest to highest address, gaps 0xFF\n"
    "  --lim NAME[,NAME...]  also write the watch list (.lim beside the .obj): each label's address,\n"
    "                    one a line, in the order given (may be repeated)\n"
    "  -W error          warnings are errors\n"
    "  -w                no warnings\n"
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

// Writes beside the destination first and renames, so a file is either whole or not there.
bool writeWhole(const std::string& file, const std::string& text) {
    const std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) fs::remove(temporary, ec);
    return !ec;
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
            std::istringstream names(text);
            for (std::string name; std::getline(names, name, ',');) command.watchNames.push_back(name);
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
    if (!command.watchNames.empty() && !command.objectFile.empty())
        command.watchListFile = withExtension(command.objectFile, ".lim");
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
    if (hasErrors(assembly.diagnostics)) return 1;
    // The watch list: each label's address as four digits, looked up as the source spells symbols.
    std::string watchList;
    bool undefined = false;
    for (const std::string& name : command.watchNames) {
        if (const auto it = assembly.symbols.find(name); it != assembly.symbols.end()) {
            watchList += hex::text(uint32_t(it->second.value), 4) + '\n';
        } else {
            errors << "ferrox-asm: --lim: undefined symbol '" << name << "'\n";
            undefined = true;
        }
    }
    if (undefined) return 1;

    struct Output {
        const std::string& file;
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
    for (const Output& output : outputs) {
        if (!writeWhole(output.file, output.text)) {
            errors << "ferrox-asm: error: cannot write '" << output.file << "'\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace ferrox::assembler
