// The text table of the current language: numbered composite format strings, looked up by the screens,
// and the numbered references ({=n}) that server messages carry.
#pragma once

#include "platform/json/Json.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>

// One element of a text table file.
struct LangJson {
    int32_t id = 0;
    std::string name;
};

template <> struct tw::JsonRecord<LangJson> {
    static constexpr auto fields =
        std::make_tuple(tw::JsonField("id", &LangJson::id), tw::JsonField("name", &LangJson::name));
};

// A text that is not a valid composite format string for its arguments.
class LangFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument of a text, held in its text form.
class LangArg {
public:
    LangArg(std::string text) : text_(std::move(text)) {}
    LangArg(const char* text) : text_(text ? text : "") {}
    LangArg(bool value) : text_(value ? "True" : "False") {}
    template <class N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
    LangArg(N value) : text_(textOf(value)) {}
    const std::string& text() const { return text_; }

private:
    template <class N> static std::string textOf(N value) {
        if constexpr (std::is_floating_point_v<N>)
            return shortestText(static_cast<double>(value));
        else
            return std::to_string(value);
    }
    // The shortest decimal form that reads back as the same number.
    static std::string shortestText(double value);
    std::string text_;
};

class Language {
public:
    static inline const std::string ZH = "zh";
    static inline const std::string CH = "ch";
    static inline const std::string EN = "en";
    static inline const std::string DE = "de";
    static inline const std::string ES = "es";
    static inline const std::string FR = "fr";
    static inline const std::string IT = "it";
    static inline const std::string JA = "ja";
    static inline const std::string KO = "ko";
    static inline const std::string PT = "pt";
    static inline const std::string RU = "ru";

    static inline std::map<int32_t, std::string> langXML;
    static inline std::string lang = EN;
    // A numbered reference inside a message: "{=", the shortest run of digits, "}".
    static inline const std::string pattern = "{=[\\d]*?}";

    // Adds every element of a JSON array of {"id", "name"}; a number already in the table is an error.
    static void ReadLangXml(const std::string& text);
    // The text with its arguments filled in; "" for a number not in the table. Format errors are raised.
    static std::string GetLang(int32_t id, std::initializer_list<LangArg> args = {});
    // As GetLang, but a number not in the table is an error (std::out_of_range).
    static std::string GetLangStrict(int32_t id, std::initializer_list<LangArg> args = {});
    // Every {=n} of the message replaced by the text of n. An empty or out-of-range n is an error.
    static std::string GetServerLang(const std::string& message);
    static void InitLanguage() { lang = EN; }
    static std::string GetNowLangue() { return EN; }
    // Whether the current language's calendar starts its weeks on Monday.
    static bool calendarMondayFirst();

    // {k} replaced by the k-th argument, {{ and }} by single braces; anything else is a LangFormatError.
    static std::string Format(const std::string& text, std::initializer_list<LangArg> args);
};
