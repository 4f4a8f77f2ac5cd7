// Resource packages as the content tool makes them (zip archives), and finished responses that carry
// them, for the tests of the managers that take packages over.
#pragma once

#include "platform/io/Web.h"
#include "platform/package/Builders.h"
#include "resources/DataFiles.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tw::test {

// A finished file:// response whose body is `bytes`, kept as `folder`/`name`.
inline std::shared_ptr<WebRequest> Respond(const std::string& folder, const std::string& name, const Bytes& bytes) {
    const std::string path = folder + "/" + name;
    WriteFile(path, bytes);
    auto request = WebRequest::Get("file://" + path);
    // A file request completes inside one poll; a few more are only a safety margin.
    for (int i = 0; i < 8 && !request->isDone(); ++i) WebClient::Main().poll();
    return request;
}

// A page of 2 x 2 squares side by side, one colour each.
inline Bytes SquaresPng(const std::vector<std::array<uint8_t, 3>>& colours) {
    const int width = 2 * static_cast<int>(colours.size());
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x) {
            const auto& c = colours[static_cast<size_t>(x / 2)];
            rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
        }
    return MakePng(width, 2, rgba);
}

// An atlas package: "<stem>.atlas" first, its page "<stem>.png" beside it, one 2 x 2 sprite per name.
inline Bytes AtlasPackage(const std::string& stem, const std::vector<std::string>& sprites) {
    std::string json = "{\"page\": \"" + stem + ".png\", \"sprites\": [";
    std::vector<std::array<uint8_t, 3>> colours;
    for (size_t i = 0; i < sprites.size(); ++i) {
        json += std::string(i ? "," : "") + "{\"name\": \"" + sprites[i] + "\", \"rect\": [" + std::to_string(2 * i) +
                ", 0, 2, 2]}";
        colours.push_back({static_cast<uint8_t>(40 * i), 0, 255});
    }
    json += "]}";
    return MakeZip({{stem + ".atlas", ToBytes(json)}, {stem + ".png", SquaresPng(colours)}});
}

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace tw::test
