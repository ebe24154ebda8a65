#pragma once
// The toolkit's default skin: the asset ids of the images widgets and
// layout builders use when a layout names no image of its own, the
// nine-slice rectangles ("x1,y1,x2,y2": the corners of the stretchable
// middle, in image pixels) that go with the button and tab images, and the
// ids of the toolkit's default layout documents. The images and documents
// are engine assets under "flx/flx-ui/".
#include <map>
#include <string>

namespace flx {

class FlxUIAssets {
public:
    FlxUIAssets() = delete;

    static inline const std::string IMG_BUTTON = "flx/flx-ui/img/button.png";
    static inline const std::string IMG_BUTTON_ARROW_DOWN = "flx/flx-ui/img/button_arrow_down.png";
    static inline const std::string IMG_BUTTON_ARROW_LEFT = "flx/flx-ui/img/button_arrow_left.png";
    static inline const std::string IMG_BUTTON_ARROW_RIGHT = "flx/flx-ui/img/button_arrow_right.png";
    static inline const std::string IMG_BUTTON_ARROW_UP = "flx/flx-ui/img/button_arrow_up.png";
    static inline const std::string IMG_BUTTON_THIN = "flx/flx-ui/img/button_thin.png";
    static inline const std::string IMG_BUTTON_TOGGLE = "flx/flx-ui/img/button_toggle.png";
    // The side of one frame of the button images (they are square).
    static constexpr int IMG_BUTTON_SIZE = 18;
    static inline const std::string IMG_CHECK_MARK = "flx/flx-ui/img/check_mark.png";
    static inline const std::string IMG_CHECK_BOX = "flx/flx-ui/img/check_box.png";
    static inline const std::string IMG_CHROME = "flx/flx-ui/img/chrome.png";
    static inline const std::string IMG_CHROME_LIGHT = "flx/flx-ui/img/chrome_light.png";
    static inline const std::string IMG_CHROME_FLAT = "flx/flx-ui/img/chrome_flat.png";
    static inline const std::string IMG_CHROME_INSET = "flx/flx-ui/img/chrome_inset.png";
    static inline const std::string IMG_RADIO = "flx/flx-ui/img/radio.png";
    static inline const std::string IMG_RADIO_DOT = "flx/flx-ui/img/radio_dot.png";
    static inline const std::string IMG_TAB = "flx/flx-ui/img/tab.png";
    static inline const std::string IMG_TAB_BACK = "flx/flx-ui/img/tab_back.png";
    static inline const std::string IMG_BOX = "flx/flx-ui/img/box.png";
    static inline const std::string IMG_DROPDOWN = "flx/flx-ui/img/dropdown_mark.png";
    static inline const std::string IMG_PLUS = "flx/flx-ui/img/plus_mark.png";
    static inline const std::string IMG_MINUS = "flx/flx-ui/img/minus_mark.png";
    static inline const std::string IMG_HILIGHT = "flx/flx-ui/img/hilight.png";
    static inline const std::string IMG_INVIS = "flx/flx-ui/img/invis.png";
    static inline const std::string IMG_SWATCH = "flx/flx-ui/img/swatch.png";
    static inline const std::string IMG_TOOLTIP_ARROW = "flx/flx-ui/img/tooltip_arrow.png";
    static inline const std::string IMG_FINGER_SMALL = "flx/flx-ui/img/finger_small.png";
    static inline const std::string IMG_FINGER_BIG = "flx/flx-ui/img/finger_big.png";

    static inline const std::string SLICE9_BUTTON = "6,6,11,11";
    static inline const std::string SLICE9_BUTTON_THIN = "2,2,15,15";
    static inline const std::string SLICE9_BUTTON_TOGGLE = "6,6,11,11";
    static inline const std::string SLICE9_TAB = "6,6,11,11";

    static inline const std::string XML_DEFAULTS_ID = "flx/flx-ui/xml/defaults";
    static inline const std::string XML_DEFAULT_POPUP_ID = "flx/flx-ui/xml/default_popup";
    static inline const std::string XML_DEFAULT_LOADING_SCREEN_ID = "flx/flx-ui/xml/default_loading_screen";

    // Free for callers; nothing in the engine fills or reads it.
    static inline std::map<std::string, int> index_size;
};

}  // namespace flx
