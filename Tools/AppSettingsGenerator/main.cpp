// Reads the table of plain settings (one row per setting: name, stored key, C++ type, reading
// rule, default and the catalogue key of its settings row, tab-separated; "-" for no row) and
// writes the class that holds them: a getter, a setter that stores the value and tells of a
// change, a change signal and a member each, and an entry for each setting a row shows. Lines
// starting with "#include" are copied into the generated source, for the defaults' headers.
// Any inconsistency fails the build: a wrong column count, a malformed or duplicate name, a
// duplicate key or an empty cell.
#include "GeneratorSupport.h"

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kHeader = "name\tkey\ttype\trule\tdefault\tlabel";
constexpr std::size_t kColumns = 6;

struct Row {
    std::string name;
    std::string key;
    std::string type;
    std::string rule;
    std::string fallback;
    std::string label;
};

quillora::tools::TableFaults faults("AppSettingsTable.tsv");

void fail(int line, const std::string& message)
{
    faults.fail(line, message);
}

using quillora::tools::split;

// A C++ name starting lower-case, of ASCII letters and digits.
bool validName(const std::string& name)
{
    if (name.empty() || name[0] < 'a' || name[0] > 'z')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string capitalized(const std::string& name)
{
    std::string out = name;
    out[0] = char(out[0] - 'a' + 'A');
    return out;
}

// A key is written as a string, or as the C++ name of one where another part of the program reads
// the same key (one with "::").
std::string keyExpression(const Row& row)
{
    return row.key.find("::") != std::string::npos ? row.key : '"' + row.key + '"';
}

// Small values go by value, the rest by reference.
std::string parameterType(const Row& row)
{
    const bool byReference = row.type.rfind("Q", 0) == 0 || row.rule.rfind("Json<", 0) == 0 || row.rule == "Language";
    return byReference ? "const " + row.type + "&" : row.type;
}

} // namespace

int main(int argc, char** argv)
{
    std::ifstream in;
    if (const int status = quillora::tools::openTable(argc, argv, "app_settings_generator TABLE.tsv OUTPUT_DIR", in))
        return status;

    std::vector<Row> rows;
    std::vector<std::string> includes;
    std::set<std::string> names, keys;
    const int lines = quillora::tools::readRows(
        in, kHeader, "name key type rule default label", faults, [&](int lineNumber, const std::string& line) {
            if (line.rfind("#include ", 0) == 0) {
                includes.push_back(line);
                return;
            }
            const auto cells = split(line, '\t');
            if (cells.size() != kColumns) {
                fail(lineNumber, "expected 6 columns, found " + std::to_string(cells.size()));
                return;
            }
            bool complete = true;
            for (const auto& cell : cells)
                complete = complete && !cell.empty();
            if (!complete) {
                fail(lineNumber, "empty cell (write - for no settings row)");
                return;
            }
            const Row row{cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
            if (!validName(row.name))
                fail(lineNumber, "bad setting name '" + row.name + "'");
            if (!names.insert(row.name).second)
                fail(lineNumber, "duplicate setting '" + row.name + "'");
            if (!keys.insert(row.key).second)
                fail(lineNumber, "duplicate key '" + row.key + "'");
            if (row.key.find('"') != std::string::npos || row.key.find('\\') != std::string::npos)
                fail(lineNumber, "a key cannot hold quotes or backslashes");
            if (row.label != "-" && !validName(row.label))
                fail(lineNumber, "bad catalogue key '" + row.label + "'");
            rows.push_back(row);
        });
    if (rows.empty())
        fail(lines, "no settings");
    if (faults.count() > 0) {
        std::cerr << faults.count() << " error(s) in the settings table\n";
        return 1;
    }

    std::ostringstream header;
    header << "// Generated from AppSettingsTable.tsv by app_settings_generator. Do not edit.\n"
              "#pragma once\n\n"
              "#include \"Localization/L10nKey.h\"\n"
              "#include \"Preferences/AppSettingsFile.h\"\n"
              "#include \"Preferences/AppSettingsRules.h\"\n\n"
              "#include <QObject>\n\n"
              "namespace quillora {\n\n"
              "// The settings whose only rule is their reading rule. Each is read once when the object is\n"
              "// made and written back (and synced) on every assignment; assigning an equal value still\n"
              "// writes it but notifies nobody.\n"
              "class AppSettingsFields : public QObject {\n"
              "    Q_OBJECT\n\n"
              "public:\n";
    for (const Row& row : rows) {
        header << "    " << row.type << ' ' << row.name << "() const { return m_" << row.name << "; }\n"
               << "    void set" << capitalized(row.name) << '(' << parameterType(row) << " value);\n";
    }
    header << "\nsignals:\n";
    for (const Row& row : rows)
        header << "    void " << row.name << "Changed();\n";
    header << "\nprotected:\n"
              "    explicit AppSettingsFields(const QString& filePath, QObject* parent);\n\n"
              "    AppSettingsFile& file() { return m_file; }\n"
              "    const AppSettingsFile& file() const { return m_file; }\n\n"
              "private:\n"
              "    AppSettingsFile m_file;\n";
    for (const Row& row : rows)
        header << "    " << row.type << " m_" << row.name << ";\n";
    header << "};\n\n"
              "// A setting that a settings row shows: its label and how to read, assign and follow it.\n"
              "template <typename T, typename Parameter = T>\n"
              "struct AppSettingEntry {\n"
              "    L10nKey label;\n"
              "    T (AppSettingsFields::*get)() const;\n"
              "    void (AppSettingsFields::*set)(Parameter);\n"
              "    void (AppSettingsFields::*changed)();\n"
              "};\n\n"
              "// The settings with a row, by name.\n"
              "namespace AppSettingEntries {\n";
    for (const Row& row : rows) {
        if (row.label == "-")
            continue;
        const std::string parameter = parameterType(row);
        header << "inline constexpr AppSettingEntry<" << row.type
               << (parameter == row.type ? std::string() : ", " + parameter) << "> " << row.name
               << "{L10nKey::" << row.label << ", &AppSettingsFields::" << row.name << ", &AppSettingsFields::set"
               << capitalized(row.name) << ", &AppSettingsFields::" << row.name << "Changed};\n";
    }
    header << "} // namespace AppSettingEntries\n\n"
              "} // namespace quillora\n";

    std::ostringstream source;
    source << "// Generated from AppSettingsTable.tsv by app_settings_generator. Do not edit.\n"
              "#include \"AppSettingsFields.generated.h\"\n\n";
    for (const auto& include : includes)
        source << include << '\n';
    source << "\nnamespace quillora {\n\n"
              "using namespace AppSettingsRules;\n\n"
              "AppSettingsFields::AppSettingsFields(const QString& filePath, QObject* parent)\n"
              "    : QObject(parent)\n"
              "    , m_file(filePath)\n";
    for (const Row& row : rows)
        source << "    , m_" << row.name << '(' << row.rule << "::read(m_file.text(" << keyExpression(row)
               << ")).value_or(" << row.fallback << "))\n";
    source << "{\n}\n";
    for (const Row& row : rows) {
        source << "\nvoid AppSettingsFields::set" << capitalized(row.name) << '(' << parameterType(row)
               << " value)\n{\n"
               << "    assign(*this, m_" << row.name << ", value, &AppSettingsFields::" << row.name
               << "Changed, [&] { m_file.writeIfAny(" << keyExpression(row) << ", " << row.rule
               << "::write(value)); });\n"
               << "}\n";
    }
    source << "\n} // namespace quillora\n";

    const std::string dir = argv[2];
    if (!quillora::tools::writeIfChanged(dir + "/AppSettingsFields.generated.h", header.str())
        || !quillora::tools::writeIfChanged(dir + "/AppSettingsFields.generated.cpp", source.str())) {
        std::cerr << "cannot write into " << dir << '\n';
        return 1;
    }
    return 0;
}
