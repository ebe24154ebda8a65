/*
 * Turns a timing error into points through its rating name, using a constant window instead of
 * Conductor's.
 */
#include "source/ConvertScore.h"

#include "source/Ratings.h"

namespace game {

int ConvertScore::convertScore(double noteDiff) {
    std::string_view rating = Ratings::CalculateRating(noteDiff, 166);
    if (rating == "sick") return 350;
    if (rating == "good") return 200;
    if (rating == "bad") return 0;
    return -300;
}

}  // namespace game
