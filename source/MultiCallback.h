#pragma once
// A join of named callbacks: each add hands out a fire function, and the
// final callback runs once, from the fire function that brings the count of
// pending ones to zero. Firing one twice only logs it.
//
// Ids are numbered in the order they were added ("0:introComplete",
// "1:song:..."), so the same name added twice still gives two ids. The fire
// functions share the join's state, so one that outlives the join is
// harmless: it only logs, or does nothing once the state is gone.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class MultiCallback {
public:
    using Callback = std::function<void()>;

    // logId set: every event is traced as logId + ": " + message.
    explicit MultiCallback(Callback callback, std::optional<std::string> logId = std::nullopt);

    // A null name (std::nullopt) is "untitled".
    std::function<void()> add(const std::optional<std::string>& id = std::string("untitled"));

    std::vector<std::string> getFired() const;
    // Sorted by id text.
    std::vector<std::string> getUnfired() const;
    void log(const std::string& msg) const;

    int length() const;
    int numRemaining() const;

private:
    struct State {
        Callback callback;
        std::optional<std::string> logId;
        int length = 0;
        int numRemaining = 0;
        std::map<std::string, std::function<void()>> unfired;
        std::vector<std::string> fired;

        void log(const std::string& msg) const;
        void fire(const std::string& fullId);
    };

    std::shared_ptr<State> _state;
};

}  // namespace game
