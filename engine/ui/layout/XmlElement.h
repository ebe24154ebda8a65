#pragma once
// An element of a parsed layout document. The handle keeps the whole
// document alive, so an element taken out of U::xml (or any child of it)
// stays valid as long as someone holds it. Empty when nothing was read.
//
// A document read by id remembers it (`sourceId`), and so does every
// element reached from it or copied out of it: what a loader skips is
// reported under the id of the document it came from.
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace flx {

class XmlElement {
public:
    XmlElement() = default;
    XmlElement(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node,
               std::shared_ptr<const std::string> source = nullptr)
        : _document(std::move(document)), _node(node), _source(std::move(source)) {}

    explicit operator bool() const { return static_cast<bool>(_node); }
    const pugi::xml_node& node() const { return _node; }
    const pugi::xml_node* operator->() const { return &_node; }
    // Another element of the same document (a child, a sibling), sharing it.
    XmlElement at(pugi::xml_node other) const { return XmlElement(_document, other, _source); }
    const std::shared_ptr<pugi::xml_document>& document() const { return _document; }
    // The id or file the document was read under; empty for one made in code.
    std::string_view sourceId() const { return _source ? std::string_view(*_source) : std::string_view(); }
    const std::shared_ptr<const std::string>& source() const { return _source; }

private:
    std::shared_ptr<pugi::xml_document> _document;
    pugi::xml_node _node;
    std::shared_ptr<const std::string> _source;
};

}  // namespace flx
