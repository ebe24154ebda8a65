#pragma once
// The options screen: a list of sprite-font lines, first the three
// categories, then (after ACCEPT) the entries of the one chosen; BACK leaves
// a category for the list and the list for the main menu. ACCEPT presses the
// selected entry; LEFT and RIGHT step a value entry, and anywhere else move
// the global note offset (held: 0.1 a frame; with SHIFT: 0.1 a press). The
// line at the bottom shows the offset and the selected entry's description.
// The save slot is flushed at the end of every frame; the save layer writes
// only a record that changed.
//
// Every way back here makes a new screen, which starts on the category list.
#include <string>
#include <vector>

#include "engine/core/FlxTypedGroup.h"
#include "engine/graphics/text/FlxText.h"
#include "engine/util/Ref.h"
#include "source/Alphabet.h"
#include "source/CoolUtil.h"
#include "source/MusicBeatState.h"
#include "source/OptionCatagory.h"

namespace game {

class OptionsMenu : public MusicBeatState {
public:
    explicit OptionsMenu(const flx::Ref<flx::TransitionData>& transIn = nullptr,
                         const flx::Ref<flx::TransitionData>& transOut = nullptr);
    ~OptionsMenu() override;

    // The bottom line of the open options screen, which the value entries
    // also write; null while no options screen is open (its destroy clears
    // it), so an entry stepped without the screen writes no line.
    static flx::FlxText* versionShit;
    // Sets the open screen's bottom line; nothing without one.
    static void setBottomLine(const std::string& text);

    // Half-up rounding to `precision` decimals, the bottom line's rounding.
    static double truncateFloat(double number, int precision) { return CoolUtil::truncateFloat(number, precision); }

    std::vector<OptionCatagory> options;
    int curSelected = 0;
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpControls;
    // The category entered; meaningful while isCat.
    OptionCatagory* currentSelectedCat = nullptr;
    bool isCat = false;
    std::string currentDescription;
    // Why the screen was opened instead of a song (an offset test that could
    // not start); above the bottom line, hidden when empty.
    flx::Ref<flx::FlxText> noticeText;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void changeSelection(int change = 0);

private:
    // The lines of a list: label i at (0, 70 i + 30), a menu row with
    // targetY i.
    static flx::Ref<Alphabet> makeLine(const std::string& label, int index);
    // Drops every line (each destroyed), then shows `labels`.
    void showLines(const std::vector<std::string>& labels);
    void moveOffset();
    void writeOffsetLine();
    void releaseBottomLine();

    // The bottom line itself; versionShit points at it while this screen is
    // the one open.
    flx::Ref<flx::FlxText> _bottomLine;
    // The bottom line is rebuilt every frame on the offset path; one kept
    // buffer keeps those frames free of allocation.
    std::string _line;
};

}  // namespace game
