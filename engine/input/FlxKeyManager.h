#pragma once
// Turns the stage's "keyDown"/"keyUp" events into one FlxInput per tracked
// key and answers state questions about single keys, key arrays, any key and
// no key.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "engine/input/FlxInput.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyList.h"
#include "engine/input/IFlxInputManager.h"

namespace platform {
class EventDispatcher;
class KeyboardEvent;
}  // namespace platform

namespace flx {

class FlxKeyManager : public IFlxInputManager {
public:
    // Listens to the current stage, when there is one.
    FlxKeyManager();
    // Listens to the given dispatcher (null: none).
    explicit FlxKeyManager(platform::EventDispatcher* stage);
    ~FlxKeyManager() override;
    FlxKeyManager(const FlxKeyManager&) = delete;
    FlxKeyManager& operator=(const FlxKeyManager&) = delete;

    // When false, key events change no key state (they are still resolved
    // and still stopped by preventDefaultKeys).
    bool enabled = true;
    // Keys whose events go no further than the keyboard's listener.
    std::vector<int> preventDefaultKeys;

    FlxKeyList pressed{FlxInputState::PRESSED, this};
    FlxKeyList justPressed{FlxInputState::JUST_PRESSED, this};
    FlxKeyList released{FlxInputState::RELEASED, this};
    FlxKeyList justReleased{FlxInputState::JUST_RELEASED, this};

    // One input per tracked key; filled by the subclass.
    std::vector<Ref<FlxInput>> _keyListArray;
    // Slot in _keyListArray by key code, -1 when the code is not tracked.
    // Codes outside [0, FlxKey::CODE_LIMIT) are never tracked.
    std::array<std::int16_t, FlxKey::CODE_LIMIT> _keyListMap;

    virtual void onKeyUp(platform::KeyboardEvent& event);
    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual int resolveKeyCode(const platform::KeyboardEvent& event) const;

    void handlePreventDefaultKeys(int keyCode, platform::KeyboardEvent& event);
    bool inKeyArray(std::span<const int> keys, const platform::KeyboardEvent& event) const;

    bool checkStatus(int keyCode, std::int32_t state) const;
    bool checkKeyArrayState(std::span<const int> keys, std::int32_t state) const;
    bool checkKeyArrayState(std::initializer_list<int> keys, std::int32_t state) const {
        return checkKeyArrayState(std::span<const int>(keys.begin(), keys.size()), state);
    }
    bool anyPressed(std::span<const int> keys) const { return checkKeyArrayState(keys, FlxInputState::PRESSED); }
    bool anyJustPressed(std::span<const int> keys) const {
        return checkKeyArrayState(keys, FlxInputState::JUST_PRESSED);
    }
    bool anyJustReleased(std::span<const int> keys) const {
        return checkKeyArrayState(keys, FlxInputState::JUST_RELEASED);
    }

    // The first key in list order in that state; -1 when none.
    int firstPressed() const;
    int firstJustPressed() const;
    int firstJustReleased() const;
    // The keys held (pressed or just pressed), in list order.
    std::vector<Ref<FlxInput>> getIsDown() const;
    // Null for an untracked code.
    FlxInput* getKey(int keyCode) const;
    void updateKeyStates(int keyCode, bool down);

    void update() override;
    // Releases every key (not reset): a held key reads just released in the
    // next step.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Drops the key inputs; later events change nothing.
    void destroy() override;

protected:
    // Registers a tracked key; codes outside the table's range are refused.
    void addKey(int keyCode);

private:
    // The stage's listeners outlive the manager (it never removes them),
    // so they reach it through this hook, cleared by the destructor.
    struct Hook {
        FlxKeyManager* manager = nullptr;
    };
    std::shared_ptr<Hook> _hook;

    void listen(platform::EventDispatcher* stage);
    void onKeyEvent(platform::KeyboardEvent& event, bool down);
    int firstWithState(std::int32_t state) const;
    const FlxBaseKeyList* listFor(std::int32_t state) const;
};

}  // namespace flx
