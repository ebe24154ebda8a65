#pragma once
// Music, sounds, volume and mute. Stand-in until the sound issue: it keeps
// the saved volume settings and has no sounds to update or pause.
namespace flx {

class SoundFrontEnd {
public:
    // Applies the saved "volume" and "mute" fields when present, so the save
    // object must be bound first.
    SoundFrontEnd();

    double volume = 1.0;
    bool muted = false;

    void update(double) {}
    void destroy(bool = false) {}
    void onFocusLost() {}
    void onFocus() {}
};

}  // namespace flx
