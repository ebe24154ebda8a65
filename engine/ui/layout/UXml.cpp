// The XML half of the toolkit's helpers: attribute readers, value tests,
// conditions, and reading, copying, printing and writing documents.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/graphics/FlxNumberReading.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/FlxAssets.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/util/FlxException.h"
#include "engine/util/FlxRegex.h"
#include "platform/JsonNesting.h"
#include "platform/Storage.h"

namespace flx {

namespace {

constexpr std::string_view kParseHexError = "U.parseHex() unable to parse hex String ";

// Splits on a whole string and keeps empty parts. The separator must not be empty, because the
// search would then never move forward.
std::vector<std::string> splitAll(std::string_view text, std::string_view sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

// Whether the first match of `re` in `text` covers the whole text.
bool wholeMatch(const FlxRegex& re, std::string_view text) {
    // The patterns used with this are not anchored, so the match position does that work: for
    // "12a" the digits match from 0 to 2, but the text ends at 3, and the answer is no.
    const auto m = re.match(text);
    return m && m->start() == 0 && m->end() == text.size();
}

// pugixml hands over its output in pieces, so each call appends to what is already there.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

// Names of files on disk: relative, inside the working directory.
void checkDiskName(const std::string& file) {
    // A zero byte is refused because the C file functions would end the name there and open a
    // different file.
    bool bad = file.empty() || file.front() == '/' || file.find('\0') != std::string::npos;
    if (!bad) {
        for (const std::string& part : splitAll(file, "/"))
            if (part == "..") bad = true;
    }
    if (bad) {
        std::string shown;
        // Zero bytes are spelled out as a visible \0 so that the message shows the complete name.
        for (char c : file) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        throw FlxException("Refused file name \"" + shown +
                           "\": only relative names inside the data folder, without \"..\", are read or written");
    }
}

}  // namespace

// ---- documents ----

XmlElement xmlsupport::parseDocument(std::string_view text, const std::string& source) {
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // A document that parses but holds no element is simply nothing.
    if (result.status == pugi::status_no_document_element) return {};
    if (!result)
        throw FlxException(std::string("XML error: ") + result.description() + " at offset " +
                           std::to_string(result.offset));
    pugi::xml_node root = document->document_element();
    if (!root) return {};
    return XmlElement(std::move(document), root, std::make_shared<const std::string>(source));
}

// A "raw:" or "RAW:" prefix drops the folder, so "raw:data/ui" with extension "xml" reads
// "data/ui.xml". A missing or empty text gives an empty element, while malformed XML throws. The
// element remembers the id as it was passed, prefix included.
XmlElement U::xml(const std::string& id, const std::string& extension, bool /*elementCheck*/,
                  const std::string& folder) {
    std::string bareId = id;
    std::string dir = folder;
    if (bareId.rfind("raw:", 0) == 0 || bareId.rfind("RAW:", 0) == 0) {
        bareId.erase(0, 4);
        dir.clear();
    }
    const std::string path = dir + bareId + "." + extension;
    if (!FlxAssets::existsText(path)) return {};
    const std::string text = FlxAssets::getText(path);
    if (text.empty()) return {};
    return xmlsupport::parseDocument(text, id);
}

// The folder becomes part of the id, so the default folder and extension of xml() still apply
// around it.
XmlElement U::getXML(const std::string& id, const std::string& folder) {
    return xml(folder.empty() ? id : folder + "/" + id);
}

// A missing or empty text is null, while text that cannot be parsed throws; callers can tell
// absence from damage. There is no raw prefix here: folder, id and extension are always joined.
Dynamic U::json(const std::string& id, const std::string& extension, const std::string& folder) {
    const std::string path = folder + id + "." + extension;
    if (!FlxAssets::existsText(path)) return nullptr;
    const std::string text = FlxAssets::getText(path);
    if (text.empty()) return nullptr;
    // The depth is checked on the text, so a document nested too deeply is refused before a tree
    // is built from it.
    if (!platform::jsonNestingWithin(text, 64)) throw FlxException("JSON error: " + path + " nests deeper than 64 levels");
    try {
        // The ordered variant keeps object members in the order in which the file lists them.
        return Dynamic::fromJson(nlohmann::ordered_json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        throw FlxException(std::string("JSON error: ") + e.what());
    }
}

// Reads from disk, not from the assets. A file that cannot be opened gives an empty element, but a
// refused name or malformed content throws.
XmlElement U::readXml(const std::string& file) {
    checkDiskName(file);
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return xmlsupport::parseDocument(text, file);
}

// The name is checked first and the text is put together in memory before anything is written, so
// a refused name or a failure while printing leaves the disk untouched.
void U::writeXml(const XmlElement& data, const std::string& file, bool wrap, bool header) {
    checkDiskName(file);
    std::string text;
    if (header) text += "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
    // Adds an outer data element around the printed one, which makes the wrapped element a child
    // of the root when the file is read again.
    if (wrap) text += "<data>\n";
    text += printXml(data);
    if (wrap) text += "</data>";
    if (!platform::writeAtomically(file, text))
        throw FlxException("Cannot write \"" + file + "\": " + std::strerror(errno));
}

std::string U::printXml(const XmlElement& data) {
    if (!data) return {};
    StringWriter out;
    // Raw format adds no indentation or line breaks; formatXml relies on that and adds its own.
    data->print(out, "", pugi::format_raw, pugi::encoding_utf8);
    // A member of a local object is not moved automatically on return, so the explicit move saves
    // copying the whole text.
    return std::move(out.text);
}

// The copy lives in a document of its own, so edits to it do not reach the original and it
// outlives it. The source name is carried over.
XmlElement U::copyXml(const XmlElement& data) {
    if (!data) return {};
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node copy = document->append_copy(data.node());
    return XmlElement(std::move(document), copy, data.source());
}

// Takes an element out of its tree. One that is already at the top is returned as it is, not
// copied.
XmlElement U::unparentXML(const XmlElement& data) {
    if (!data) return {};
    pugi::xml_node parent = data->parent();
    if (!parent || parent.type() == pugi::node_document) return data;
    // The copy must be made before the removal, because remove_child destroys the node and
    // everything below it. From then on the element passed in must not be used; the returned one
    // replaces it.
    XmlElement detached = copyXml(data);
    parent.remove_child(data.node());
    return detached;
}

// Splits the raw print between tags and indents each piece with tabs by its depth. For an a
// element holding an empty b, the lines are the opening a, then b with one tab, then the closing a
// with none.
std::string U::formatXml(const XmlElement& data) {
    static const FlxRegex kBetweenTags(">[^`<]*<");
    const std::string marked = kBetweenTags.replace(printXml(data), ">___SPLITHERE___<", true);
    std::string result;
    int level = 0;
    for (const std::string& line : splitAll(marked, "___SPLITHERE___")) {
        // The level is held at 0 or above here because a negative number cast to an unsigned size
        // would ask for an enormous run of tabs.
        result.append(static_cast<std::size_t>(std::max(level, 0)), '\t');
        if (line.size() >= 2 && line[0] == '<' && line[1] == '/') {
            // The line was indented for the depth of the content, so a closing tag takes one tab
            // back to line up with its opening tag.
            if (!result.empty() && result.back() == '\t') result.pop_back();
            --level;
        } else if (line.size() >= 2 && line.back() == '>' && line[line.size() - 2] != '/' &&
                   line[line.size() - 2] != '-') {
            ++level;
        }
        result += line;
        result += '\n';
    }
    return result;
}

// ---- attribute readers ----

bool U::hasAttribute(const XmlElement& data, std::string_view att) {
    return static_cast<bool>(xmlsupport::attribute(data.node(), att));
}

// The default is for a missing attribute only: one that is present but empty gives an empty
// string. Lowering applies to the attribute's text, never to the default.
std::string U::xml_str(const XmlElement& data, std::string_view att, bool lowerCase, const std::string& default_) {
    const pugi::xml_attribute a = xmlsupport::attribute(data.node(), att);
    if (!a) return default_;
    std::string text = a.value();
    if (lowerCase) xmlsupport::lowerInPlace(text);
    return text;
}

// An empty name counts as no name, so id is used then as well. The result is in lower case, so
// lookups by name must use lower case too.
std::string U::xml_name(const XmlElement& data) {
    std::string name = xml_str(data, "name", true);
    if (name.empty()) name = xml_str(data, "id", true);
    return name;
}

// The default covers a missing attribute only; a present one with any text other than "true" or
// "1" is false, even when the default is true.
bool U::xml_bool(const XmlElement& data, std::string_view att, bool default_) {
    const pugi::xml_attribute a = xmlsupport::attribute(data.node(), att);
    return a ? boolify(a.value()) : default_;
}

// Text that is not an integer reads as 0, not as the default, which is kept for a missing
// attribute.
int U::xml_i(const XmlElement& data, std::string_view att, int default_) {
    const pugi::xml_attribute a = xmlsupport::attribute(data.node(), att);
    return a ? readInteger(a.value()).value_or(0) : default_;
}

double U::xml_f(const XmlElement& data, std::string_view att, double default_) {
    const pugi::xml_attribute a = xmlsupport::attribute(data.node(), att);
    return a ? readReal(a.value()) : default_;
}

namespace {

// Empty text means no colour, while text that is not a colour throws, so a typing mistake in a
// layout is reported instead of being replaced by a default.
std::optional<FlxColor> colorOf(const std::string& lowerText) {
    if (lowerText.empty()) return std::nullopt;
    const std::optional<FlxColor> c = FlxColor::fromString(lowerText);
    if (!c) throw FlxException(std::string(kParseHexError) + lowerText);
    return c;
}

}  // namespace

// A missing and an empty attribute both end in the default, because both reach colorOf as empty
// text; an unreadable colour throws.
std::optional<FlxColor> U::xml_color(const XmlElement& data, std::string_view att, bool /*cast*/,
                                     std::optional<FlxColor> default_) {
    const std::optional<FlxColor> c = colorOf(xml_str(data, att, true));
    return c ? c : default_;
}

// Here, unlike in xml_str, an empty attribute also gives the default. Items are not trimmed and
// empty ones are kept, so "a,,b" has three items.
std::optional<std::vector<std::string>> U::xml_strArray(const XmlElement& data, std::string_view att,
                                                        bool lowerCase,
                                                        std::optional<std::vector<std::string>> default_) {
    const std::string text = xml_str(data, att, lowerCase);
    if (text.empty()) return default_;
    return splitAll(text, ",");
}

std::optional<std::vector<int>> U::xml_iArray(const XmlElement& data, std::string_view att) {
    const auto items = xml_strArray(data, att);
    if (!items || items->empty()) return std::nullopt;
    std::vector<int> out;
    out.reserve(items->size());
    // An unreadable item becomes 0 so that the rest keep their index.
    for (const std::string& s : *items) out.push_back(readInteger(s).value_or(0));
    return out;
}

std::optional<std::vector<double>> U::xml_fArray(const XmlElement& data, std::string_view att) {
    const auto items = xml_strArray(data, att);
    if (!items || items->empty()) return std::nullopt;
    std::vector<double> out;
    out.reserve(items->size());
    for (const std::string& s : *items) out.push_back(readReal(s));
    return out;
}

std::optional<std::vector<std::optional<FlxColor>>> U::xml_colorArray(const XmlElement& data, std::string_view att,
                                                                      bool /*cast*/) {
    const auto items = xml_strArray(data, att);
    if (!items || items->empty()) return std::nullopt;
    std::vector<std::optional<FlxColor>> out;
    out.reserve(items->size());
    // An empty item stays in the list as no colour, holding its place, while one unreadable item
    // throws and the whole list is lost.
    for (const std::string& s : *items) out.push_back(colorOf(s));
    return out;
}

// The default is used for a missing attribute only; one whose text is not a point gives null, so
// callers must be ready for null even when they pass a default.
FlxPoint* U::xml_pt(const XmlElement& data, std::string_view att, FlxPoint* default_) {
    const pugi::xml_attribute a = xmlsupport::attribute(data.node(), att);
    return a ? pointify(std::string(a.value())) : default_;
}

std::string U::xml_gfx(const XmlElement& data, std::string_view att, bool /*test*/) {
    // Whether the image exists changes nothing: the path is the answer
    // either way, and a missing image is the widget's business.
    const std::string text = xml_str(data, att);
    return text.empty() ? std::string() : gfx(text);
}

platform::BlendMode U::xml_blend(const XmlElement& data, std::string_view att) {
    return blendModeFromString(xml_str(data, att, true, "normal"));
}

// ---- value helpers ----

bool U::boolify(std::string_view text) {
    std::string lower(text);
    xmlsupport::lowerInPlace(lower);
    return lower == "true" || lower == "1";
}

// Accepts forms such as "(10, 20)" and "10x20". Brackets, spaces, equals signs and colons are
// removed first, and exactly one separator must then remain: "10" and "1x2x3" both give null.
FlxPoint* U::pointify(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    std::string s;
    s.reserve(text->size());
    for (char c : *text)
        if (c != '(' && c != ')' && c != ' ' && c != '=' && c != ':') s += c;
    // A lower-case x separates the numbers only when there is no comma, so an x in text that has a
    // comma is left in place.
    if (s.find(',') == std::string::npos)
        for (char& c : s)
            if (c == 'x') c = ',';
    const std::size_t comma = s.find(',');
    if (comma == std::string::npos || s.find(',', comma + 1) != std::string::npos) return nullptr;
    const std::string_view all(s);
    return FlxPoint::get(readReal(all.substr(0, comma)), readReal(all.substr(comma + 1)));
}

// Case is ignored, and both missing and unknown names fall back to the normal mode, so a wrong
// name in a layout never stops loading.
platform::BlendMode U::blendModeFromString(const std::optional<std::string>& text) {
    if (!text) return platform::BlendMode::NORMAL;
    std::string lower = *text;
    xmlsupport::lowerInPlace(lower);
    return platform::parseBlendMode(lower).value_or(platform::BlendMode::NORMAL);
}

bool U::isStrNum(const std::optional<std::string>& text) {
    static const FlxRegex kNumber("-?([0-9]+)?(\\.)?([0-9]*)?");
    // Empty text is refused by hand because every part of the pattern is optional and it would
    // match.
    if (!text || text->empty()) return false;
    return wholeMatch(kNumber, *text);
}

bool U::isStrInt(std::string_view text) {
    static const FlxRegex kInt("[0-9]+");
    return wholeMatch(kInt, text);
}

// Needs digits on both sides of the point and allows no sign: "1.5" passes, while "5", ".5" and
// "-1.5" do not.
bool U::isStrFloat(std::string_view text) {
    static const FlxRegex kFloat("[0-9]+\\.[0-9]+");
    return wholeMatch(kFloat, text);
}

// "50%" gives 0.5. Anything that is not an unsigned number followed by a final percent sign gives
// NaN, which callers must detect with isnan, since NaN is not equal to itself.
double U::perc_to_float(std::string_view text) {
    static const FlxRegex kUnsigned("([0-9]+)?(\\.)?([0-9]*)?");
    const std::size_t last = text.rfind('%');
    if (last == std::string_view::npos || last + 1 != text.size()) return std::nan("");
    const std::string_view number = text.substr(0, last);
    if (!wholeMatch(kUnsigned, number)) return std::nan("");
    return readReal(number) / 100;
}

// ---- conditions ----

bool U::checkBuildFlag(std::string_view flag) {
    std::string lower(flag);
    xmlsupport::lowerInPlace(lower);
    for (std::string_view f : {"desktop", "lime_next", "next", "sys", "windows", "cpp"})
        if (lower == f) return true;
    return false;
}

// Reads both texts as the named type and then compares. A missing type, an unknown type or an
// operator the type does not support gives false, and a missing operator means equality. Type
// names and operators must match exactly.
bool U::compareStringVars(const std::optional<std::string>& a, const std::optional<std::string>& b,
                          const std::optional<std::string>& type, const std::optional<std::string>& opText) {
    if (!type) return false;
    const std::string op = opText.value_or("==");
    const bool eq = op == "==" || op == "=";
    const bool ne = op == "!==" || op == "!=";
    if (*type == "bool") {
        // A missing value counts as false, so it equals "false" or any text that boolify does not
        // accept.
        const bool x = a && boolify(*a);
        const bool y = b && boolify(*b);
        return eq ? x == y : ne ? x != y : false;
    }
    if (*type == "int") {
        // Missing and unreadable values both count as 0, so "abc" equals "0" here.
        const int x = a ? readInteger(*a).value_or(0) : 0;
        const int y = b ? readInteger(*b).value_or(0) : 0;
        if (eq) return x == y;
        if (ne) return x != y;
        if (op == "<") return x < y;
        if (op == ">") return x > y;
        if (op == "<=") return x <= y;
        if (op == ">=") return x >= y;
        return false;
    }
    if (*type == "float") {
        // A missing value becomes NaN, so every test but inequality fails, even with both sides
        // missing; this differs from the int case, where two missing values are equal.
        const double x = a ? readReal(*a) : std::nan("");
        const double y = b ? readReal(*b) : std::nan("");
        if (eq) return x == y;
        if (ne) return !(x == y);
        if (op == "<") return x < y;
        if (op == ">") return x > y;
        if (op == "<=") return x <= y;
        if (op == ">=") return x >= y;
        return false;
    }
    if (*type == "string") {
        // Two missing values are the same, but a missing value differs from an empty string.
        // Ordering operators give false for strings.
        const bool same = a.has_value() == b.has_value() && (!a || *a == *b);
        return eq ? same : ne ? !same : false;
    }
    return false;
}

// Knows these six spellings only; the single "=" that compareStringVars accepts is unknown here
// and gives false.
bool U::test_int(int a, std::string_view op, int b) {
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == "==") return a == b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    return false;
}

// The int converts to double exactly, so no precision is lost on that side. If a is NaN, "!=" is
// true and the other operators are false.
bool U::test_float(double a, std::string_view op, int b) {
    const double y = b;
    if (op == "!=") return !(a == y);
    if (op == "<") return a < y;
    if (op == "<=") return a <= y;
    if (op == "==") return a == y;
    if (op == ">") return a > y;
    if (op == ">=") return a >= y;
    return false;
}

}  // namespace flx
