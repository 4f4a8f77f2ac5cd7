// Data files (.jsn): LZMA-alone around scrambled JSON, decoded as the boot decodes them, then read by the two
// tables that ship as data files (the text table and the level table).
#include "FuzzSupport.h"

#include "gameplay/LevelCFG.h"
#include "resources/Functions.h"
#include "resources/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    std::string json;
    try {
        json = Functions::GetJsonByJsn(std::vector<uint8_t>(data, data + size));
    } catch (const std::exception&) {
        return 0; // the boot ends its sequence with this error
    }
    try {
        Language::ReadLangXml(json);
        for (const auto& [id, text] : Language::langXML) (void)Language::GetLang(id);
    } catch (const std::exception&) {}
    Language::langXML.clear();
    try {
        LevelCFG::InitCFG(json);
    } catch (const std::exception&) {}
    LevelCFG::XMLS.clear();
    LevelCFG::LISTS.clear();
    LevelCFG::MaxId = 0;
    return 0;
}
