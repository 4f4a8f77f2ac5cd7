// Folders, file writing, tolerant conversions, the byte scrambler and the data-file (.jsn) decoder.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/json/Json.h"

#include <cstdint>
#include <string>
#include <vector>

class Functions {
public:
    static inline const std::string filelink = "file://";
    static inline const std::string ResForder = "android";

    // The app data, packaged data and data folders; "file://" in front off Android.
    static std::string GetLocalPath();
    static std::string GetStreamAssetsPath();
    static std::string GetdataPath();

    // Once the path starts with "file://", every occurrence of it is removed.
    static std::string ReplaceFileStart(const std::string& path);
    static bool FileExists(const std::string& path);
    static std::string GetFileDirectory(const std::string& path);
    static void StreamWriter(const std::string& path, const std::string& text);
    static bool StreamWriter(const std::string& path, const std::vector<uint8_t>& bytes);
    static void DeleteDirectory(const std::string& path);

    static std::string ObjToStr(const tw::Json& value);
    static int32_t ObjToInt32(const tw::Json& value);
    static int64_t ObjToInt64(const tw::Json& value);
    static tw::DateTime ObjToDateTime(const tw::Json& value);
    static std::string DateTime2Str(const tw::DateTime& value);

    static uint8_t jied(uint8_t b);
    static uint8_t jiad(uint8_t b);
    static std::vector<uint8_t>& dllJie(std::vector<uint8_t>& bytes);
    static std::vector<uint8_t>& dllJia(std::vector<uint8_t>& bytes);

    // LZMA-alone around scrambled UTF-8 JSON -> the JSON text.
    static std::string GetJsonByJsn(const std::vector<uint8_t>& bytes);
};
