#pragma once
// One line of the options screen inside a category: the label to show, a
// description for the screen's bottom line, and what ACCEPT (press) and, for
// an entry that holds a value, LEFT and RIGHT do. The concrete entries are
// in source/Options.h.
//
// The label of a new entry is its updateDisplay(), which a base constructor
// cannot reach in C++ (the concrete part does not exist yet), so entries are
// made through Option::make: it constructs the entry and then fills
// `display`. Every updateDisplay reads only the save data and statics.
#include <memory>
#include <string>
#include <utility>

namespace game {

class Option {
public:
    Option() = default;
    virtual ~Option() = default;
    Option(const Option&) = delete;
    Option& operator=(const Option&) = delete;

    // Shown after " - Description - " on the bottom line while selected.
    std::string description;
    std::string display;
    // True for entries changed with LEFT and RIGHT; only those are sent them.
    bool acceptValues = false;

    // Constructs a T and sets its label from its updateDisplay().
    template <class T, class... Args>
    static std::unique_ptr<T> make(Args&&... args) {
        auto option = std::make_unique<T>(std::forward<Args>(args)...);
        option->display = option->updateDisplay();
        return option;
    }

    // The accept action; true tells the screen to rebuild the label.
    virtual bool press();
    // The label for the setting's current value.
    virtual std::string updateDisplay();
    // LEFT and RIGHT of a value entry; false when the step is refused.
    virtual bool left();
    virtual bool right();

    const std::string& getDisplay() const { return display; }
    bool getAccept() const { return acceptValues; }
    const std::string& getDescription() const { return description; }
};

}  // namespace game
