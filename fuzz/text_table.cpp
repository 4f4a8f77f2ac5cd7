// The text table of a language (the decoded text of lang/<language>.jsn): read, then every text formatted as
// the screens format it and referred to from a server message.
#include "FuzzSupport.h"

#include "resources/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    try {
        Language::ReadLangXml(std::string(tw::fuzz::Text(data, size)));
    } catch (const std::exception&) {}
    std::string message;
    for (const auto& [id, text] : Language::langXML) {
        try {
            (void)Language::GetLang(id, {7, "seven", 2.5f, true});
        } catch (const LangFormatError&) {}
        if (message.size() < 4096) message += "{=" + std::to_string(id) + "} ";
    }
    try {
        (void)Language::GetServerLang(message + "{=} {=99999999999}");
    } catch (const std::exception&) {}
    Language::langXML.clear();
    return 0;
}
