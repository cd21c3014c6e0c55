/*
 * Finds the device for a serial port number. DevicePath reads the map file whole, hands its bytes
 * to MappedDevice, and falls back to the numbered ttyS device when that gives nothing.
 * MappedDevice touches no file and works on bytes alone. The map is read anew on each call, so a
 * changed file counts from the next call on.
 */
#include "platform/plain/PortsFile.h"

#include "platform/plain/PlainText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PortsFile {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Gives a view into the same bytes, so the caller's text must outlive it.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Folds A to Z only, whatever the locale.
bool SameWithoutCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The whole content of a regular file; false for anything else, which is not even opened where a
// look tells (the open of a FIFO would wait for a writer) and is let go where the open shows it.
bool ReadRegularFile(const std::string& path, std::string& content)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Should a FIFO take the path's place after the stat, O_NONBLOCK keeps this open from waiting;
    // the fstat then looks at what was really opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[4096];
    while (whole) {
        // A read broken off by a signal is tried again; any other error gives false, though
        // content may then hold a part.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            content.append(buffer, size_t(n));
        else if (n == 0)
            break;
        else if (errno != EINTR)
            whole = false;
    }
    ::close(fd);
    return whole;
}

}  // namespace

std::string MappedDevice(std::string_view fileBytes, int portNumber)
{
    // Owns the bytes that every view below points into.
    const std::string text = PlainText::TextBytes(fileBytes);
    std::string_view rest(text);
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")  // a byte-order mark
        rest.remove_prefix(3);
    const std::string wanted = "COM" + std::to_string(portNumber);
    bool inPorts = false;
    while (!rest.empty()) {
        const size_t cut = rest.find_first_of("\r\n");
        const std::string_view raw = rest.substr(0, cut);
        // Cuts after one character, so CR LF leaves an empty line, which is skipped.
        rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
        const std::string_view line = Trimmed(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            inPorts = SameWithoutCase(line, "[Ports]");
            continue;
        }
        const size_t equals = line.find('=');
        // The whole key must match: "COM1" does not take the line of "COM10".
        if (!inPorts || equals == std::string_view::npos || !SameWithoutCase(Trimmed(line.substr(0, equals)), wanted))
            continue;
        // Only the first "=" divides, so a device name may hold another.
        const std::string_view device = Trimmed(line.substr(equals + 1));
        // Each line by itself: a file of an earlier build was written in Windows-1252.
        return PlainText::IsUtf8(raw) ? std::string(device) : PlainText::Cp1252ToUtf8(device);
    }
    return {};
}

std::string DevicePath(const std::string& dataFolder, int portNumber)
{
    if (portNumber <= 0)
        return {};
    std::string content;
    if (!dataFolder.empty() && ReadRegularFile(dataFolder + "/" + kFileName, content)) {
        std::string device = MappedDevice(content, portNumber);
        if (!device.empty())
            return device;
    }
    // COM1 gives /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

}  // namespace PortsFile
