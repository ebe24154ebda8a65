#pragma once
// Judgement of a timing error, and the pure rules the play screen applies
// to a judged event: what each judgement is worth, the running accuracy and
// the ranking text.
#include <optional>
#include <string>
#include <string_view>

namespace game {

// What one judged hit is worth (the play screen applies it).
struct JudgementEffect {
    int points = 0;          // added to songScore
    double health = 0;       // added to health
    bool gainNeedsRoom = false;  // a gain applies only while health < 2
    double accurateWeight = 0;   // "Accurate" mode accuracy weight
    bool countsAsMiss = false;   // "shit": misses + 1 and combo reset
};

class Ratings {
public:
    Ratings() = delete;

    // "sick", "good", "bad" or "shit" for an absolute timing error in ms.
    // The windows are 45, 90 and 135 ms times the time scale: the current
    // Conductor.timeScale, or customSafeZone / 166 when one is given. A
    // boundary belongs to the better judgement.
    static std::string_view CalculateRating(double noteDiff, std::optional<double> customSafeZone = std::nullopt);

    // The judgement table row of "sick", "good", "bad" or "shit"; any other
    // text is worth nothing.
    static JudgementEffect effectOf(std::string_view rating);

    // The play screen's accuracy after an event:
    // max(0, totalNotesHit / totalPlayed * 100); 0 before any event.
    static double accuracy(double totalNotesHit, int totalPlayed);

    // The combo class and letter grade of the play screen's counters and
    // accuracy; "N/A" when the accuracy is exactly 0. Every result fits a
    // short string, so nothing is allocated.
    static std::string generateRanking(int misses, int goods, int bads, int shits, double accuracy);
};

}  // namespace game
