#pragma once
// The console's completion popup: the candidates that contain the typed text
// (case-blind), those that start with it first, in a fixed number of rows
// with a scroll bar. Up and Down move the selection, Enter accepts and
// Escape dismisses; it hears keys on the stage while shown, without
// consuming them. Rows are made once and relabelled as it scrolls.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/util/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace platform {
class Stage;
class KeyboardEvent;
}

namespace flx {

class CompletionListEntry : public platform::Sprite {
public:
    static constexpr int WIDTH = 150;
    static constexpr int HEIGHT = 20;
    static constexpr std::uint32_t COLOR_NORMAL = 0xFF5F5F5F;
    static constexpr std::uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6D;
    static constexpr int GUTTER = 4;

    CompletionListEntry();

    bool selected() const { return _selected; }
    bool set_selected(bool value);
    // A text wider than the row is cut at its edge (and the label keeps the
    // row's width afterwards).
    void setItem(const std::string& item);

    Ref<platform::Bitmap> background;
    Ref<platform::TextField> label;

    // Shared by every row of every list, made by the first row.
    static void initBitmapDatas();
    static inline Ref<platform::BitmapData> normalBitmapData;
    static inline Ref<platform::BitmapData> highlightBitmapData;

private:
    bool _selected = false;
};

class CompletionListScrollBar : public platform::Sprite {
public:
    static constexpr std::uint32_t BG_COLOR = 0xFF444444;
    static constexpr std::uint32_t HANDLE_COLOR = 0xFF222222;

    CompletionListScrollBar(int x, int y, int width, int height);
    // The handle's height is the visible share of the items, its place the
    // first visible one's; with no items it fills the track from the top.
    void updateHandle(int lowerVisibleIndex, int itemCount, int entryCount);

    Ref<platform::Bitmap> handle;

private:
    int _height;
};

class CompletionList : public platform::Sprite {
public:
    // `capacity` rows (at least 1); listens on `stage` (the current one when
    // null) for keys.
    explicit CompletionList(int capacity, platform::Stage* stage = nullptr);
    ~CompletionList() override;

    std::function<void(const std::optional<std::string>&)> completed;
    std::function<void(const std::optional<std::string>&)> selectionChanged;
    std::function<void()> closed;

    const std::optional<std::string>& filter() const { return _filter; }
    void set_filter(const std::optional<std::string>& value);

    std::vector<std::string> items;
    std::vector<std::string> originalItems;
    std::vector<Ref<CompletionListEntry>> entries;
    int selectedIndex = 0;
    int lowerVisibleIndex = 0;
    int upperVisibleIndex = 0;
    Ref<CompletionListScrollBar> scrollBar;
    int actualHeight = 0;

    void show(double x, const std::vector<std::string>& candidates);
    // Places the popup with its bottom edge at y (it opens upwards).
    void setY(double y);
    void close();
    // Stops hearing the stage's keys.
    void destroy();

    std::vector<std::string> filterItems(const std::optional<std::string>& filter) const;
    static std::vector<std::string>& sortItems(const std::string& filter, std::vector<std::string>& list);
    static int startsWithExt(const std::string& text, const std::string& prefix);
    void setItems(std::vector<std::string> list);
    void updateEntries();
    void onKeyDown(const platform::KeyboardEvent& event);

private:
    std::optional<std::string> _filter;
    platform::Stage* _stage = nullptr;
    int _keyListener = 0;

    int bound(int index) const;
    void updateIndices(int step);
    void updateLabels();
    void updateSelectedItem();
    std::optional<std::string> itemAt(int index) const;
};

}  // namespace flx
