#pragma once
// Small XML helpers shared by the toolkit's readers and the layout loader
// (not part of their interface).
#include <cctype>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "engine/ui/layout/XmlElement.h"

namespace flx::xmlsupport {

inline void lowerInPlace(std::string& s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

inline bool equalsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    return true;
}

// Element names are compared in lower case; `lower` is given in lower case.
inline bool tagIs(const pugi::xml_node& node, std::string_view lower) {
    return node.type() == pugi::node_element && equalsLower(node.name(), lower);
}

// The attribute of that exact name, or an empty one.
inline pugi::xml_attribute attribute(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return a;
    return {};
}

// The first element child of that (lower-case) name, or an empty node.
inline pugi::xml_node child(const pugi::xml_node& node, std::string_view lower) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (tagIs(c, lower)) return c;
    return {};
}

// The first element of the text, its document remembering `source`; empty
// when the text holds no element. Text that does not parse throws
// FlxException with the reader's message.
XmlElement parseDocument(std::string_view text, const std::string& source);

}  // namespace flx::xmlsupport
