/*
 * Builds and places a tooltip: a bordered box, an arrow with its own outline, a title and a body.
 * refresh creates the parts once and stores the style and anchor; show then measures the texts,
 * sizes the box, hangs the arrow on it and anchors the whole group to a target. Layout is done
 * around the origin, and the finished group is moved last. Box and outline bitmaps live in the
 * global bitmap cache under keys built from what they are drawn with, so equal tooltips share
 * them. styleFix must have completed a style before the code here can rely on its fields.
 */
#include "engine/ui/widgets/FlxUITooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/FlxG.h"
#include "engine/graphics/FlxFrame.h"
#include "engine/graphics/FlxGraphic.h"
#include "engine/graphics/animation/FlxAnimationController.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/util/SaturatingCast.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

namespace flx {

namespace {

// Layout values pass through here to land on whole pixels, cut toward zero: 12.7 becomes 12 and
// -3.5 becomes -3.
int whole(double v) { return saturatingToInt32(v); }

// A negative number counts as not given, which is how styleFix marks a new style's fields. Zero is
// a real value: a padding or border size of 0 is kept and not replaced by a default.
bool missing(const std::optional<int>& v) { return !v || *v < 0; }

std::string hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// True when the box lies wholly beside the target on this axis, such as side left with flush
// right: the box's right edge meets the target's left edge. isEdge is the aligned case, where both
// name the same edge.
bool isOutside(const AnchorPoint& p, const char* a, const char* b) {
    return (p.side == a && p.flush == b) || (p.side == b && p.flush == a);
}
bool isEdge(const AnchorPoint& p, const char* a, const char* b) {
    return (p.side == a && p.flush == a) || (p.side == b && p.flush == b);
}

// Right (or bottom) edge of a text for the auto size: an empty text has none.
double textEdge(FlxUIText* t, bool horizontal) {
    if (!t || t->text.empty()) return 0;
    return horizontal ? t->x + t->get_width() : t->y + t->get_height();
}

// The last fallback of styleFix, used when neither the style nor its default brings a format: size
// 8, opaque black, no font name.
Ref<FontDef> builtInFont() {
    platform::TextFormat format;
    format.size = 8;
    format.color = 0xff000000u;
    return make<FontDef>("", ".ttf", "", format);
}

}  // namespace

FlxUITooltip::FlxUITooltip(int width, int height, Ref<Anchor> anchor_, Ref<TooltipStyle> style_)
    : FlxUIGroup(0, 0) {
    if (!anchor_) anchor_ = make<Anchor>(0, 0, Anchor::LEFT, Anchor::TOP, Anchor::RIGHT, Anchor::TOP);
    // A style passed in is completed in place, so the caller's own record holds the filled-in
    // defaults afterwards.
    style_ = styleFix(style_, nullptr);
    // show falls back on this content size for an axis that is not auto-sized, so it has to be
    // known before the first show.
    _contentWidth = width;
    _contentHeight = height;
    refresh(width, height, "", "", anchor_, style_);
    // A scroll factor of 0 keeps the tooltip fixed on the screen while the camera moves.
    setScrollFactor(0, 0);
}

FlxUITooltip::~FlxUITooltip() = default;

void FlxUITooltip::refresh(int width, int height, const std::string& title, const std::string& body,
                           Ref<Anchor> anchor_, Ref<TooltipStyle> style_) {
    if (!style_) style_ = styleFix(nullptr, nullptr);
    // Noted before anything is made, because the steps below must run only for parts created in
    // this call. A later refresh reuses the sprites and neither adds them to the group nor defines
    // the arrow animations a second time.
    const bool newBkg = !_bkg;
    const bool newArrow = !_arrow;
    const bool newTitle = !_titleText;
    const bool newBody = !_bodyText;

    if (newBkg) _bkg = make<FlxSprite>(0, 0);
    if (newArrow) _arrow = make<FlxSprite>(0, 0);
    if (newTitle) {
        _titleText = make<FlxUIText>(0, 0, width, std::string());
        // Format and border are applied here only to a new text; show applies the current style's
        // again each time.
        if (style_->titleFormat) style_->titleFormat->apply(nullptr, _titleText.get());
        if (style_->titleBorder) style_->titleBorder->apply(_titleText.get());
    }
    if (newBody) {
        _bodyText = make<FlxUIText>(0, 0, width, std::string());
        if (style_->bodyFormat) style_->bodyFormat->apply(nullptr, _bodyText.get());
        if (style_->bodyBorder) style_->bodyBorder->apply(_bodyText.get());
    }
    _titleText->set_text(title);
    _bodyText->set_text(body);

    // The arrow takes the box's background colour so that the two look like one shape.
    _arrow->set_color(style_->background.value_or(0));
    if (!style_->arrow) style_->arrow = FlxGraphicAsset(DEFAULT_ARROW);
    // The arrow image is a strip of square cells whose side is the image's height: a 32 x 8 image
    // is cut into four 8 x 8 frames. The animations below rely on the order right, down, left, up.
    if (Ref<FlxGraphic> g = FlxG::bitmap->add(*style_->arrow))
        _arrow->loadGraphic(FlxGraphicAsset(g), true, g->height, g->height);
    if (newArrow && _arrow->animation) {
        _arrow->animation->add("right", std::vector<int>{0}, 0, false);
        _arrow->animation->add("down", std::vector<int>{1}, 0, false);
        _arrow->animation->add("left", std::vector<int>{2}, 0, false);
        _arrow->animation->add("up", std::vector<int>{3}, 0, false);
    }

    refreshBkg(width, height, style_.get());
    // Stored before the arrow steps below, since getArrowAnchor and makeArrowBkg read the border
    // size and colours from the member and not from the argument.
    style = style_;

    // Added ahead of the box so that the outline is drawn behind it; the arrow is added after the
    // box and covers the border line where the two meet. With a border size of 0 no outline sprite
    // joins the group.
    if (newArrow && style_->borderSize && *style_->borderSize > 0) {
        _arrowBkg = make<FlxSprite>(0, 0);
        add(_arrowBkg);
    }

    anchor = anchor_;
    // This chooses the arrow's direction by playing an animation, so the outline, which is stamped
    // from the current frame, can only be made afterwards.
    _anchorArrow = getArrowAnchor(anchor.get(), _anchorArrow);
    if (_arrowBkg) makeArrowBkg(_arrowBkg);

    if (newBkg) add(_bkg);
    if (newArrow) add(_arrow);
    if (newTitle) add(_titleText);
    if (newBody) add(_bodyText);
}

// Names everything refreshBkg draws from, so two boxes share a bitmap only when they look the
// same. A 120 x 40 box in the default colours with border 1 gives
// "120,40,0x00FFFFCA,1,0xFF000000". A null style counts as zeros.
std::string FlxUITooltip::getStyleKey(int width, int height, const TooltipStyle* s) {
    const std::uint32_t background = s && s->background ? *s->background : 0;
    const std::uint32_t borderColor = s && s->borderColor ? *s->borderColor : 0;
    const int borderSize = s && s->borderSize ? *s->borderSize : 0;
    return std::to_string(width) + "," + std::to_string(height) + ",0x" + hex8(background) + "," +
           std::to_string(borderSize) + ",0x" + hex8(borderColor);
}

void FlxUITooltip::refreshBkg(int width, int height, TooltipStyle* s) {
    if (!_bkg) return;
    const std::string key = getStyleKey(width, height, s);
    // The bitmap is drawn only for a key the cache does not hold yet; either way the box then
    // loads the cached graphic.
    if (!FlxG::bitmap->checkCache(key)) {
        // A box needs at least one pixel; an empty tooltip with no padding
        // would otherwise ask for a bitmap of no size.
        const int w = std::max(1, width);
        const int h = std::max(1, height);
        const std::uint32_t background = s && s->background ? *s->background : 0;
        const int b = s && s->borderSize ? *s->borderSize : 0;
        Ref<platform::BitmapData> bitmap;
        // The border is what remains of a full fill in the border colour after the inside is
        // painted over: with a border of 2, a 100 x 40 box gets a 96 x 36 inside at (2, 2). A
        // border size above 0 also implies that s is not null, so its colour can be read directly.
        if (b > 0) {
            bitmap = make<platform::BitmapData>(w, h, false, s->borderColor.value_or(0));
            bitmap->fillRect(platform::Rectangle(b, b, w - 2 * b, h - 2 * b), background);
        } else {
            bitmap = make<platform::BitmapData>(w, h, false, background);
        }
        FlxG::bitmap->add(FlxGraphicAsset(bitmap), true, key);
    }
    if (FlxGraphic* g = FlxG::bitmap->get(key)) _bkg->loadGraphic(FlxGraphicAsset(g));
}

// Makes the arrow's outline by stamping the arrow's shape in the border colour around its own
// place. It reads the arrow's current frame and the stored style, so it has to run again after
// either changes. A null sprite gets a new one, which the caller must keep.
Ref<FlxSprite> FlxUITooltip::makeArrowBkg(Ref<FlxSprite> sprite) {
    if (!sprite) sprite = make<FlxSprite>(0, 0);
    std::string animName = "null";
    if (_arrow && _arrow->animation) {
        if (auto n = _arrow->animation->get_name()) animName = std::string(*n);
    }
    const TooltipStyle* s = style.get();
    const std::uint32_t background = s && s->background ? *s->background : 0;
    const std::uint32_t borderColor = s && s->borderColor ? *s->borderColor : 0;
    const int borderSize = s && s->borderSize ? *s->borderSize : 0;
    // The animation name is part of the key because each direction has a differently shaped
    // outline; it is "null" when no animation is set.
    const std::string key = "arrowBkg:" + std::to_string(static_cast<std::int32_t>(background)) + "," +
                            std::to_string(borderSize) + "," +
                            std::to_string(static_cast<std::int32_t>(borderColor)) + "," + animName;

    if (FlxGraphic* cached = FlxG::bitmap->get(key)) {
        sprite->loadGraphic(FlxGraphicAsset(cached));
        return sprite;
    }

    const int b = std::max(0, borderSize);
    const double aw = _arrow ? _arrow->get_width() : 0;
    const double ah = _arrow ? _arrow->get_height() : 0;
    const int w = std::max(1, whole(aw + b));
    const int h = std::max(1, whole(ah + b));
    Ref<platform::BitmapData> bitmap = make<platform::BitmapData>(w, h, true, 0u);
    Ref<FlxGraphic> graphic = FlxG::bitmap->add(FlxGraphicAsset(bitmap), false, key);
    sprite->loadGraphic(FlxGraphicAsset(graphic));

    FlxFrame* frame = _arrow ? _arrow->frame.get() : nullptr;
    if (frame && graphic && graphic->bitmap) {
        // The arrow normally wears the background colour. It is lent the border colour for the
        // stamping and given its own back at the end, even when the frame yields no brush.
        const FlxColor saved = _arrow->color;
        _arrow->set_color(borderColor);
        // The arrow's frame tinted by its colour (as the arrow draws it),
        // stamped around the centre cell of a 3 x 3 grid of step b.
        Ref<platform::BitmapData> brush = frame->paint();
        if (brush) {
            const FlxColor c = _arrow->color;
            platform::ColorTransform tint(c.get_redFloat(), c.get_greenFloat(), c.get_blueFloat(), 1);
            brush->colorTransform(brush->rect(), tint);
            // With a border of 2 the stamps go to offsets 0, 2 and 4 on each axis. The centre cell
            // at (2, 2) is left out, because show places the arrow itself over it.
            static constexpr int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
            for (const auto& cell : cells) {
                platform::Matrix m;
                m.translate(cell[0] * b, cell[1] * b);
                graphic->bitmap->draw(*brush, &m);
            }
        }
        _arrow->set_color(saved);
        sprite->loadGraphic(FlxGraphicAsset(graphic));
    }
    return sprite;
}

// Derives the arrow's anchor on the box from the box's anchor on the target, and plays the
// matching arrow animation. It returns the given arrow anchor unchanged when the box anchor lacks
// an axis.
Ref<Anchor> FlxUITooltip::getArrowAnchor(Anchor* box, Ref<Anchor> arrowAnchor) {
    if (!box || !box->x || !box->y) return arrowAnchor;
    const int b = style && style->borderSize ? *style->borderSize : 0;
    const bool outsideX = isOutside(*box->x, Anchor::LEFT, Anchor::RIGHT);
    const bool outsideY = isOutside(*box->y, Anchor::TOP, Anchor::BOTTOM);
    const bool edgeX = isEdge(*box->x, Anchor::LEFT, Anchor::RIGHT);
    const bool edgeY = isEdge(*box->y, Anchor::TOP, Anchor::BOTTOM);
    auto play = [this](const char* name) {
        if (_arrow && _arrow->animation) _arrow->animation->play(std::string_view(name));
    };

    // A box that is outside on both axes sits diagonally off a corner, where no single side faces
    // the target. The arrow anchor is then not flipped and the animation stays as it was.
    if (!(outsideX && outsideY)) {
        if (outsideX) {
            // The arrow belongs on the side of the box that faces the target, hence the flip. For
            // a box to the right of its target the arrow ends up on the box's left, flush right,
            // and points left. Adding b pushes it right by the border's width, so it covers the
            // border line there.
            arrowAnchor = box->getFlipped(true, false, arrowAnchor.get());
            if (arrowAnchor->x->flush == Anchor::LEFT) {
                arrowAnchor->x->offset -= b;
                play("right");
            } else if (arrowAnchor->x->flush == Anchor::RIGHT) {
                arrowAnchor->x->offset += b;
                play("left");
            }
        }
        if (outsideY) {
            arrowAnchor = box->getFlipped(false, true, arrowAnchor.get());
            if (arrowAnchor->y->flush == Anchor::TOP) {
                arrowAnchor->y->offset -= b;
                play("down");
            } else if (arrowAnchor->y->flush == Anchor::BOTTOM) {
                arrowAnchor->y->offset += b;
                play("up");
            }
        }
    }
    // On an axis where box and target are aligned at an edge, the arrow moves inward by the border
    // size: flush top with a border of 2 lowers it by 2, flush bottom raises it by 2.
    if (!(edgeX && edgeY) && arrowAnchor && arrowAnchor->x && arrowAnchor->y) {
        if (edgeX) {
            if (arrowAnchor->x->flush == Anchor::LEFT)
                arrowAnchor->x->offset += b;
            else if (arrowAnchor->x->flush == Anchor::RIGHT)
                arrowAnchor->x->offset -= b;
        }
        if (edgeY) {
            if (arrowAnchor->y->flush == Anchor::TOP)
                arrowAnchor->y->offset += b;
            else if (arrowAnchor->y->flush == Anchor::BOTTOM)
                arrowAnchor->y->offset -= b;
        }
    }
    // Without an arrow anchor the box's own anchor is returned, so _anchorArrow and anchor can be
    // the same object. destroy checks for that.
    return arrowAnchor ? arrowAnchor : Ref<Anchor>(box);
}

Anchor* FlxUITooltip::set_anchor(const Ref<Anchor>& value) {
    anchor = value;
    // A null anchor leaves the arrow's former anchor in place. The outline is remade after this
    // call, as the arrow may now point another way.
    if (value) _anchorArrow = getArrowAnchor(value.get(), _anchorArrow);
    if (_arrowBkg) makeArrowBkg(_arrowBkg);
    return anchor.get();
}

void FlxUITooltip::show(FlxObject* target, const std::string& title, const std::string& body,
                        bool autoSizeVertical, bool autoSizeHorizontal, bool showArrow) {
    // Does nothing until refresh has made the parts, or once destroy has dropped them.
    if (!style || !_bkg || !_arrow || !_titleText || !_bodyText) return;
    TooltipStyle& s = *style;
    set_visible(true);
    set_active(true);

    // Box and arrow start at the origin because the text edges, paddings and arrow offsets below
    // are all measured from there. Moving the group at the end carries its members along.
    setPosition(0, 0);
    _bkg->setPosition(0, 0);
    _arrow->setPosition(0, 0);
    if (_arrowBkg) _arrowBkg->setPosition(0, 0);

    _arrowBkg = makeArrowBkg(_arrowBkg);

    _arrow->set_color(s.background.value_or(0));
    _arrowBkg->set_visible(showArrow);
    _arrow->set_visible(showArrow);

    // Width, format, border and text must all be set before the measuring below, since each can
    // change how the text wraps and how tall it gets. The text field and the sprite are both given
    // the width.
    if (s.titleWidth && *s.titleWidth > 0) {
        if (_titleText->textField) _titleText->textField->setWidth(*s.titleWidth);
        _titleText->set_width(*s.titleWidth);
    }
    if (s.bodyWidth && *s.bodyWidth > 0) {
        if (_bodyText->textField) _bodyText->textField->setWidth(*s.bodyWidth);
        _bodyText->set_width(*s.bodyWidth);
    }

    if (s.titleFormat) s.titleFormat->apply(nullptr, _titleText.get());
    if (s.bodyFormat) s.bodyFormat->apply(nullptr, _bodyText.get());
    if (s.titleBorder) s.titleBorder->apply(_titleText.get());
    if (s.bodyBorder) s.bodyBorder->apply(_bodyText.get());

    _titleText->set_text(title);
    _bodyText->set_text(body);
    _titleText->update(0);
    _bodyText->update(0);

    const int titleHeight =
        whole((_titleText->textField ? _titleText->textField->textHeight() : 0) + 4);

    // The title goes first because the body is stacked under it: a title at y 2 with a height of
    // 16 and a body offset of 3 put the body at 21.
    if (s.titleOffset) {
        _titleText->set_x(whole(s.titleOffset->x));
        _titleText->set_y(whole(s.titleOffset->y));
    }
    if (s.bodyOffset) {
        _bodyText->set_x(whole(s.bodyOffset->x));
        _bodyText->set_y(whole(titleHeight + _titleText->y + s.bodyOffset->y));
    }

    // On an axis that is not auto-sized the box keeps the content size of
    // its last layout; its current size already holds the paddings.
    int w = _contentWidth;
    int h = _contentHeight;
    // The content reaches to the text edge farthest right, offsets included: a title ending at 100
    // and a body ending at 110 give 110. The vertical case also counts the arrow's outline, so
    // that the box is never shorter than it.
    if (autoSizeHorizontal)
        w = whole(std::max(textEdge(_titleText.get(), true), textEdge(_bodyText.get(), true)));
    if (autoSizeVertical)
        h = whole(std::max(std::max(textEdge(_titleText.get(), false), textEdge(_bodyText.get(), false)),
                           _arrowBkg->get_height()));
    _contentWidth = w;
    _contentHeight = h;

    // The paddings are read without a check from here on, so unset or negative ones become 0 in
    // the style itself.
    if (missing(s.leftPadding)) s.leftPadding = 0;
    if (missing(s.rightPadding)) s.rightPadding = 0;
    if (missing(s.topPadding)) s.topPadding = 0;
    if (missing(s.bottomPadding)) s.bottomPadding = 0;
    // Paddings are added to the box only, not to the stored content size: a content width of 110
    // with 5 on each side gives a box of 120.
    const int W = w + *s.leftPadding + *s.rightPadding;
    const int H = h + *s.topPadding + *s.bottomPadding;
    // The box needs its final size before the arrow is anchored to its edges.
    refreshBkg(W, H, style.get());

    // The arrow anchor's offsets are combined with the box anchor's for this one call and then put
    // back, cut to whole numbers. With an x offset of 2 against the box anchor's 10 the arrow is
    // placed with -8. Leaving the sums in would shift the arrow further at every show.
    if (_anchorArrow && anchor && _anchorArrow->x && anchor->x) {
        Anchor& aa = *_anchorArrow;
        const int ox = whole(aa.x->offset);
        const int oy = whole(aa.y->offset);
        aa.x->offset = whole(aa.x->offset - anchor->x->offset);
        aa.y->offset = whole(anchor->y->offset + aa.y->offset);
        aa.anchorThing(_arrow.get(), _bkg.get());
        aa.x->offset = ox;
        aa.y->offset = oy;
    }

    // An arrow left of the box has a negative x. Box and texts move right by that much and the
    // arrow goes to 0, so the layout begins at the origin: an arrow at -8 moves the rest by 8. The
    // y case below works the same way.
    if (_arrow->x < 0) {
        const int d = whole(std::fabs(_arrow->x));
        _bkg->set_x(_bkg->x + d);
        _titleText->set_x(_titleText->x + d);
        _bodyText->set_x(_bodyText->x + d);
        _arrow->set_x(0);
    }
    if (_arrow->y < 0) {
        const int d = whole(std::fabs(_arrow->y));
        _bkg->set_y(_bkg->y + d);
        _titleText->set_y(_titleText->y + d);
        _bodyText->set_y(_bodyText->y + d);
        _arrow->set_y(0);
    }

    // A title without a body is centred in the height left between the paddings: with H 50,
    // paddings of 5 and 5 and a title height of 20 it moves down by 10.
    if (!_titleText->text.empty() && _bodyText->text.empty())
        _titleText->set_y(_titleText->y + whole((H - (*s.topPadding + *s.bottomPadding) - titleHeight) * 0.5));

    // Done only after the texts were measured, as the box size already includes the paddings and
    // would otherwise count them twice.
    _titleText->set_x(_titleText->x + *s.leftPadding);
    _titleText->set_y(_titleText->y + *s.topPadding);
    _bodyText->set_x(_bodyText->x + *s.leftPadding);
    _bodyText->set_y(_bodyText->y + *s.topPadding);

    // An empty text still has a position and a width, so it is laid over the box, where it cannot
    // widen the group.
    for (FlxUIText* t : {_titleText.get(), _bodyText.get()}) {
        if (t->text.empty()) {
            t->setPosition(_bkg->x, _bkg->y);
            t->set_width(_bkg->get_width());
        }
    }

    // Anchoring needs the finished layout. The group is then snapped to whole pixels, which moves
    // its members too.
    if (anchor) anchor->anchorThing(this, target);
    setPosition(whole(x), whole(y));

    // The outline is put up and left of the arrow by the border size, so that the arrow covers the
    // cell left free by makeArrowBkg. This has to follow the last move of the arrow.
    const int b = s.borderSize ? *s.borderSize : 0;
    _arrowBkg->setPosition(whole(_arrow->x - b), whole(_arrow->y - b));

    _titleText->set_x(whole(_titleText->x));
    _bodyText->set_x(whole(_bodyText->x));
    for (FlxSprite* sp : {_bkg.get(), _arrowBkg.get(), _arrow.get()}) sp->setPosition(whole(sp->x), whole(sp->y));
}

// The parts and their bitmaps are kept, so a later show only has to lay them out again.
void FlxUITooltip::hide() {
    set_visible(false);
    set_active(false);
}

// Spans the highest top to the lowest bottom of the members that are not texts, visible or not: a
// box from 8 to 48 with an arrow from 0 to 10 gives 48. Texts are left out, so a text field taller
// than the box does not count. Without such members the result is 0.
double FlxUITooltip::get_height() const {
    if (!group || group->length == 0) return 0;
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    bool any = false;
    for (int i = 0; i < group->length; ++i) {
        FlxSprite* m = group->member(i);
        if (!m || dynamic_cast<FlxText*>(m)) continue;
        any = true;
        top = std::min(top, m->y);
        bottom = std::max(bottom, m->y + m->get_height());
    }
    return any ? bottom - top : 0;
}

double FlxUITooltip::get_width() const { return FlxSpriteGroup::get_width(); }

void FlxUITooltip::destroy() {
    // A sprite made at a show is no member, so the group does not destroy it.
    if (_arrowBkg && !hasThis(_arrowBkg.get())) _arrowBkg->destroy();
    // These references are only dropped; the group destroys its own members at the end.
    _bkg = nullptr;
    _titleText = nullptr;
    _bodyText = nullptr;
    _arrow = nullptr;
    _arrowBkg = nullptr;
    // Destroyed only when it is an object of its own. The anchor and style came from outside and
    // are merely let go.
    if (_anchorArrow && _anchorArrow != anchor) _anchorArrow->destroy();
    _anchorArrow = nullptr;
    anchor = nullptr;
    style = nullptr;
    FlxUIGroup::destroy();
}

// Style records.

Ref<TooltipStyle> FlxUITooltip::styleFix(Ref<TooltipStyle> st, const TooltipStyle* def) {
    // Completes a style in three steps: its own values win, then those of def, then the built-in
    // ones. A left padding of -1 takes 6 from def, or 0 if def has none, while a padding of 0
    // stays. The -1 values set here make a new style's numbers count as missing.
    if (!st) {
        st = make<TooltipStyle>();
        st->titleWidth = st->bodyWidth = st->borderSize = -1;
        st->leftPadding = st->rightPadding = st->topPadding = st->bottomPadding = -1;
    }
    TooltipStyle& s = *st;
    if (def) {
        // Objects taken over from def are shared with it, not copied; cloneStyle is the way to get
        // separate ones.
        if (!s.titleFormat) s.titleFormat = def->titleFormat;
        if (!s.bodyFormat) s.bodyFormat = def->bodyFormat;
        if (!s.titleBorder) s.titleBorder = def->titleBorder;
        if (!s.bodyBorder) s.bodyBorder = def->bodyBorder;
        if (!s.titleOffset) s.titleOffset = def->titleOffset;
        if (!s.bodyOffset) s.bodyOffset = def->bodyOffset;
        if (!s.background) s.background = def->background;
        if (!s.borderColor) s.borderColor = def->borderColor;
        if (!s.arrow) s.arrow = def->arrow;
        if (missing(s.borderSize)) s.borderSize = def->borderSize;
        if (missing(s.titleWidth)) s.titleWidth = def->titleWidth;
        if (missing(s.bodyWidth)) s.bodyWidth = def->bodyWidth;
        if (!s.autoSizeHorizontal) s.autoSizeHorizontal = def->autoSizeHorizontal;
        if (!s.autoSizeVertical) s.autoSizeVertical = def->autoSizeVertical;
        if (missing(s.leftPadding)) s.leftPadding = def->leftPadding;
        if (missing(s.rightPadding)) s.rightPadding = def->rightPadding;
        if (missing(s.topPadding)) s.topPadding = def->topPadding;
        if (missing(s.bottomPadding)) s.bottomPadding = def->bottomPadding;

        // A style with a format of its own keeps it, and only the gaps are filled from def. When
        // the format was just taken over from def both are the same object and there is nothing to
        // fill.
        if (s.titleFormat && def->titleFormat && s.titleFormat != def->titleFormat) {
            fillFontDefNulls(s.titleFormat.get(), def->titleFormat.get());
            fillFormatNulls(s.titleFormat->format, def->titleFormat->format);
        }
        if (s.bodyFormat && def->bodyFormat && s.bodyFormat != def->bodyFormat) {
            fillFontDefNulls(s.bodyFormat.get(), def->bodyFormat.get());
            fillFormatNulls(s.bodyFormat->format, def->bodyFormat->format);
        }
    }
    if (!s.titleFormat) s.titleFormat = builtInFont();
    if (!s.bodyFormat) s.bodyFormat = builtInFont();
    if (!s.titleBorder) s.titleBorder = make<BorderDef>(FlxTextBorderStyle::NONE, 0u, 0, 1);
    if (!s.bodyBorder) s.bodyBorder = make<BorderDef>(FlxTextBorderStyle::NONE, 0u, 0, 1);
    if (!s.titleOffset) s.titleOffset = std::make_shared<FlxPoint>(0, 0);
    if (!s.bodyOffset) s.bodyOffset = std::make_shared<FlxPoint>(0, 0);
    if (!s.background) s.background = 0xffffcau;
    if (!s.borderColor) s.borderColor = 0xff000000u;
    if (!s.arrow) s.arrow = FlxGraphicAsset(DEFAULT_ARROW);
    if (missing(s.borderSize)) s.borderSize = 1;
    if (missing(s.titleWidth)) s.titleWidth = 100;
    if (missing(s.bodyWidth)) s.bodyWidth = 100;
    if (!s.autoSizeHorizontal) s.autoSizeHorizontal = true;
    if (!s.autoSizeVertical) s.autoSizeVertical = true;
    if (missing(s.leftPadding)) s.leftPadding = 0;
    if (missing(s.rightPadding)) s.rightPadding = 0;
    if (missing(s.topPadding)) s.topPadding = 0;
    if (missing(s.bottomPadding)) s.bottomPadding = 0;
    return st;
}

// Formats, borders and offsets are copied as new objects, so that changing them in the copy leaves
// the source alone. A null source gives an empty style, which still has to go through styleFix
// before use.
Ref<TooltipStyle> FlxUITooltip::cloneStyle(const TooltipStyle* s) {
    Ref<TooltipStyle> c = make<TooltipStyle>();
    if (!s) return c;
    c->titleFormat = s->titleFormat ? s->titleFormat->clone() : nullptr;
    c->bodyFormat = s->bodyFormat ? s->bodyFormat->clone() : nullptr;
    c->titleBorder = s->titleBorder ? s->titleBorder->clone() : nullptr;
    c->bodyBorder = s->bodyBorder ? s->bodyBorder->clone() : nullptr;
    if (s->titleOffset) c->titleOffset = std::make_shared<FlxPoint>(s->titleOffset->x, s->titleOffset->y);
    if (s->bodyOffset) c->bodyOffset = std::make_shared<FlxPoint>(s->bodyOffset->x, s->bodyOffset->y);
    c->background = s->background;
    c->borderColor = s->borderColor;
    c->arrow = s->arrow;
    c->borderSize = s->borderSize;
    c->titleWidth = s->titleWidth;
    c->bodyWidth = s->bodyWidth;
    c->autoSizeHorizontal = s->autoSizeHorizontal;
    c->autoSizeVertical = s->autoSizeVertical;
    c->leftPadding = s->leftPadding;
    c->rightPadding = s->rightPadding;
    c->topPadding = s->topPadding;
    c->bottomPadding = s->bottomPadding;
    return c;
}

// A size of 0 and an empty string mean not set here. The border is cloned, so the two fonts do not
// share one.
void FlxUITooltip::fillFontDefNulls(FontDef* target, FontDef* source) {
    if (!target || !source) return;
    if (target->get_size() == 0) target->set_size(source->get_size());
    if (target->name.empty()) target->name = source->name;
    if (target->file.empty()) target->file = source->file;
    if (target->extension.empty()) target->extension = source->extension;
    if (!target->border) target->border = source->border ? source->border->clone() : nullptr;
}

void FlxUITooltip::fillFormatNulls(platform::TextFormat& t, const platform::TextFormat& s) {
    // Only a field that tests as empty takes the source's value: a target of size 12 without a
    // font keeps 12 and gets the source's font. The lambda is generic because the fields differ in
    // type.
    auto fill = [](auto& to, const auto& from) {
        if (!to) to = from;
    };
    fill(t.align, s.align);
    fill(t.blockIndent, s.blockIndent);
    fill(t.bold, s.bold);
    fill(t.bullet, s.bullet);
    fill(t.color, s.color);
    fill(t.font, s.font);
    fill(t.indent, s.indent);
    fill(t.italic, s.italic);
    fill(t.kerning, s.kerning);
    fill(t.leading, s.leading);
    fill(t.leftMargin, s.leftMargin);
    fill(t.letterSpacing, s.letterSpacing);
    fill(t.rightMargin, s.rightMargin);
    fill(t.size, s.size);
    fill(t.tabStops, s.tabStops);
    fill(t.target, s.target);
    fill(t.underline, s.underline);
    fill(t.url, s.url);
}

}  // namespace flx
