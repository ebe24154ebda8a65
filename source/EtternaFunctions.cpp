/*
 * Turns a timing error into a score weight: wife3 chooses a range by the size of the error and
 * uses erf for the curved part.
 */
#include "source/EtternaFunctions.h"

#include <cmath>

namespace game {

double EtternaFunctions::a1 = 0.254829592;
double EtternaFunctions::a2 = -0.284496736;
double EtternaFunctions::a3 = 1.421413741;
double EtternaFunctions::a4 = -1.453152027;
double EtternaFunctions::a5 = 1.061405429;
double EtternaFunctions::p = 0.3275911;

double EtternaFunctions::erf(double x) {
    double sign = x < 0 ? -1 : 1;
    // The approximation works on the magnitude; the sign is put back at the end.
    double a = std::fabs(x);
    double t = 1.0 / (1.0 + p * a);
    double y = 1.0 - (((((a5 * t + a4) * t) + a3) * t + a2) * t + a1) * t * std::exp(-a * a);
    return sign * y;
}

double EtternaFunctions::wife3(double maxms, double ts) {
    const double missWeight = -5.5;
    const double ridic = 5 * ts;
    const double maxBooWeight = 180 * ts;
    const double tsPow = std::pow(ts, 0.75);
    const double zero = 65 * tsPow;
    const double dev = 22.7 * tsPow;
    if (maxms <= ridic) return 1;
    if (maxms <= zero) return erf((zero - maxms) / dev);
    // With ts = 1, an error of 122.5 gives 57.5 * -5.5 / 115 = -2.75.
    if (maxms <= maxBooWeight) return (maxms - zero) * missWeight / (maxBooWeight - zero);
    return missWeight;
}

}  // namespace game
