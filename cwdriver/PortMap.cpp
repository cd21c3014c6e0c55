#include "cwdriver/PortMap.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace cwdriver::PortMap {

namespace {
std::string Trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The value of "key=" in the section, keys and section names compared without case.
std::string IniValue(const std::string& path, const std::string& section, const std::string& key)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::stringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    std::istringstream lines(text);
    std::string line;
    bool inSection = false;
    const std::string wantedSection = "[" + Upper(section) + "]";
    const std::string wantedKey = Upper(key);
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            inSection = Upper(line) == wantedSection;
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != std::string::npos && Upper(Trimmed(line.substr(0, equals))) == wantedKey)
            return Trimmed(line.substr(equals + 1));
    }
    return {};
}
}  // namespace

std::string SerialDevice(const std::string& dataFolder, int number)
{
    if (!dataFolder.empty()) {
        std::string mapped = IniValue(dataFolder + "/Ports.ini", "Ports", "COM" + std::to_string(number));
        if (!mapped.empty())
            return mapped;
    }
    return "/dev/ttyS" + std::to_string(number - 1);
}

std::string DataFolderFromEnvironment()
{
    const char* folder = std::getenv("BREVON_CW_DATA");
    return folder ? std::string(folder) : std::string();
}

}  // namespace cwdriver::PortMap
