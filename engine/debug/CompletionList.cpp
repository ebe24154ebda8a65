/*
 * Turns a list of candidate strings into a filtered, ranked list and shows a sliding range of it
 * in reused row sprites. show and set_filter rebuild items through filterItems and setItems, which
 * also puts the selection and the visible range back to the start. Arrow keys then move
 * selectedIndex and, when needed, the range between lowerVisibleIndex and upperVisibleIndex. After
 * each change updateEntries redraws labels, highlight and scroll handle from those indices. Enter
 * reports the selected item before the list closes.
 */
#include "engine/debug/CompletionList.h"

#include <algorithm>
#include <cctype>

#include "engine/debug/DebuggerUtil.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

namespace flx {

using platform::Bitmap;
using platform::BitmapData;

// [SECTION] rows

CompletionListEntry::CompletionListEntry() {
    // Must come first: the background takes normalBitmapData below, which is null until the first
    // row has made it.
    initBitmapDatas();
    background = make<Bitmap>();
    addChild(background);
    background->bitmapData = normalBitmapData;
    label = DebuggerUtil::createTextField();
    label->x = GUTTER;
    addChild(label);
}

void CompletionListEntry::initBitmapDatas() {
    if (!normalBitmapData) normalBitmapData = make<BitmapData>(WIDTH, HEIGHT, true, COLOR_NORMAL);
    if (!highlightBitmapData) highlightBitmapData = make<BitmapData>(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}

bool CompletionListEntry::set_selected(bool value) {
    if (value != _selected) {
        background->bitmapData = value ? highlightBitmapData : normalBitmapData;
        _selected = value;
    }
    return value;
}

void CompletionListEntry::setItem(const std::string& item) {
    label->setText(item);
    if (label->width() > WIDTH) {
        label->setWidth(WIDTH);
        label->setAutoSize(platform::TextFieldAutoSize::NONE);
    }
}

// [SECTION] scroll bar

CompletionListScrollBar::CompletionListScrollBar(int x_, int y_, int width, int height) : _height(height) {
    x = x_;
    y = y_;
    addChild(make<Bitmap>(make<BitmapData>(width, height, true, BG_COLOR)));
    // One pixel high, so the scaleY that updateHandle sets is the handle's height in pixels.
    handle = make<Bitmap>(make<BitmapData>(width, 1, true, HANDLE_COLOR));
    addChild(handle);
}

void CompletionListScrollBar::updateHandle(int lower, int itemCount, int entryCount) {
    const double h = _height;
    if (itemCount <= 0) {
        // Nothing to share out: a full handle at the top, not a division by 0.
        handle->scaleY = h;
        handle->y = 0;
        return;
    }
    // With a track of 200, 40 items and 10 rows the handle is 200 / 40 * 10 = 50 high, and a first
    // visible item of 5 puts it at y 25. With fewer items than rows the height is capped at the
    // track's.
    handle->scaleY = std::min(h / itemCount * entryCount, h);
    handle->y = h / itemCount * lower;
    handle->y = std::min(std::max(handle->y, 0.0), h - handle->scaleY);
}

// [SECTION] list

CompletionList::CompletionList(int capacity, platform::Stage* stage) {
    visible = false;
    // Both ends of the visible range are inclusive, so it starts as 0 to capacity - 1.
    upperVisibleIndex = capacity - 1;
    actualHeight = capacity * CompletionListEntry::HEIGHT;
    for (int i = 0; i < capacity; ++i) {
        Ref<CompletionListEntry> row = make<CompletionListEntry>();
        row->y = CompletionListEntry::HEIGHT * i;
        entries.push_back(row);
        addChild(row);
    }
    scrollBar = make<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, 5, actualHeight);
    addChild(scrollBar);
    // No callback can be set yet, so this only highlights the first row.
    updateSelectedItem();
    _stage = stage ? stage : platform::Stage::current();
    if (_stage)
        _keyListener = _stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
            if (auto* key = dynamic_cast<platform::KeyboardEvent*>(&e)) onKeyDown(*key);
        });
}

CompletionList::~CompletionList() { destroy(); }

void CompletionList::destroy() {
    // The stage is not owned and may be gone already, so it is checked before use. The destructor
    // calls this again after an explicit destroy; the zeroed id makes that second call do nothing.
    if (_keyListener > 0 && platform::Stage::isLive(_stage))
        _stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, _keyListener);
    _keyListener = 0;
    _stage = nullptr;
}

void CompletionList::show(double nx, const std::vector<std::string>& candidates) {
    visible = true;
    x = nx;
    originalItems = candidates;
    set_filter(std::string());
    updateEntries();
}

void CompletionList::setY(double ny) { y = ny - actualHeight; }

// Hiding comes before clearing the filter, because setItems would call close again for an empty
// list that is still visible.
void CompletionList::close() {
    visible = false;
    set_filter(std::nullopt);
    if (closed) closed();
}

void CompletionList::set_filter(const std::optional<std::string>& value) {
    // An unchanged filter keeps the selection and scroll position; a new one resets both through
    // setItems.
    if (value == _filter) return;
    setItems(filterItems(value));
    _filter = value;
}

namespace {
std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so each byte is passed as unsigned.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::vector<std::string> CompletionList::filterItems(const std::optional<std::string>& value) const {
    // A null filter counts as empty, and the empty string is found in every item, so both keep the
    // whole list.
    const std::string f = value.value_or("");
    const std::string lf = lower(f);
    std::vector<std::string> out;
    for (const std::string& item : originalItems)
        if (lower(item).find(lf) != std::string::npos) out.push_back(item);
    // sortItems returns a reference to out, so without the move the vector would be copied.
    return std::move(sortItems(f, out));
}

// Higher rank first, then shorter text. For "po", the items "compose", "_po", "position" and "pos"
// come out as "pos", "position", "_po", "compose".
std::vector<std::string>& CompletionList::sortItems(const std::string& f, std::vector<std::string>& list) {
    if (f.empty()) return list;
    // Stable, so equal ranks of equal length keep the candidates' order.
    std::stable_sort(list.begin(), list.end(), [&](const std::string& a, const std::string& b) {
        const int sa = startsWithExt(a, f), sb = startsWithExt(b, f);
        if (sa != sb) return sa > sb;
        return a.size() < b.size();
    });
    return list;
}

int CompletionList::startsWithExt(const std::string& text, const std::string& prefix) {
    if (text.compare(0, prefix.size(), prefix) == 0) return 2;
    // Leading underscores are skipped for the lower rank. A text made only of underscores gives
    // npos, which must not reach compare as a position.
    const std::size_t skip = text.find_first_not_of('_');
    if (skip != std::string::npos && skip > 0 && text.compare(skip, prefix.size(), prefix) == 0) return 1;
    return 0;
}

void CompletionList::setItems(std::vector<std::string> list) {
    // Only a shown list closes: close clears the filter, which filters
    // again, and with no candidates at all that would close again forever.
    if (list.empty() && visible) close();
    // Assigned after close, whose own pass through set_filter fills items with the unfiltered
    // list.
    items = std::move(list);
    selectedIndex = 0;
    lowerVisibleIndex = 0;
    upperVisibleIndex = static_cast<int>(entries.size()) - 1;
    updateEntries();
}

int CompletionList::bound(int index) const {
    // With no items the upper limit is -1 and wins, giving an index that itemAt answers with null.
    return std::min(std::max(index, 0), static_cast<int>(items.size()) - 1);
}

void CompletionList::updateIndices(int step) {
    selectedIndex = bound(selectedIndex + step);
    if (lowerVisibleIndex <= selectedIndex && selectedIndex <= upperVisibleIndex) return;
    // The range follows only once the selection has left it: with 10 rows showing 0 to 9 of 30
    // items, Down from 9 selects 10 and shows 1 to 10.
    lowerVisibleIndex = bound(lowerVisibleIndex + step);
    upperVisibleIndex = bound(upperVisibleIndex + step);
    const int count = static_cast<int>(items.size());
    const int rows = static_cast<int>(entries.size());
    if (upperVisibleIndex - lowerVisibleIndex == count) return;
    // Where one end has stopped at a limit, the other is set from the row count so that the range
    // fills all rows, such as 20 to 29 at the end of 30 items.
    if (lowerVisibleIndex == 0) upperVisibleIndex = rows - 1;
    else if (upperVisibleIndex == count - 1) lowerVisibleIndex = count - rows;
}

std::optional<std::string> CompletionList::itemAt(int index) const {
    if (index < 0 || index >= static_cast<int>(items.size())) return std::nullopt;
    return items[static_cast<std::size_t>(index)];
}

void CompletionList::updateLabels() {
    // Rows past the last item get an empty text, which wipes labels left from a longer list.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i]->setItem(itemAt(static_cast<int>(i) + lowerVisibleIndex).value_or(""));
}

void CompletionList::updateSelectedItem() {
    for (const Ref<CompletionListEntry>& e : entries) e->set_selected(false);
    const int row = selectedIndex - lowerVisibleIndex;
    if (row >= 0 && row < static_cast<int>(entries.size())) entries[static_cast<std::size_t>(row)]->set_selected(true);
    // Called on each refresh, even when the selection has not moved.
    if (selectionChanged) selectionChanged(itemAt(selectedIndex));
}

void CompletionList::updateEntries() {
    updateLabels();
    updateSelectedItem();
    scrollBar->updateHandle(lowerVisibleIndex, static_cast<int>(items.size()), static_cast<int>(entries.size()));
}

void CompletionList::onKeyDown(const platform::KeyboardEvent& event) {
    if (!visible) return;
    switch (event.keyCode) {
        case 13:
            // Must precede close, which clears the filter and resets selectedIndex, so itemAt
            // could then give a different item.
            if (completed) completed(itemAt(selectedIndex));
            close();
            break;
        case 27: close(); break;
        case 38:
            updateIndices(-1);
            updateEntries();
            break;
        case 40:
            updateIndices(1);
            updateEntries();
            break;
        default: updateEntries(); break;
    }
}

}  // namespace flx
