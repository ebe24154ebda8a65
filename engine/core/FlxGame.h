#pragma once
// The engine's root display object and the owner of the frame loop. Main
// creates exactly one and adds it to the stage; FlxG::game refers to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FlxStateClass.h"
#include "engine/util/Ref.h"
#include "platform/display/Sprite.h"

namespace flx {

class FlxSoundTray;
class FlxState;

class FlxGame : public platform::Sprite {
public:
    // A width or height of 0 takes the stage's; a null initialState is the
    // plain FlxState.
    FlxGame(int gameWidth = 0, int gameHeight = 0, FlxStateClass initialState = {}, double zoom = 1,
            int updateFramerate = 60, int drawFramerate = 60, bool skipSplash = false, bool startFullscreen = false);
    ~FlxGame() override;

    int focusLostFramerate = 10;
    Ref<FlxSoundTray> soundTray;
    int ticks = 0;
    // Displayed frames so far: set with ticks, so the first frame is 1. Input
    // actions key their once-per-frame answer on it; ticks can repeat between
    // frames (a coarse or frozen clock), frames cannot.
    std::uint64_t frameCount = 0;
    bool filtersEnabled = true;
    // The clock: whole milliseconds since program start.
    int (*getTimer)() = nullptr;

    // Runs once when the game object joins the stage.
    void create();
    void onEnterFrame();
    void step();
    void update();
    void updateElapsed();
    void updateInput();
    void draw();
    // Makes the requested state current.
    void switchState();
    void resetGame();
    void gameStart();
    void onFocus();
    void onFocusLost();
    void onResize();
    void resizeGame(int width, int height);
    int getTicks() const;

    // The display list has no filter kinds yet: the list is kept and, after
    // each update step, chosen as this object's filters while
    // filtersEnabled is set.
    using FilterList = std::vector<Ref<RefCounted>>;
    void setFilters(FilterList filters);
    // The filters chosen by the last update step; null for none.
    const FilterList* filters() const { return _appliedFilters; }

    FlxState* state() const { return _state.get(); }
    platform::Sprite* inputContainer() const { return _inputContainer.get(); }
    double elapsedMS() const { return _elapsedMS; }
    double stepMS() const { return _stepMS; }
    double maxAccumulation() const { return _maxAccumulation; }
    double accumulator() const { return _accumulator; }

private:
    friend class FlxG;
    // Its end marks the game as just started (the game-start signals then
    // fire with the first real state).
    friend class FlxSplash;

    bool _gameJustStarted = false;
    FlxStateClass _initialState;
    Ref<FlxState> _state;
    int _total = 0;
    int _startTime = 0;
    double _accumulator = 0;
    double _elapsedMS = 0;
    double _stepMS = 0;
    double _stepSeconds = 0;
    double _maxAccumulation = 0;
    bool _lostFocus = false;
    Ref<platform::Sprite> _inputContainer;
    bool _skipSplash = false;
    bool _startFullscreen = false;
    Ref<FlxState> _requestedState;
    bool _resetGame = false;
    int _addedListener = 0;
    // What the stage's listeners reach the game through: the stage may
    // outlive the game (and then carries another), so the game clears it
    // when it goes and the listeners do nothing after.
    std::shared_ptr<FlxGame*> _alive = std::make_shared<FlxGame*>(this);
    FilterList _filters;
    bool _hasFilters = false;
    const FilterList* _appliedFilters = nullptr;

    void runResetProcedure();
};

}  // namespace flx
