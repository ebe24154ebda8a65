#pragma once
// Set-up shared by the layout-loading tests: the UI screen test engine with
// the toolkit's default skins, the test documents of tests/engine/ui/layout/layouts/ registered as layout
// assets on demand, and an owner that records every event and request in
// order and can answer "ui_get:" requests with a sprite.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/layout/UXmlSupport.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "tests/engine/ui/UiScreenTestSupport.h"
#include "tests/engine/ui/widgets/ButtonSkinTestSupport.h"

namespace layouttest {

// A layout whose indexes a test can read.
class TestUI : public flx::FlxUI {
public:
    using flx::FlxUI::FlxUI;
    using flx::FlxUI::_loadTest;
    std::vector<std::string> definitionKeys() const {
        std::vector<std::string> keys;
        if (_definition_index)
            for (const auto& [k, v] : *_definition_index) keys.push_back(k);
        return keys;
    }
    std::vector<std::string> groupKeys() const {
        std::vector<std::string> keys;
        if (_group_index)
            for (const auto& [k, v] : *_group_index) keys.push_back(k);
        return keys;
    }
    std::vector<std::string> tagNames(const std::string& tag) const {
        if (!_tag_index) return {};
        auto it = _tag_index->find(tag);
        return it == _tag_index->end() ? std::vector<std::string>() : it->second;
    }
};

struct Call {
    std::string name;  // "event <name>" or "request <name>"
    flx::FlxBasic* sender = nullptr;
    flx::Dynamic data;
    flx::Dynamic params;
};

class Owner : public flx::IEventGetter {
public:
    std::vector<Call> calls;
    // Answer every "ui_get:" request with a new 10 x 10 toolkit sprite.
    bool answer = false;
    std::vector<flx::Ref<flx::FlxUISprite>> answered;

    void getEvent(std::string_view name, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const flx::Dynamic& params) override {
        calls.push_back({"event " + std::string(name), sender, data, params});
    }
    flx::Ref<flx::FlxBasic> getRequest(std::string_view name, flx::FlxBasic* sender, const flx::Dynamic& data,
                                       const flx::Dynamic& params) override {
        calls.push_back({"request " + std::string(name), sender, data, params});
        if (!answer || name.substr(0, 7) != "ui_get:") return nullptr;
        auto s = flx::make<flx::FlxUISprite>(0, 0);
        s->makeGraphic(10, 10);
        answered.push_back(s);
        return s;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.name);
        return out;
    }
    // The requests' data (the merged element) read back as XML.
    std::vector<flx::XmlElement> requested(const std::string& request) const {
        std::vector<flx::XmlElement> out;
        for (const Call& c : calls)
            if (c.name == "request " + request) out.push_back(flx::xmlsupport::parseDocument(c.data.asString(), ""));
        return out;
    }
};

// Ends the test program when the scope is not left within `seconds`: a load
// that never ends fails instead of hanging the run.
class Watchdog {
public:
    explicit Watchdog(int seconds) : _thread([this, seconds] {
        std::unique_lock<std::mutex> lock(_mutex);
        if (!_cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return _done; })) {
            std::fprintf(stderr, "FAIL: the load did not end within %d s\n", seconds);
            std::abort();
        }
    }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _done = true;
        }
        _cv.notify_one();
        _thread.join();
    }

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _done = false;
    std::thread _thread;
};

class LayoutTest : public uiscreen::UiScreenTest {
protected:
    // The toolkit's default skins, so that widgets built without images
    // have theirs: the button strips and the chrome panel.
    void SetUp() override {
        uiscreen::UiScreenTest::SetUp();
        buttonskin::registerSkins(
            [this](const std::string& id, int w, int h, const std::vector<std::uint32_t>& px) { image(id, w, h, px); });
        for (const char* chrome : {"flx/flx-ui/img/chrome.png", "flx/flx-ui/img/chrome_flat.png"})
            image(chrome, 12, 12, std::vector<std::uint32_t>(144, 0xFF606060));
    }
    void TearDown() override {
        for (auto& u : _made) u->destroy();
        _made.clear();
        uiscreen::UiScreenTest::TearDown();
    }
    // Registers tests/engine/ui/layout/layouts/<id>.xml as the layout <id>.
    void document(const std::string& id) {
        std::ifstream in(std::string(TORV_TESTS_DIR) + "/engine/ui/layout/layouts/" + id + ".xml", std::ios::binary);
        ASSERT_TRUE(in) << id;
        text("assets/xml/" + id + ".xml", std::string((std::istreambuf_iterator<char>(in)), {}));
    }
    // A root layout over the owner, loading the layout <id> (read with U::xml).
    flx::Ref<TestUI> loadLayout(const std::string& id) {
        auto ui = flx::make<TestUI>(flx::XmlElement(), &owner);
        _made.push_back(ui);
        ui->load(flx::U::xml(id));
        return ui;
    }
    // The same for a document given as text (registered under <id>).
    flx::Ref<TestUI> loadText(const std::string& id, const std::string& xml) {
        text("assets/xml/" + id + ".xml", xml);
        return loadLayout(id);
    }
    Owner owner;

private:
    std::vector<flx::Ref<TestUI>> _made;
};

}  // namespace layouttest
