/*
 * Judges a timing error and scores it through functions that keep no state of their own.
 * CalculateRating picks the judgement, whose text keys effectOf, while accuracy and
 * generateRanking work on totals that the caller keeps.
 */
#include "source/Ratings.h"

#include <algorithm>

#include "source/Conductor.h"

namespace game {

// With customSafeZone 83 the scale is 0.5, so the limits are 22.5, 45 and 67.5 ms, and an error of
// 60 is "bad".
std::string_view Ratings::CalculateRating(double noteDiff, std::optional<double> customSafeZone) {
    const double ts = customSafeZone ? *customSafeZone / 166 : Conductor::timeScale;
    if (noteDiff > 135 * ts) return "shit";
    if (noteDiff > 90 * ts) return "bad";
    if (noteDiff > 45 * ts) return "good";
    return "sick";
}

JudgementEffect Ratings::effectOf(std::string_view rating) {
    if (rating == "sick") return {350, 0.1, true, 1.0, false};
    if (rating == "good") return {200, 0.04, true, 0.75, false};
    if (rating == "bad") return {0, -0.06, false, 0.5, false};
    if (rating == "shit") return {-300, -0.2, false, 0.25, true};
    return {};
}

double Ratings::accuracy(double totalNotesHit, int totalPlayed) {
    if (totalPlayed == 0) return 0;
    return std::max(0.0, totalNotesHit / totalPlayed * 100);
}

// Three misses at 93.5 give "(SDCB) AA".
std::string Ratings::generateRanking(int misses, int goods, int bads, int shits, double accuracy) {
    if (accuracy == 0) return "N/A";
    std::string ranking;
    if (misses == 0) {
        if (bads == 0 && shits == 0 && goods == 0)
            ranking = "(MFC)";
        else if (bads == 0 && shits == 0 && goods >= 1)
            ranking = "(GFC)";
        else
            ranking = "(FC)";
    } else if (misses < 10) {
        ranking = "(SDCB)";
    } else {
        ranking = "(Clear)";
    }
    struct Grade {
        double threshold;
        const char* text;
    };
    static constexpr Grade kGrades[] = {
        {99.9935, " AAAAA"}, {99.98, " AAAA:"}, {99.97, " AAAA."}, {99.955, " AAAA"}, {99.9, " AAA:"},
        {99.8, " AAA."},     {99.7, " AAA"},    {99, " AA:"},      {96.5, " AA."},    {93, " AA"},
        {90, " A:"},         {85, " A."},       {80, " A"},        {70, " B"},        {60, " C"},
        {55, " D"},
    };
    // The thresholds must stay in descending order because the first one reached wins. Below 55
    // nothing matches, and the text is the combo class alone.
    for (const Grade& g : kGrades) {
        if (accuracy >= g.threshold) {
            ranking += g.text;
            break;
        }
    }
    return ranking;
}

}  // namespace game
