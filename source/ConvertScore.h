#pragma once
// Points of a timing error at the default windows, whatever the safe frames
// (the score kept beside the shown one).
namespace game {

class ConvertScore {
public:
    ConvertScore() = delete;

    // 350 "sick", 200 "good", 0 "bad", -300 "shit", judged at time scale 1.
    static int convertScore(double noteDiff);
};

}  // namespace game
