#pragma once
// The millisecond-based accuracy curve and the error function it uses
// (Abramowitz and Stegun 7.1.26; erf(0) is about 1e-9, not 0).
namespace game {

class EtternaFunctions {
public:
    EtternaFunctions() = delete;

    // Coefficients of the approximation; readable and writable.
    static double a1;
    static double a2;
    static double a3;
    static double a4;
    static double a5;
    static double p;

    static double erf(double x);
    // Weight of one timing error: 1 within 5 ms * ts, falling along the
    // error function to 0 at 65 * ts^0.75, then linearly to -5.5 at 180 * ts.
    static double wife3(double maxms, double ts);
};

}  // namespace game
