#include "resources/Functions.h"

#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "resources/LZMA4.h"
#include "resources/Scrambler.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

std::string withLink(const std::string& folder) {
    return tw::AppFolders::isAndroid() ? folder : Functions::filelink + folder;
}

// Gives 0 for null, for text that is not wholly a number and for values outside Int, so a caller
// cannot tell these from a real 0.
template <class Int> Int parseInt(const tw::Json& value) {
    if (value.is_null()) return 0;
    if (value.is_number_integer()) {
        auto v = value.get<long long>();
        // Checked before the cast so that a large value is not cut down to a wrong one: 3000000000
        // read as int32_t gives 0.
        if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return 0;
        return static_cast<Int>(v);
    }
    std::string text = Functions::ObjToStr(value);
    // Surrounding white space is allowed, as in the usual integer parsers.
    auto first = text.find_first_not_of(" \t\r\n");
    auto last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return 0;
    const char* b = text.data() + first;
    const char* e = text.data() + last + 1;
    // from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
    if (*b == '+') ++b;
    Int out = 0;
    auto [ptr, ec] = std::from_chars(b, e, out);
    // The whole trimmed text must be used up: " 42 " gives 42, but "12x" and "1.5" stop early and
    // give 0, and an overflow sets ec.
    if (ec != std::errc() || ptr != e) return 0;
    return out;
}

} // namespace

std::string Functions::GetLocalPath() { return withLink(tw::AppFolders::appDataPath()); }
std::string Functions::GetStreamAssetsPath() { return withLink(tw::AppFolders::packagedDataPath()); }
std::string Functions::GetdataPath() { return withLink(tw::AppFolders::dataPath()); }

std::string Functions::ReplaceFileStart(const std::string& path) {
    if (path.rfind(filelink, 0) != 0) return path;
    std::string out = path;
    for (size_t at; (at = out.find(filelink)) != std::string::npos;) out.erase(at, filelink.size());
    return out;
}

bool Functions::FileExists(const std::string& path) { return tw::files::Exists(ReplaceFileStart(path)); }

std::string Functions::GetFileDirectory(const std::string& path) {
    std::string p = path;
    // Backslashes are turned first so that one search for "/" finds the last separator in either
    // style: "a\b\c.txt" gives "a/b".
    std::replace(p.begin(), p.end(), '\\', '/');
    p = ReplaceFileStart(p);
    auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

static bool writeFile(const std::string& pathIn, const uint8_t* data, size_t size) {
    std::string path = Functions::ReplaceFileStart(pathIn);
    std::string error;
    std::string dir = Functions::GetFileDirectory(path);
    bool ok =
        (dir.empty() || tw::files::CreateDirectories(dir, &error)) && tw::files::WriteAtomic(path, data, size, &error);
    if (!ok) tw::Log::Info("文件写入失败:" + path + " Error:" + error);
    return ok;
}

// The result is dropped, so a failed write shows only in the log.
void Functions::StreamWriter(const std::string& path, const std::string& text) {
    writeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool Functions::StreamWriter(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

void Functions::DeleteDirectory(const std::string& path) {
    std::string p = ReplaceFileStart(path);
    // A folder that does not exist counts as deleted and logs nothing.
    if (!tw::files::DirectoryExists(p)) return;
    std::string error;
    if (!tw::files::RemoveDirectory(p, &error))
        tw::Log::Warning("Folder could not be deleted: " + p + " Error:" + error);
}

std::string Functions::ObjToStr(const tw::Json& value) {
    if (value.is_null()) return "";
    // Strings are returned without the JSON quotes, which lets parseInt and the date parser read
    // them directly.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    return tw::WriteJson(value);
}

int32_t Functions::ObjToInt32(const tw::Json& value) { return parseInt<int32_t>(value); }
int64_t Functions::ObjToInt64(const tw::Json& value) { return parseInt<int64_t>(value); }

tw::DateTime Functions::ObjToDateTime(const tw::Json& value) {
    if (value.is_null()) return tw::DateTime::Now();
    auto parsed = tw::DateTime::Parse(ObjToStr(value));
    // Text that does not parse gives the current time, just as null does.
    return parsed ? *parsed : tw::DateTime::Now();
}

std::string Functions::DateTime2Str(const tw::DateTime& value) { return value.ToString(); }

uint8_t Functions::jied(uint8_t b) { return scrambler::Unscramble(b); }
uint8_t Functions::jiad(uint8_t b) { return scrambler::Scramble(b); }

std::vector<uint8_t>& Functions::dllJie(std::vector<uint8_t>& bytes) {
    scrambler::UnscrambleInPlace(bytes.data(), bytes.size());
    return bytes;
}

std::vector<uint8_t>& Functions::dllJia(std::vector<uint8_t>& bytes) {
    scrambler::ScrambleInPlace(bytes.data(), bytes.size());
    return bytes;
}

std::string Functions::GetJsonByJsn(const std::vector<uint8_t>& bytes) {
    // The order matters: the scrambled bytes are inside the compressed stream, so they can be
    // unscrambled only after decompression.
    std::vector<uint8_t> d = LZMA4::Decompress(bytes);
    dllJie(d);
    return std::string(d.begin(), d.end());
}
