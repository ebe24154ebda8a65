// A layout document as a toolkit screen loads it: the bytes are the layout
// itself and also the documents "a" and "b", so its injects and includes can
// reach it again; every "ui_get:" request is answered with a widget, and
// every mode it stores is switched to once. A layout whose text does not
// parse, that asks for a colour that is none or for a bitmap larger than a
// bitmap can be, ends its load with an exception, which the screen catches.
#include <exception>
#include <fstream>
#include <string>

#include "engine/core/FlxG.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/ui/interfaces/IEventGetter.h"
#include "engine/ui/layout/FlxUI.h"
#include "engine/ui/layout/U.h"
#include "engine/ui/widgets/FlxUISprite.h"
#include "engine/util/FlxException.h"
#include "platform/Assets.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

class Owner : public flx::IEventGetter {
public:
    void getEvent(std::string_view, flx::FlxBasic*, const flx::Dynamic&, const flx::Dynamic&) override {}
    flx::Ref<flx::FlxBasic> getRequest(std::string_view name, flx::FlxBasic*, const flx::Dynamic&,
                                       const flx::Dynamic&) override {
        if (name.substr(0, 7) != "ui_get:") return nullptr;
        auto s = flx::make<flx::FlxUISprite>(0, 0);
        s->makeGraphic(4, 4);
        return s;
    }
};

}  // namespace

TORV_FUZZ_TARGET(layout) {
    fuzz::bootQuietEngine();
    static const std::string file = fuzz::scratchFolder() + "/layout.xml";
    static const bool registered = [] {
        platform::AssetManifest manifest;
        for (const char* id : {"assets/xml/fuzz.xml", "assets/xml/a.xml", "assets/xml/b.xml"}) {
            platform::AssetRecord r;
            r.id = r.path = id;
            r.type = platform::AssetType::TEXT;
            r.resolvedPath = file;
            manifest.assets.push_back(r);
        }
        platform::Assets::registerLibrary("default", flx::make<platform::AssetLibrary>(manifest));
        return true;
    }();
    (void)registered;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    Owner owner;
    auto ui = flx::make<flx::FlxUI>(flx::XmlElement(), &owner);
    try {
        ui->load(flx::U::xml("fuzz"));
        for (const std::string& mode : ui->modeOrder()) ui->setMode(mode);
    } catch (const std::exception&) {
    }
    ui->destroy();
    flx::FlxG::bitmap->clearCache();
}
