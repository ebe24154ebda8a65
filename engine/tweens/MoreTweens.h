#pragma once
// The colour, angle, motion and path tween kinds in one include (the
// shortcuts of FlxTween and FlxTweenManager return them).
#include "engine/tweens/AngleTween.h"
#include "engine/tweens/CircularMotion.h"
#include "engine/tweens/ColorTween.h"
#include "engine/tweens/CubicMotion.h"
#include "engine/tweens/LinearMotion.h"
#include "engine/tweens/LinearPath.h"
#include "engine/tweens/QuadMotion.h"
#include "engine/tweens/QuadPath.h"
