#pragma once
// A named group of options entries, in the order the screen lists them
// (the class name is spelled as the game's data has always spelled it).
// The category owns its entries.
#include <memory>
#include <string>
#include <vector>

#include "source/Option.h"

namespace game {

class OptionCatagory {
public:
    using Options = std::vector<std::unique_ptr<Option>>;

    OptionCatagory(std::string name, Options options) : _name(std::move(name)), _options(std::move(options)) {}

    const std::string& getName() const { return _name; }
    // The entries themselves; line i of the category is entry i.
    const Options& getOptions() const { return _options; }

    void addOption(std::unique_ptr<Option> opt) { _options.push_back(std::move(opt)); }
    // Removes (and frees) the first entry that is `opt`; nothing when it is
    // not one of them.
    void removeOption(const Option* opt);

private:
    std::string _name = "New Catagory";
    Options _options;
};

}  // namespace game
