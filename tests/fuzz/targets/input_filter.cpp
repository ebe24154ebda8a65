// What a layout gives the toolkit widgets as text: a custom filter pattern
// of an input field (the first line), applied to the rest of the input as
// typed and as a whole text, and a slice rectangle "x1,y1,x2,y2". A pattern
// that does not compile is refused; a match past its limits refuses the
// text; neither throws.
#include <cstdlib>
#include <string>

#include "engine/ui/widgets/FlxInputText.h"
#include "engine/ui/widgets/FlxUI9SliceSprite.h"
#include "engine/util/FlxUnicodeUtil.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTarget.h"

TORV_FUZZ_TARGET(input_filter) {
    fuzz::bootQuietEngine();
    const std::string input = fuzz::text(bytes);
    const std::size_t cut = input.find('\n');
    const std::string pattern = input.substr(0, cut);
    const std::string subject = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    auto field = flx::make<flx::FlxInputText>(0, 0, 100, subject.substr(0, 256));
    field->set_customFilterPattern(pattern);
    const std::string filtered = field->filter(subject);
    // Removing matches never lengthens a text.
    if (filtered.size() > subject.size()) std::abort();
    field->set_maxLength(3);
    if (flx::FlxUnicodeUtil::uLength(field->text) > 3) std::abort();
    field->destroy();

    if (const auto rect = flx::FlxUI9SliceSprite::getRectIntsFromString(pattern))
        if (rect->size() != 4) std::abort();
}
