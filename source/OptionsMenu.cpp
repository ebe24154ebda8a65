/*
 * Shows either the list of categories or the entries of one category in the same group of text
 * lines. A flag tells which list is up, and one index selects both the line on screen and the
 * category or entry behind it, so the lines must keep the order of the data. Each frame handles
 * BACK, then the selection, then LEFT and RIGHT, then RESET and ACCEPT, and ends by flushing the
 * save. The bottom line is also reachable through a static pointer, which lets entries write to it
 * without holding the screen.
 */
#include "source/OptionsMenu.h"

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxSprite.h"
#include "engine/input/FlxInputState.h"
#include "engine/input/FlxKey.h"
#include "engine/input/FlxKeyboard.h"
#include "engine/math/FlxPoint.h"
#include "engine/system/SoundFrontEnd.h"
#include "engine/util/FlxSave.h"
#include "engine/util/NumberText.h"
#include "source/Controls.h"
#include "source/MainMenuState.h"
#include "source/MenuNotice.h"
#include "source/Options.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"

namespace game {

namespace {

constexpr double kLineX = 0;
constexpr double kLineTop = 30;
constexpr double kLineSpacing = 70;
constexpr double kOffsetStep = 0.1;  // ms per frame held, or per SHIFT press
constexpr double kBottomLineHeight = 18;  // the bottom line's distance from the screen's bottom edge
constexpr double kNoticeGap = 6;

// Without a keyboard each key reads as not pressed.
bool keyIs(int key, std::int32_t state) {
    flx::FlxKeyboard* keys = flx::FlxG::keys;
    return keys && keys->checkStatus(key, state);
}
bool held(int key) { return keyIs(key, flx::FlxInputState::PRESSED); }
bool justPressed(int key) { return keyIs(key, flx::FlxInputState::JUST_PRESSED); }

flx::Dynamic* saveData() { return flx::FlxG::save ? flx::FlxG::save->data : nullptr; }

// The global offset; a value that is not a number (a damaged save) reads as
// the default 0.
double offsetSetting() {
    const flx::Dynamic* data = saveData();
    const flx::Dynamic* v = data ? &data->get("offset") : nullptr;
    return v && v->isNumber() ? v->asFloat() : 0;
}

// Formats into a stack buffer and appends to the caller's string, which spares a temporary string
// on a line that can be rewritten every frame. A length of 0 or less appends nothing.
void appendNumber(std::string& out, double value) {
    char buf[40];
    const int n = flx::numberToText(value, buf, static_cast<int>(sizeof buf));
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
}

// Builds the entries in display order. Their labels are filled as they are made, so they show the
// settings at the time the menu is constructed. The lists hold unique pointers and cannot be
// copied, hence the moves into the categories.
std::vector<OptionCatagory> makeCategories() {
    Controls* controls = PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
    std::vector<OptionCatagory> list;
    OptionCatagory::Options gameplay;
    gameplay.push_back(Option::make<DFJKOption>(controls));
    gameplay.push_back(Option::make<Judgement>("Customize your Hit Timings (LEFT or RIGHT)"));
    gameplay.push_back(Option::make<FPSCapOption>("Cap your FPS (Left for -10, Right for +10. (MAX IS 1000) "));
    gameplay.push_back(Option::make<ScrollSpeedOption>(
        "Change your scroll speed (Left for -0.1, right for +0.1. If its at 1, it will be chart dependent)"));
    gameplay.push_back(Option::make<AccuracyDOption>(
        "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)"));
    gameplay.push_back(Option::make<CustomizeGameplay>("Drag'n'Drop Gameplay Modules around to your preference"));
    list.emplace_back("Gameplay", std::move(gameplay));

    OptionCatagory::Options appearance;
    appearance.push_back(Option::make<SongPositionOption>("Show the songs current position (as a bar)"));
    appearance.push_back(Option::make<DownscrollOption>("Change the layout of the strumline."));
    appearance.push_back(
        Option::make<RainbowFPSOption>("Make the FPS Counter Rainbow (Only works with the FPS Counter toggeled on)"));
    appearance.push_back(Option::make<AccuracyOption>("Display accuracy information."));
    appearance.push_back(Option::make<NPSDisplayOption>("Shows your current Notes Per Second."));
    list.emplace_back("Appearence", std::move(appearance));

    OptionCatagory::Options misc;
    misc.push_back(Option::make<FPSOption>("Toggle the FPS Counter"));
    misc.push_back(Option::make<ReplayOption>("View replays"));
    misc.push_back(Option::make<WatermarkOption>("Turn off all watermarks from the engine."));
    list.emplace_back("Misc", std::move(misc));
    return list;
}

}  // namespace

flx::FlxText* OptionsMenu::versionShit = nullptr;

// Does nothing while no menu has its bottom line registered.
void OptionsMenu::setBottomLine(const std::string& text) {
    if (versionShit) versionShit->set_text(text);
}

OptionsMenu::OptionsMenu(const flx::Ref<flx::TransitionData>& transIn, const flx::Ref<flx::TransitionData>& transOut)
    : MusicBeatState(transIn, transOut), options(makeCategories()) {}

OptionsMenu::~OptionsMenu() { releaseBottomLine(); }

// Clears the static just when it still points to this menu's own line: if another menu has
// registered its line since, that one stays. Both destroy and the destructor call this, and a
// repeated call is harmless.
void OptionsMenu::releaseBottomLine() {
    if (versionShit && versionShit == _bottomLine.get()) versionShit = nullptr;
}

flx::Ref<Alphabet> OptionsMenu::makeLine(const std::string& label, int index) {
    // Rows start 70 pixels apart from 30 down, so index 2 starts at 70 * 2 + 30 = 170.
    auto line = flx::make<Alphabet>(kLineX, kLineSpacing * index + kLineTop, label, true, false);
    line->isMenuItem = true;
    line->targetY = index;
    return line;
}

// Replaces the whole list. The new lines get their own index as targetY, which suits a selection
// of 0, so callers set curSelected to 0 along with this.
void OptionsMenu::showLines(const std::vector<std::string>& labels) {
    // The old lines are not shown again; their letters go now.
    for (int i = 0; i < grpControls->length; ++i)
        if (Alphabet* line = grpControls->member(i)) line->destroy();
    grpControls->clear();
    for (std::size_t i = 0; i < labels.size(); ++i) grpControls->add(makeLine(labels[i], static_cast<int>(i)));
}

void OptionsMenu::create() {
    auto menuBG = flx::make<flx::FlxSprite>();
    menuBG->loadGraphic(Paths::image("menuDesat"));
    menuBG->set_color(0xFFEA71FD);
    menuBG->setGraphicSize(static_cast<int>(menuBG->width * 1.1));
    // The hitbox must follow the new scale before the sprite is centered, since centering uses its
    // width and height.
    menuBG->updateHitbox();
    menuBG->screenCenter();
    menuBG->antialiasing = true;
    add(menuBG);

    grpControls = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpControls);
    std::vector<std::string> names;
    for (const OptionCatagory& cat : options) names.push_back(cat.getName());
    showLines(names);

    currentDescription = "none";

    _line = "Offset (Left, Right): ";
    appendNumber(_line, offsetSetting());
    _line += " - Description - ";
    _line += currentDescription;
    _bottomLine = flx::make<flx::FlxText>(5, flx::FlxG::height - kBottomLineHeight, 0, _line, 12);
    _bottomLine->scrollFactor->set(0, 0);
    _bottomLine->setFormat(std::string("VCR OSD Mono"), 16, 0xFFFFFFFF, std::string("left"),
                           flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    add(_bottomLine);
    // From here on entries can write to the line; destroy takes the pointer back.
    versionShit = _bottomLine.get();

    // An offset test that could not start says why, above the bottom line.
    noticeText = MenuNotice::makeLine();
    add(noticeText);
    // The offset is 18 + 6 = 24, the bottom line's distance from the edge plus a gap.
    MenuNotice::show(*noticeText, MenuNotice::take(), kBottomLineHeight + kNoticeGap);

    MusicBeatState::create();
}

void OptionsMenu::destroy() {
    // Done before the base class tears the screen down, so that the static does not outlive the
    // text it points to.
    releaseBottomLine();
    currentSelectedCat = nullptr;
    MusicBeatState::destroy();
}

void OptionsMenu::update(double elapsed) {
    MusicBeatState::update(elapsed);

    Controls* c = controls();
    if (c && c->BACK()) {
        if (!isCat) {
            // There is no return here, so the rest of this frame still runs on this screen.
            flx::FlxG::switchState(flx::make<MainMenuState>());
        } else {
            isCat = false;
            std::vector<std::string> names;
            for (const OptionCatagory& cat : options) names.push_back(cat.getName());
            showLines(names);
            curSelected = 0;
        }
    }
    // The selection moves before the entry is looked up, so a LEFT, RIGHT or ACCEPT in the same
    // frame acts on the newly selected line.
    if (c && c->UP_P()) changeSelection(-1);
    if (c && c->DOWN_P()) changeSelection(1);

    // Stays null in the category list and for an index outside the entries; LEFT and RIGHT then
    // move the offset.
    Option* selected = nullptr;
    if (isCat && currentSelectedCat) {
        const OptionCatagory::Options& entries = currentSelectedCat->getOptions();
        if (curSelected >= 0 && curSelected < static_cast<int>(entries.size()))
            selected = entries[static_cast<std::size_t>(curSelected)].get();
    }
    if (selected && selected->getAccept()) {
        if (justPressed(flx::FlxKey::RIGHT)) selected->right();
        if (justPressed(flx::FlxKey::LEFT)) selected->left();
    } else {
        // Skipped for value entries, as it rewrites the bottom line every frame and would wipe the
        // text they put there.
        moveOffset();
    }

    if (c && c->RESET()) {
        // Runs after moveOffset, so the bottom line shows the 0 at its next rewrite.
        if (flx::Dynamic* data = saveData()) data->set("offset", 0);
    }

    if (c && c->ACCEPT()) {
        if (isCat) {
            if (selected && selected->press()) {
                // This reference keeps the old line alive once replace has dropped it from the
                // group, so that destroy can still be called on it.
                flx::Ref<Alphabet> old(grpControls->member(curSelected));
                auto line = makeLine(selected->getDisplay(), curSelected);
                // The new line takes the selected place, which is target 0, and not the row number
                // makeLine gave it.
                line->targetY = 0;
                if (old && grpControls->replace(old.get(), line)) old->destroy();
            }
        } else if (curSelected >= 0 && curSelected < static_cast<int>(options.size())) {
            // Points into the options vector, so categories must not be added or removed while it
            // is in use.
            currentSelectedCat = &options[static_cast<std::size_t>(curSelected)];
            isCat = true;
            std::vector<std::string> labels;
            for (const auto& entry : currentSelectedCat->getOptions()) labels.push_back(entry->getDisplay());
            showLines(labels);
            curSelected = 0;
        }
    }

    if (flx::FlxG::save) flx::FlxG::save->flush();
}

void OptionsMenu::moveOffset() {
    flx::Dynamic* data = saveData();
    if (!data) return;
    double step = 0;
    // With SHIFT a press counts once, so it moves the offset by 0.1 however long the key is held.
    // Without it each frame counts: 60 frames of holding add about 6 ms.
    if (held(flx::FlxKey::SHIFT)) {
        if (justPressed(flx::FlxKey::RIGHT))
            step = kOffsetStep;
        else if (justPressed(flx::FlxKey::LEFT))
            step = -kOffsetStep;
    } else if (held(flx::FlxKey::RIGHT)) {
        step = kOffsetStep;
    } else if (held(flx::FlxKey::LEFT)) {
        step = -kOffsetStep;
    }
    // The offset has no bounds; a value that is not a number starts again
    // from 0.
    if (step != 0) data->set("offset", offsetSetting() + step);
    // Written even without a step, so the line also picks up a reset or replaces text left by an
    // entry.
    writeOffsetLine();
}

void OptionsMenu::writeOffsetLine() {
    _line = "Offset (Left, Right, Shift for slow): ";
    // Cut to two decimals for display, since sums of 0.1 gather rounding error; the stored offset
    // keeps it.
    appendNumber(_line, truncateFloat(offsetSetting(), 2));
    _line += " - Description - ";
    _line += currentDescription;
    if (_bottomLine) _bottomLine->set_text(_line);
}

void OptionsMenu::changeSelection(int change) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("scrollMenu"), 0.4);

    const int count = grpControls ? grpControls->length : 0;
    // Wraps at both ends: with 6 lines, up from 0 gives -1 and then 5, and down from 5 gives 6 and
    // then 0. In an empty list a step up leaves -1, which is why the index is checked before it is
    // used.
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    if (isCat && currentSelectedCat) {
        const OptionCatagory::Options& entries = currentSelectedCat->getOptions();
        currentDescription = curSelected >= 0 && curSelected < static_cast<int>(entries.size())
                                 ? entries[static_cast<std::size_t>(curSelected)]->getDescription()
                                 : std::string();
    } else {
        currentDescription = "Please select a catagory";
    }
    // A value entry therefore first shows the offset with its own description, until a step writes
    // its value.
    writeOffsetLine();

    for (int i = 0; i < count; ++i) {
        Alphabet* line = grpControls->member(i);
        if (!line) continue;
        line->targetY = i - curSelected;
        line->set_alpha(line->targetY == 0 ? 1 : 0.6);
    }
}

}  // namespace game
