#pragma once
// One item of a pick widget (drop-down, radio group): its id and the text
// shown for it.
#include <string>

namespace flx {

class StrNameLabel {
public:
    // An absent name or label is the empty text.
    explicit StrNameLabel(std::string name = "", std::string label = "")
        : name(std::move(name)), label(std::move(label)) {}

    std::string name;
    std::string label;

    StrNameLabel copy() const { return StrNameLabel(name, label); }
    std::string toString() const;

    // -1, 0 or 1 in ordinal (byte) order of the name / the label.
    static int sortByName(const StrNameLabel& a, const StrNameLabel& b);
    static int sortByLabel(const StrNameLabel& a, const StrNameLabel& b);
};

}  // namespace flx
