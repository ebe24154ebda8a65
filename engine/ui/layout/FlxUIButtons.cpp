// Clickable elements: push and toggle buttons with their skins and label
// styles.
#include <string>
#include <vector>

#include "engine/graphics/FlxNumberReading.h"
#include "engine/math/FlxPoint.h"
#include "engine/ui/layout/BuildGuard.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/FlxUIAssets.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/core/FlxSpriteGroup.h"
#include "engine/ui/widgets/FlxUIButton.h"
#include "engine/ui/widgets/FlxUICheckBox.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/ui/widgets/FlxUISpriteButton.h"
#include "engine/ui/widgets/FlxUIText.h"
#include "engine/util/FlxStringUtil.h"
#include "engine/util/SaturatingCast.h"

namespace flx {

namespace {

using xmlsupport::tagIs;

// Up, Over and Down pick an image slot or a label colour. All is only ever given to a skin's
// "graphic" child, for one sheet holding every state, and Other makes both callers pass over the
// child's state settings.
enum class State { Up, Over, Down, All, Other };

// The state a skin's "graphic" child (`graphic`) or a label's "color"
// child names; the two lists differ in "highlight" and "all".
State stateOf(const std::string& name, bool graphic) {
    // A child without a name styles the resting state, the same as "up" or "normal".
    if (name.empty() || name == "inactive" || name == "normal" || name == "up") return State::Up;
    if (name == "active" || name == "hilight" || name == "hover" || name == "over") return State::Over;
    // In a label's "color" child "highlight" ends up as Other and is skipped, while "hilight"
    // works in both lists.
    if (graphic && name == "highlight") return State::Over;
    if (name == "down" || name == "pressed" || name == "pushed") return State::Down;
    if (graphic && name == "all") return State::All;
    return State::Other;
}

// Slots left empty take the images of the states before them.
void fillIn(std::vector<std::string>& names) {
    // With no up image there is nothing to inherit from, so the gaps stay.
    if (names.empty() || names[0].empty()) return;
    // Order matters, since slot 2 reads slot 1 after it is filled: {"a", "", ""} becomes a, a, a
    // and {"a", "b", ""} becomes a, b, b.
    if (names.size() >= 3) {
        if (names[1].empty()) names[1] = names[0];
        if (names[2].empty()) names[2] = names[1];
    }
    // Toggled slots inherit from their untoggled counterpart, not from the toggled slot before
    // them: {"a", "b", "", "d", "", ""} ends as a, b, b, d, b, b.
    if (names.size() >= 6) {
        if (names[3].empty()) names[3] = names[0];
        if (names[4].empty()) names[4] = names[1];
        if (names[5].empty()) names[5] = names[2];
    }
}

// Empty names are kept as entries, so an index in the result still means the same state slot.
std::vector<FlxGraphicAsset> assetsOf(const std::vector<std::string>& names) {
    std::vector<FlxGraphicAsset> out;
    out.reserve(names.size());
    for (const std::string& n : names) out.emplace_back(n);
    return out;
}

// The label shift of one axis: the first attribute when the element has
// it (even empty), else the second, else none.
int labelShift(const FlxUI& ui, const XmlElement& data, const char* first, const char* second, bool horizontal) {
    const char* att = U::hasAttribute(data, first) ? first : U::hasAttribute(data, second) ? second : nullptr;
    if (!att) return 0;
    // The loaded size is a floating-point number; one beyond the int range is clamped instead of
    // overflowing.
    return saturatingToInt32(horizontal ? ui._loadWidth(data, 0, att) : ui._loadHeight(data, 0, att));
}

// The button whose label a "text" child styles, with the alignment it
// takes: a check box's own button, always left-aligned; any other widget
// itself, centred unless the element says otherwise.
FlxSprite* labelHolder(FlxSprite* widget, std::optional<std::string>& align) {
    // The check box has to be recognised before the general case, because its label belongs to the
    // inner button. "left" overwrites even an alignment the layout asked for.
    if (auto* cb = dynamic_cast<FlxUICheckBox*>(widget)) {
        align = "left";
        return cb->button.get();
    }
    if (!align) align = "center";
    return widget;
}

// The first text of a sprite group.
FlxText* firstText(FlxSprite* sprite) {
    // Looks at direct members only, in group order; a sprite that is no group, or holds no text,
    // gives null.
    auto* g = dynamic_cast<FlxSpriteGroup*>(sprite);
    if (!g || !g->group) return nullptr;
    for (int i = 0; i < g->group->length; ++i)
        if (auto* t = dynamic_cast<FlxText*>(g->group->member(i))) return t;
    return nullptr;
}

// The button's label when it is a text, or a sprite button's first text.
FlxText* labelOf(FlxSprite* button) {
    // A plain button whose label is not a text gives null, without trying the sprite button route.
    if (auto* b = dynamic_cast<FlxUIButton*>(button)) return dynamic_cast<FlxText*>(b->get_label());
    if (auto* sb = dynamic_cast<FlxUISpriteButton*>(button)) {
        if (auto* t = dynamic_cast<FlxText*>(sb->get_label())) return t;
        return firstText(sb->get_label());
    }
    return nullptr;
}

// An offset is subtracted from the position when a sprite is drawn, so it is lowered to move the
// label right and down: dx = 5 turns an offset of 2 into -3 and the label appears 5 pixels further
// right.
void shiftLabel(FlxSprite* label, int dx, int dy) {
    if (!label || !label->offset) return;
    label->offset->x -= dx;
    label->offset->y -= dy;
}

}  // namespace

// Picks one of three skins and loads it with a single call: the element's "graphic" children if
// there are any, else the tab images for "tab_menu", else the button's built-in default.
void FlxUI::loadButtonSkin(IFlxUIButton& button, const XmlElement& data, int W, int H, double resizeRatio,
                           bool toggle, const std::string& loadCode) {
    // This first child also speaks for the whole skin: "blank", "src_w", "src_h" and "frames" are
    // read from it and ignored on later ones.
    const pugi::xml_node first = xmlsupport::child(data.node(), "graphic");
    if (first) {
        const XmlElement G = data.at(first);
        if (U::xml_bool(G, "blank")) {
            std::vector<FlxGraphicAsset> blank = assetsOf({"", "", ""});
            button.loadGraphicSlice9(&blank, W, H, nullptr, 0x00, resizeRatio);
            return;
        }
        // Slots 0 to 2 are up, over and down; a toggle button adds 3 to 5 for the same states
        // while toggled.
        const std::size_t slots = toggle ? 6 : 3;
        std::vector<std::string> names(slots);
        std::vector<IFlxUIButton::SliceRect> slices(slots);
        int srcW = U::xml_i(G, "src_w");
        int srcH = U::xml_i(G, "src_h");
        int tile = _loadTileRule(G);
        std::optional<std::vector<int>> frames;
        const std::string frameText = U::xml_str(G, "frames", true);
        // Without the attribute `frames` stays unset and the button is handed a null pointer
        // rather than an empty list.
        if (!frameText.empty()) {
            frames.emplace();
            std::string::size_type start = 0;
            while (true) {
                const auto end = frameText.find(',', start);
                const std::string piece =
                    frameText.substr(start, end == std::string::npos ? std::string::npos : end - start);
                // An unreadable piece becomes 0 instead of being dropped, so the frames after it
                // keep their positions: "0,x,2" gives 0, 0, 2.
                frames->push_back(readInteger(piece).value_or(0));
                if (end == std::string::npos) break;
                start = end + 1;
            }
        }
        for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
            if (!tagIs(c, "graphic")) continue;
            const XmlElement C = data.at(c);
            const State state = stateOf(U::xml_name(C), true);
            const std::string image = U::xml_str(C, "image");
            const std::string sliceText = U::xml_str(C, "slice9");
            const std::optional<std::vector<int>> cSlices =
                sliceText.empty() ? std::nullopt : FlxStringUtil::toIntArray(sliceText);
            // Each child overwrites the rule, so the last "graphic" child decides it for the whole
            // button.
            tile = _loadTileRule(C);
            // The child's "toggle" mark counts only on a toggle button; elsewhere the child sets
            // the ordinary state.
            const bool toggled = U::xml_bool(C, "toggle") && toggle;
            if (state == State::Up || state == State::Over || state == State::Down) {
                // For example, "over" is slot 1, and slot 4 when marked as toggled.
                std::size_t k = state == State::Up ? 0 : state == State::Over ? 1 : 2;
                if (toggled) k += 3;
                if (k < names.size()) {
                    if (!image.empty()) names[k] = loadScaledSrc(C, "image", "scale_src");
                    slices[k] = load9SliceSprite_scaleSub(C, cSlices, names[k], "image");
                }
            } else if (state == State::All) {
                // An "all" image stacks its states vertically, by default one row per slot. A
                // given "src_h" sets the row count instead: an image 60 pixels tall with "src_h"
                // 20 has 3 rows.
                int tilesDown = toggle ? 6 : 3;
                if (srcH != 0) {
                    const Ref<platform::BitmapData> bmp = U::getBmp(U::gfx(image));
                    tilesDown = bmp ? bmp->height() / srcH : 0;
                }
                // A source height taller than the image would cut it into
                // no state at all: one state each way is the least.
                tilesDown = std::max(1, tilesDown);
                // The list shrinks to this one sheet, which also makes fillIn leave it alone, as
                // it only works on three or more slots.
                if (!image.empty()) names = {loadScaledSrc(C, "image", "scale_src", 1, tilesDown)};
                slices = {load9SliceSprite_scaleSub(C, cSlices, names.empty() ? std::string() : names[0], "image")};
                // The frame size is measured again on the image that will really be used, since
                // scaling may have changed it: a sheet 120 pixels tall with 6 rows gives frames 20
                // pixels high. The width is the whole image, so states are expected in one column.
                if (const Ref<platform::BitmapData> bmp = U::getBmp(names.empty() ? std::string() : names[0])) {
                    srcW = bmp->width();
                    srcH = bmp->height() / tilesDown;
                }
            }
            // Filling happens after every child, so document order shows: an "up" child with image
            // a fills all three slots, and a following "over" child with image b changes only slot
            // 1, leaving down on a.
            fillIn(names);
        }
        std::vector<FlxGraphicAsset> assets = assetsOf(names);
        button.loadGraphicSlice9(&assets, W, H, &slices, tile, resizeRatio, toggle, srcW, srcH,
                                 frames ? &*frames : nullptr);
        return;
    }
    // The back image serves the three untoggled states and the front image the three toggled ones,
    // so the selected tab is the toggled button.
    if (loadCode == "tab_menu") {
        std::vector<FlxGraphicAsset> assets = assetsOf({FlxUIAssets::IMG_TAB_BACK, FlxUIAssets::IMG_TAB_BACK,
                                                        FlxUIAssets::IMG_TAB_BACK, FlxUIAssets::IMG_TAB,
                                                        FlxUIAssets::IMG_TAB, FlxUIAssets::IMG_TAB});
        // This is the same rectangle as FlxUIAssets::SLICE9_TAB; change the two together if the
        // tab images change.
        std::vector<IFlxUIButton::SliceRect> slices(6, FlxStringUtil::toIntArray(std::string("6,6,11,11")));
        button.loadGraphicSlice9(&assets, W, H, &slices, 0x00, resizeRatio, toggle);
        return;
    }
    // Each side falls back on its own: a width of 0 with a height of 30 gives a button of 80 by
    // 30.
    button.loadGraphicSlice9(nullptr, W <= 0 ? 80 : W, H <= 0 ? 20 : H, nullptr, 0x00, resizeRatio, toggle);
}

// Builds the button in a fixed order: picture labels, the button around its label, the skin, text
// styling or centring, the label shift, and last the toggled label and the asset keys to clean up.
Ref<FlxSprite> FlxUI::_loadButton(const XmlElement& data, bool setCallback, bool toggle, const std::string& loadCode) {
    const FlxColor color = _loadColor(data);
    const double resizeRatio = U::xml_f(data, "resize_ratio", -1);
    const bool resizeLabel = U::xml_bool(data, "resize_label");
    const std::string label = _loadString(data, "label");
    const int W = saturatingToInt32(_loadWidth(data, 0, "width"));
    const int H = saturatingToInt32(_loadHeight(data, 0, "height"));
    const Dynamic params = getParams(data);

    // Picture labels: a later "sprite" child replaces an earlier one; on a
    // toggle button one marked "toggle" is the label shown while toggled.
    Ref<FlxUISprite> sprite, toggleSprite;
    for (pugi::xml_node c = data->first_child(); c; c = c.next_sibling()) {
        if (!tagIs(c, "sprite")) continue;
        const XmlElement e = data.at(c);
        Ref<FlxSprite> made = _loadThing("sprite", e);
        // If the loaded thing is not a FlxUISprite the picture becomes null, which also drops one
        // found earlier.
        auto* s = dynamic_cast<FlxUISprite*>(made.get());
        const Ref<FlxUISprite> picture = s ? Ref<FlxUISprite>(s) : nullptr;
        if (toggle && U::xml_bool(e, "toggle"))
            toggleSprite = picture;
        else
            sprite = picture;
    }

    Ref<FlxUITypedButton> made;
    Ref<FlxUIText> pictureText;
    // The label's kind decides the button's: a picture alone, a picture with text in a group, or
    // plain text.
    if (sprite && label.empty()) {
        made = make<FlxUISpriteButton>(0, 0, sprite);
    } else if (sprite) {
        // The text goes into the group after the picture, so it is drawn on top; firstText later
        // finds it there for styling and shifting.
        pictureText = make<FlxUIText>(0, 0, 80, label, 8);
        pictureText->setFormat(std::nullopt, 8, 0x333333, std::string("center"));
        auto group = make<FlxSpriteGroup>(0, 0);
        group->add(sprite);
        group->add(pictureText);
        made = make<FlxUISpriteButton>(0, 0, group);
    } else {
        // Every path below loads the button's skin at its final size, so the
        // constructor builds none of its own (one that failed there would
        // leave a half-made button behind).
        auto fb = make<FlxUIButton>(0, 0, label, nullptr, false, false, color);
        // The keys in _assetsToCleanup are passed to this FlxUI at the end of the function
        // instead.
        fb->_autoCleanup = false;
        made = fb;
    }
    FlxUITypedButton* button = made.get();
    const BuildGuard guard(button);

    button->resize_ratio = resizeRatio;
    // The old point goes back to the pool before its pointer is overwritten; afterwards nothing
    // here could return it.
    if (button->resize_point) button->resize_point->put();
    button->resize_point = _loadCompass(data, "resize_point");
    button->autoResizeLabel = resizeLabel;
    if (setCallback) button->set_params(params);

    loadButtonSkin(*button, data, W, H, resizeRatio, toggle, loadCode);

    const bool hasText = static_cast<bool>(xmlsupport::child(data.node(), "text"));
    // A picture label is centred in any case, and a "text" child matters only if there is a label
    // string to style.
    if (sprite) {
        button->autoCenterLabel();
        if (!label.empty() && hasText) formatButtonText(data, button);
    } else if (hasText) {
        // A "text" child takes precedence over the tab colours below, so a tab that has one does
        // not get the white defaults.
        formatButtonText(data, button);
    } else if (loadCode == "tab_menu") {
        button->up_color = button->down_color = button->over_color = FlxColor(0xFFFFFF);
        button->up_toggle_color = button->down_toggle_color = button->over_toggle_color = FlxColor(0xFFFFFF);
    } else {
        button->autoCenterLabel();
    }

    // Shifts come after styling and centring because they are relative to the offset the label has
    // by then.
    const int shiftX = labelShift(*this, data, "text_x", "label_x", true);
    const int shiftY = labelShift(*this, data, "text_y", "label_y", false);
    if (shiftX != 0 || shiftY != 0) {
        FlxSprite* l = button->get_label();
        // With picture and text together only the text moves; the picture stays where centring put
        // it.
        if (pictureText) {
            shiftLabel(firstText(l), shiftX, shiftY);
        } else {
            shiftLabel(l, shiftX, shiftY);
            // The toggled picture is not attached to the button yet, so it is moved separately to
            // stay in line with the normal one.
            if (sprite) shiftLabel(toggleSprite.get(), shiftX, shiftY);
        }
    }
    // A toggled picture is used only beside a normal one; alone it is ignored.
    if (sprite && toggleSprite) button->set_toggle_label(toggleSprite.get());

    if (button->_assetsToCleanup)
        for (const std::string& key : *button->_assetsToCleanup) addToCleanup(key);
    return made;
}

// Styles the label from the element's "text" child and returns it. Null means there was nothing to
// style, the widget is no button, or its label holds no text; in that last case the button's state
// colours are still set.
FlxText* FlxUI::formatButtonText(const XmlElement& data, FlxSprite* widget) {
    if (!data || !widget) return nullptr;
    const pugi::xml_node t = xmlsupport::child(data.node(), "text");
    if (!t) return nullptr;
    const XmlElement T = data.at(t);
    const std::string useDef = U::xml_str(T, "use_def", true);
    const XmlElement definition = useDef.empty() ? XmlElement() : getDefinition(useDef, true);
    // From here on all settings, the "color" children included, come from the merged element, not
    // from the "text" child itself.
    const XmlElement textData = consolidateData(T, definition);

    const std::optional<std::string> font = _loadFontFace(textData);
    const int size = saturatingToInt32(_loadHeight(textData, 8, "size", "floor"));
    const FlxColor color = _loadColor(textData);
    const double labelWidth = U::xml_f(textData, "width", 0);
    const Ref<BorderDef> border = _loadBorder(textData);
    std::optional<std::string> align = U::xml_str(textData, "align", true);
    // An empty alignment is turned into an unset one so that labelHolder can supply its default.
    if (align->empty()) align.reset();

    FlxSprite* target = labelHolder(widget, align);
    auto* B = dynamic_cast<IFlxUIButton*>(target);
    if (!B) return nullptr;
    FlxText* L = labelOf(target);

    // The base colour covers the three untoggled states; "color" children can then replace single
    // ones. Toggled colours are left alone until the fallbacks at the end.
    B->up_color = color;
    B->down_color = color;
    B->over_color = color;

    if (L) {
        // A width of 0, also the default, keeps the field width the label already has.
        if (labelWidth != 0) L->set_fieldWidth(labelWidth);
        if (auto* ub = dynamic_cast<FlxUIButton*>(target))
            ub->setLabelFormat(font, size, color, align);
        else
            L->setFormat(font, size, color, align);
        L->set_borderStyle(border->style);
        L->set_borderColor(border->color);
        L->set_borderSize(border->size);
        L->set_borderQuality(border->quality);
        // The text is redrawn with its new format before it is centred on the button.
        if (auto* ut = dynamic_cast<FlxUIText*>(L)) ut->drawFrame();
        B->autoCenterLabel();
    }

    // Each child sets both the colour and the visibility of one state, visible unless it says
    // otherwise; a later child for the same state wins.
    for (pugi::xml_node c = textData->first_child(); c; c = c.next_sibling()) {
        if (!tagIs(c, "color")) continue;
        const XmlElement C = textData.at(c);
        const FlxColor stateColor = _loadColor(C);
        const bool visible = U::xml_bool(C, "visible", true);
        const bool toggled = U::xml_bool(C, "toggle");
        switch (stateOf(U::xml_name(C), false)) {
            case State::Up:
                (toggled ? B->up_toggle_color : B->up_color) = stateColor;
                (toggled ? B->up_toggle_visible : B->up_visible) = visible;
                break;
            case State::Over:
                (toggled ? B->over_toggle_color : B->over_color) = stateColor;
                (toggled ? B->over_toggle_visible : B->over_visible) = visible;
                break;
            case State::Down:
                (toggled ? B->down_toggle_color : B->down_color) = stateColor;
                (toggled ? B->down_toggle_visible : B->down_visible) = visible;
                break;
            // "highlight" and "all" land here too, because stateOf is called for a label.
            default: break;
        }
    }
    // A colour that holds 0 takes the one before it; one still unset stays so.
    auto fallback = [](std::optional<FlxColor>& to, const std::optional<FlxColor>& from) {
        if (to && to->value == 0) to = from;
    };
    // The order carries a colour along: with up 0x333333 and over and down both 0, over takes
    // 0x333333 first and down then takes it from over. The toggled colours come last so that they
    // copy finished values.
    fallback(B->over_color, B->up_color);
    fallback(B->down_color, B->over_color);
    fallback(B->up_toggle_color, B->up_color);
    fallback(B->over_toggle_color, B->over_color);
    fallback(B->down_toggle_color, B->down_color);

    // The up state's look is applied at once, so the label is right before the button first
    // changes state.
    if (L) {
        L->set_visible(B->up_visible);
        if (B->up_color) L->set_color(*B->up_color);
    }
    return L;
}

}  // namespace flx
