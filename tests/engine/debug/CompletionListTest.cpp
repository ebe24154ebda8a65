/*
 * Drives the completion list through a real stage: candidates go in through show, a filter narrows
 * and ranks them, and key events sent to the stage move the selection. What the list reports
 * through its completed and closed callbacks is gathered in one event log. Tests compare that log
 * with the visible rows, the selection and the scroll handle.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/debug/CompletionList.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

using namespace flx;
using Items = std::vector<std::string>;

namespace {

// Joins a 640 by 480 stage and a list of ten rows. The callbacks hold the fixture's address, so it
// must stay where it was built while the list can still call them.
struct ListFixture {
    Ref<platform::Stage> stage = make<platform::Stage>(640, 480);
    Ref<CompletionList> list = make<CompletionList>(10, stage.get());
    std::vector<std::string> events;

    ListFixture() {
        stage->addChild(list);
        list->completed = [this](const std::optional<std::string>& item) {
            events.push_back("completed " + item.value_or("null"));
        };
        list->closed = [this] { events.push_back("closed"); };
    }
    // Sent to the stage rather than the list, since that is where the list listens.
    void key(std::uint32_t code) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, code);
        stage->dispatchEvent(e);
    }
    // Reads every row, unused ones included, so the result has ten entries however few items are
    // shown.
    Items labels() const {
        Items out;
        for (const auto& e : list->entries) out.push_back(e->label->text());
        return out;
    }
};

Items numbered(int n) {
    Items out;
    for (int i = 0; i < n; ++i) out.push_back("item" + std::to_string(i));
    return out;
}

TEST(CompletionList, FiltersAndRanksTheCandidates) {
    ListFixture f;
    f.list->show(12, {"xab", "abc", "_abd", "ab"});
    EXPECT_TRUE(f.list->visible);
    EXPECT_EQ(f.list->x, 12);
    struct Row {
        const char* filter;
        Items items;
    };
    // For "ab", a leading match wins and the shorter comes first, then "_abd" with its underscore,
    // then "xab" with the match inside. For "AB", the equally long "xab" and "abc" keep the order
    // they were given in.
    const Row rows[] = {
        {"ab", {"ab", "abc", "_abd", "xab"}},
        {"AB", {"ab", "xab", "abc", "_abd"}},  // passes case-blind, ranks 0: by length
        {"bd", {"_abd"}},
    };
    for (const Row& r : rows) {
        f.list->set_filter(std::string(r.filter));
        EXPECT_EQ(f.list->items, r.items) << r.filter;
    }
    EXPECT_TRUE(f.events.empty());
    // Nothing matches: hidden, told, the filter kept.
    f.list->set_filter(std::string("zz"));
    EXPECT_FALSE(f.list->visible);
    EXPECT_TRUE(f.list->items.empty());
    EXPECT_EQ(f.list->filter(), std::optional<std::string>("zz"));
    EXPECT_EQ(f.events, (std::vector<std::string>{"closed"}));
    f.list->set_filter(std::string("zz"));  // unchanged: nothing again
    EXPECT_EQ(f.events.size(), 1u);
    // Leading underscores are skipped, but such a match scores 1.
    EXPECT_EQ(CompletionList::startsWithExt("__ab", "ab"), 1);
}

TEST(CompletionList, ShowsRowsAndAScrollHandle) {
    ListFixture f;
    f.list->show(0, {"a", "b", "c"});
    EXPECT_EQ(f.labels(), (Items{"a", "b", "c", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(f.list->entries[0]->selected());
    EXPECT_FALSE(f.list->entries[1]->selected());
    EXPECT_EQ(f.list->scrollBar->handle->scaleY, 200);  // fills the bar
    // The requested 500 lies below the 480-high stage, so the list is moved up to 300.
    f.list->setY(500);
    EXPECT_EQ(f.list->y, 300);

    // Shown again with the filter still "": the filtered items stay.
    f.list->show(0, {"x"});
    EXPECT_EQ(f.list->items, (Items{"a", "b", "c"}));

    // No items at all: the handle sits at the top of the track.
    f.list->close();
    // After close, show takes the new items, unlike the repeated show above.
    f.list->show(0, {});
    EXPECT_EQ(f.list->scrollBar->handle->y, 0);
    EXPECT_FALSE(std::isnan(f.list->scrollBar->handle->scaleY));

    // A long label is cut at the row's edge, and stays so.
    f.list->close();
    f.list->show(0, {std::string(80, 'W'), "w"});
    EXPECT_EQ(f.list->entries[0]->label->width(), CompletionListEntry::WIDTH);
    EXPECT_EQ(f.list->entries[1]->label->autoSize(), platform::TextFieldAutoSize::LEFT);
}

TEST(CompletionList, KeysMoveTheSelectionAndScroll) {
    ListFixture f;
    f.list->show(0, numbered(20));
    f.key(38);  // Up on the first item: stays, no scroll
    EXPECT_EQ(f.list->selectedIndex, 0);
    EXPECT_EQ(f.list->lowerVisibleIndex, 0);
    // Ten steps select index 10. The ten-row window then covers 1 to 10, so its lower end is 1 and
    // the selection sits in the last row. The handle moves 1/20 of the 200-high track, which is
    // 10.
    for (int i = 0; i < 10; ++i) f.key(40);
    EXPECT_EQ(f.list->selectedIndex, 10);
    EXPECT_EQ(f.list->lowerVisibleIndex, 1);
    EXPECT_EQ(f.labels().front(), "item1");
    EXPECT_EQ(f.labels().back(), "item10");
    EXPECT_TRUE(f.list->entries[9]->selected());
    EXPECT_DOUBLE_EQ(f.list->scrollBar->handle->y, 10);
    for (int i = 0; i < 30; ++i) f.key(40);  // past the end: stays on the last
    EXPECT_EQ(f.list->selectedIndex, 19);
    EXPECT_EQ(f.labels().back(), "item19");

    // Enter reports the item first and the closing second.
    f.key(13);
    EXPECT_EQ(f.events, (std::vector<std::string>{"completed item19", "closed"}));
    EXPECT_FALSE(f.list->visible);
    f.key(13);  // hidden: keys do nothing
    EXPECT_EQ(f.events.size(), 2u);
    f.list->show(0, numbered(3));
    // Escape adds just "closed", so the count goes from 2 to 3.
    f.key(27);
    EXPECT_EQ(f.events.back(), "closed");
    EXPECT_EQ(f.events.size(), 3u);
}

TEST(CompletionList, DestroyStopsHearingTheStage) {
    ListFixture f;
    f.list->show(0, numbered(3));
    EXPECT_TRUE(f.stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN));
    f.list->destroy();
    EXPECT_FALSE(f.stage->hasEventListener(platform::KeyboardEvent::KEY_DOWN));
    f.key(27);
    // destroy removes the listener but does not hide the list, so being still visible shows that
    // Escape was not heard.
    EXPECT_TRUE(f.list->visible);
    EXPECT_TRUE(f.events.empty());
}

}  // namespace
