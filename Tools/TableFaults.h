#pragma once

// What the build's table generators share: a tab-separated line cut into its cells, and faults
// reported as "file:line: error: ..." and counted, so that a build fails on the first table read.
#include <iostream>
#include <string>
#include <vector>

namespace quillora::tools {

inline std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : line) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

class TableFaults {
public:
    explicit TableFaults(std::string file) : m_file(std::move(file)) {}

    void fail(int line, const std::string& message)
    {
        std::cerr << m_file << ':' << line << ": error: " << message << '\n';
        ++m_count;
    }
    int count() const { return m_count; }

private:
    std::string m_file;
    int m_count = 0;
};

} // namespace quillora::tools
