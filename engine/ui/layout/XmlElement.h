#pragma once
// An element of a parsed layout document. The handle keeps the whole
// document alive, so an element taken out of U::xml (or any child of it)
// stays valid as long as someone holds it. Empty when nothing was read.
#include <memory>

#include <pugixml.hpp>

namespace flx {

class XmlElement {
public:
    XmlElement() = default;
    XmlElement(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node)
        : _document(std::move(document)), _node(node) {}

    explicit operator bool() const { return static_cast<bool>(_node); }
    const pugi::xml_node& node() const { return _node; }
    const pugi::xml_node* operator->() const { return &_node; }
    // Another element of the same document (a child, a sibling), sharing it.
    XmlElement at(pugi::xml_node other) const { return XmlElement(_document, other); }
    const std::shared_ptr<pugi::xml_document>& document() const { return _document; }

private:
    std::shared_ptr<pugi::xml_document> _document;
    pugi::xml_node _node;
};

}  // namespace flx
