/*
 * Finds a text asset by id, parses it and returns its root element, or an empty one when there is
 * nothing to read.
 */
#include "engine/ui/U.h"

#include <memory>

#include "engine/system/FlxAssets.h"
#include "engine/util/FlxException.h"

namespace flx {

XmlElement U::xml(const std::string& id, const std::string& extension, bool /*elementCheck*/,
                  const std::string& folder) {
    std::string bareId = id;
    std::string dir = folder;
    // "raw:menu" with the extension "xml" becomes menu.xml, whatever the folder; a mixed-case
    // prefix such as "Raw:" is not recognised.
    if (bareId.rfind("raw:", 0) == 0 || bareId.rfind("RAW:", 0) == 0) {
        bareId.erase(0, 4);
        dir.clear();
    }
    const std::string path = dir + bareId + "." + extension;
    if (!FlxAssets::existsText(path)) return {};
    std::string text = FlxAssets::getText(path);
    if (text.empty()) return {};
    // Shared because a pugi node is only a handle into its document, which must outlive it; the
    // returned element receives both.
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size(), pugi::parse_default,
                                                                pugi::encoding_utf8);
    // A document that parses but holds no element is simply nothing.
    if (result.status == pugi::status_no_document_element) return {};
    // Other parse failures throw, which lets a caller tell broken text from a missing asset.
    if (!result)
        throw FlxException(std::string("XML error: ") + result.description() + " at offset " +
                           std::to_string(result.offset));
    pugi::xml_node root = document->document_element();
    if (!root) return {};
    return XmlElement(std::move(document), root);
}

}  // namespace flx
