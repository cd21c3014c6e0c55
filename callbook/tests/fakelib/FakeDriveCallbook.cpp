// A stand-in for the drive callbooks' libraries, built under each of their names. Every function answers
// from canned files below the path it is given: "<CALL>.ans" holds a status number on its first line and
// the answer's bytes after it. FakeLastPath and FakeExitCalls let the tests see what was passed.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {
std::string gLastPath;
std::string gQRZFolder;
int gExitCalls = 0;

bool ReadAnswer(const std::string& file, long& status, std::string& payload)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string first;
    std::getline(in, first);
    status = std::strtol(first.c_str(), nullptr, 10);
    payload.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void Copy(const std::string& payload, char* buffer, size_t room)
{
    std::memcpy(buffer, payload.data(), std::min(payload.size(), room));
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* FakeLastPath()
{
    return gLastPath.c_str();
}

__attribute__((visibility("default"))) int FakeExitCalls()
{
    return gExitCalls;
}

__attribute__((visibility("default"))) int16_t LookupCallSign(char* path, char* call, int32_t length, char* buffer)
{
    gLastPath = path;
    long status = 0;
    std::string payload;
    if (!ReadAnswer(gLastPath + call + ".ans", status, payload))
        return -1;
    Copy(payload, buffer, size_t(length));
    return int16_t(status);
}

__attribute__((visibility("default"))) void sGetCallInfo(char* path, char* call, char* buffer, int32_t* status)
{
    gLastPath = path;
    long answer = 0;
    std::string payload;
    if (!ReadAnswer(gLastPath + "data/" + Upper(call) + ".ans", answer, payload)) {
        *status = 1101;
        return;
    }
    Copy(payload, buffer, 500);
    *status = int32_t(answer);
}

__attribute__((visibility("default"))) int16_t QRZInit(char* drive)
{
    gLastPath = drive;
    gQRZFolder = drive;
    long status = 0;
    std::string payload;
    return ReadAnswer(gQRZFolder + "/init.ans", status, payload) ? int16_t(status) : 0;
}

__attribute__((visibility("default"))) int16_t QRZSearch(int16_t, char* call, char*, char*, char* buffer, int16_t)
{
    long status = 0;
    std::string payload;
    if (!ReadAnswer(gQRZFolder + "/" + call + ".ans", status, payload))
        return 0;
    Copy(payload, buffer, 1000);
    return int16_t(status);
}

__attribute__((visibility("default"))) int16_t QRZExit()
{
    ++gExitCalls;
    return 0;
}

}  // extern "C"
