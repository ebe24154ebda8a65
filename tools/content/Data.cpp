// Text data: the intro pairs, the free-play list, the chart editor's
// character list, the school dialogue and the toolkit's layout documents
// (its defaults and the layout test screen's demo).
#include "tools/content/Characters.h"
#include "tools/content/Content.h"
#include "tools/content/Songs.h"

namespace content {

void addDataJobs() {
    addJob("text data", []() {
        writeAsset("default", "data/introText.txt",
                   "shoutouts to the band--keep the beat\n"
                   "four arrows--one heart\n"
                   "made from scratch--drawn in code\n"
                   "left down up right--and again\n"
                   "no samples were harmed--in this build\n"
                   "hold the long ones--let go on time\n"
                   "vantor says hi--bf says beep\n"
                   "press enter--trust me\n",
                   "TEXT");
        std::string list;
        for (const SongDef& s : songs()) list += s.name + ":" + s.player2 + ":" + std::to_string(s.week) + "\n";
        writeAsset("default", "data/freeplaySonglist.txt", list, "TEXT");
        // The editor's drop-downs offer exactly the names the roster can build.
        std::string roster;
        for (const std::string& name : rosterNames()) roster += name + "\n";
        writeAsset("default", "data/characterList.txt", roster, "TEXT");
        writeAsset("default", "data/senpai/senpaiDialogue.txt",
                   ":dad:Ah, a new face at school! You must be the one everyone keeps humming about.\n"
                   ":bf:Beep bop!\n"
                   ":dad:Ha! Confident. Show me what that voice can do.\n",
                   "TEXT");
        writeAsset("default", "data/roses/rosesDialogue.txt",
                   ":dad:Not bad for a newcomer... but that was only a warm-up.\n"
                   ":dad:Now you've made me angry. Keep up if you can!\n",
                   "TEXT");
        writeAsset("default", "data/thorns/thornsDialogue.txt",
                   ":dad:Direct contact with the real world, at last.\n"
                   ":dad:You will sing with me forever, or not at all.\n"
                   ":bf:Bee...?\n",
                   "TEXT");
    });
    addJob("toolkit documents", []() {
        writeEngineAsset("flx/flx-ui/xml/defaults.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                         "\t<default name=\"button\" width=\"80\" height=\"20\"/>\n"
                         "\t<default name=\"tab_menu\" width=\"200\" height=\"200\"/>\n</data>\n",
                         "TEXT");
        writeEngineAsset("flx/flx-ui/xml/default_popup.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                         "\t<chrome id=\"back\" width=\"400\" height=\"200\" x=\"440\" y=\"260\"/>\n</data>\n",
                         "TEXT");
        writeEngineAsset("flx/flx-ui/xml/default_loading_screen.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                         "\t<text id=\"loading\" x=\"0\" y=\"340\" width=\"1280\" text=\"Loading\" align=\"center\"/>\n"
                         "</data>\n",
                         "TEXT");
    });
    addJob("toolkit demo layout", []() {
        // The layout test screen's document (TORV_START_SCREEN=layout) and the
        // two it draws on: one injected in place, one included for its
        // definitions and defaults.
        writeAsset("default", "xml/toolkit_demo.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<!-- The toolkit demo: an include, an inject, definitions, a default, a variable, a mode and conditional blocks. -->\n"
                   "<data>\n"
                   "\t<include name=\"toolkit_demo_styles\"/>\n"
                   "\t<definition name=\"wide\" width=\"240\"/>\n"
                   "\t<default name=\"text\" size=\"16\" color=\"0xffffff\"/>\n"
                   "\t<variable name=\"level\" value=\"3\"/>\n"
                   "\t<mode name=\"compact\">\n"
                   "\t\t<hide name=\"subtitle\"/>\n"
                   "\t</mode>\n"
                   "\t<text name=\"title\" x=\"40\" y=\"30\" text=\"Toolkit demo\"/>\n"
                   "\t<inject name=\"toolkit_demo_parts\"/>\n"
                   "\t<button name=\"ok\" use_def=\"wide\" x=\"40\" y=\"200\" label=\"OK\"/>\n"
                   "\t<load_if variable=\"level&gt;=2\" type=\"int\">\n"
                   "\t\t<text name=\"advanced\" x=\"40\" y=\"260\" text=\"Level two or more\"/>\n"
                   "\t</load_if>\n"
                   "\t<load_if variable=\"level&lt;2\" type=\"int\">\n"
                   "\t\t<text name=\"beginner\" x=\"40\" y=\"260\" text=\"Below level two\"/>\n"
                   "\t</load_if>\n"
                   "\t<load_if flagdef=\"desktop\">\n"
                   "\t\t<sprite name=\"badge\" x=\"40\" y=\"300\"/>\n"
                   "\t</load_if>\n"
                   "</data>\n",
                   "TEXT");
        writeAsset("default", "xml/toolkit_demo_parts.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<data>\n"
                   "\t<chrome name=\"panel\" x=\"20\" y=\"20\" width=\"600\" height=\"340\"/>\n"
                   "\t<text name=\"subtitle\" x=\"40\" y=\"70\" text=\"Built from a layout document\"/>\n"
                   "</data>\n",
                   "TEXT");
        writeAsset("default", "xml/toolkit_demo_styles.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<data>\n"
                   "\t<definition name=\"caption\" size=\"12\"/>\n"
                   "\t<default name=\"button\" width=\"120\" height=\"28\"/>\n"
                   "</data>\n",
                   "TEXT");
    });
}

}  // namespace content
